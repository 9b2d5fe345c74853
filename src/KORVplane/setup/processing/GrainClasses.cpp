// The grain classes of the bed material: their number (NGrains, 1 to 10), the diameters as given
// in the command file ("grain_diameters"), and the mean, left and right diameter of every class
// (MeanGrainSize, LeftGrainSize, RightGrainSize, 10 slots each, unused slots 0).
//
// A class spans the sizes between the geometric means of its diameter and its neighbours'; the
// outer bounds mirror the inner ones, and a single class spans exactly its diameter.
#include "GrainClasses.h"

#include "ContentCatalogue.h"
#include "ParameterStore.h"

#include "IContent.h"
#include "model/ModelContracts.h"
#include "KorvException.h"
#include "dataio/ICommandFileReader.h"

#include <cmath>
#include <iostream>

namespace setup {

namespace {

const std::string morphologyPath = "SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY";
const std::string diametersKey = morphologyPath + "/BEDMATERIAL/GRAIN_CLASS/diameters";
const std::string diametersPath = diametersKey + "/";
const std::string solverPath = morphologyPath + "/PARAMETER/morphodynamic_solver";

enum class Column { Mean, Left, Right };

std::vector<double> classColumn(const std::vector<double>& d, Column column) {
  std::vector<double> slots(MaxGrainClasses, 0.0);
  const std::size_t n = d.size();
  for (std::size_t i = 0; i < n; ++i) {
    const double left = i > 0 ? std::sqrt(d[i - 1] * d[i]) : (n > 1 ? d[0] * d[0] / std::sqrt(d[0] * d[1]) : d[0]);
    const double right =
        i + 1 < n ? std::sqrt(d[i] * d[i + 1]) : (n > 1 ? d[i] * d[i] / std::sqrt(d[i - 1] * d[i]) : d[i]);
    slots[i] = column == Column::Mean ? d[i] : column == Column::Left ? left : right;
  }
  return slots;
}

// The approximate HLL solver of the bed-load fluxes ("HLLC", the default) carries one grain class.
void storeGrainCount(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                     const bool& write) {
  const std::int32_t count = grainClassCount(reader);
  if (count > 1 && reader->getString(solverPath, std::string("HLLC")) == "HLLC") {
    std::cerr << " -> " << solverPath << ": the solver \"HLLC\" carries one grain class, the bed material has "
              << count << "; choose the solver \"Upwind\"." << std::endl;
    valid = false;
  }
  setIntegerParameter(content, reader, "", count, write);
}

void readGrainDiameters(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                        const bool& write) {
  content->getParent(model::GrainCount);
  const std::vector<double> diameters = reader->getDoubleVector(diametersPath, std::vector<double>{});
  for (double d : diameters)
    if (!(d > 0.0)) {
      std::cerr << " -> " << diametersPath << ": grain diameter " << d << " is not positive." << std::endl;
      valid = false;
    }
  if (!write) return;
  content->allocate(static_cast<std::uint32_t>(diameters.size()));
  for (std::uint32_t i = 0; i < diameters.size(); ++i) content->setReal(i, diameters[i]);
}

template <Column column>
void storeClassDiameters(api::IContent* const& content, api::ICommandFileReader* const&, bool&, const bool& write) {
  if (!write) return;
  api::IContent* diameters = content->getParent(model::GrainDiameters);
  std::vector<double> d(diameters->getLength());
  for (std::uint32_t i = 0; i < d.size(); ++i) d[i] = diameters->getReal(i);
  storeSlots(content, classColumn(d, column));
}

ContentCatalogue grainPart() {
  ContentCatalogue part;
  part.processFunctions = {
      {model::GrainCount, storeGrainCount},
      {model::GrainDiameters, readGrainDiameters},
      {263, storeClassDiameters<Column::Mean>},
      {299, storeClassDiameters<Column::Left>},
      {300, storeClassDiameters<Column::Right>},
  };
  return part;
}

const ContentRegistration registration("grain classes", grainPart);

}  // namespace

std::int32_t grainClassCount(api::ICommandFileReader* reader) {
  if (!reader->existAll({morphologyPath})) return 0;
  const std::int32_t count = reader->getArraySize(diametersPath);
  if (count > MaxGrainClasses)
    korv::fail(diametersKey + ": the number of provided grain size diameters " + std::to_string(count) +
               " exceeds the maximum number of " + std::to_string(MaxGrainClasses) + " grain fractions.");
  if (count < 1) korv::fail(diametersKey + ": at least one grain size diameter must be provided.");
  return count;
}

}  // namespace setup
