// Mass movement on chosen cell regions ("MASSMOVEMENT/regions", each with a thickness): the
// cells of those regions ("cells_massmov_info": cell and the region through which it takes part,
// the first of its regions with a mass movement), their number (set ClMassMv), their cells (map
// ClMassMv -> CellsAll) and the elevation to which the mass movement sets their bed (FixBedSF:
// the bed elevation minus the region's thickness). Computed in the writing pass only.
#include "CellFields.h"
#include "ParameterStore.h"

#include "ContentCatalogue.h"
#include "IContent.h"
#include "KorvException.h"
#include "Utilities.h"
#include "dataio/ICommandFileReader.h"
#include "model/ModelContracts.h"

#include <array>
#include <iostream>
#include <map>

namespace setup {

namespace {

const char* const source = "KORVplane/setup/processing/CellsMassMovement";
// The cell search and the elevation step both read this array, so each region index stored for a
// cell finds its thickness again later.
const std::string massMovementPath = "SETUP/KORVHPC/KORVPLANE_2D/MASSMOVEMENT/regions";

namespace massMovementCell {
// Column layout of the rows in MassMovementCells. The search below writes it, and the cell map and
// the elevations read it back, so the three must agree.
constexpr std::uint32_t cell = 0;
constexpr std::uint32_t region = 1;
}  // namespace massMovementCell

// Gathers the names of the moving regions first, then walks the cell-region rows once and keeps at
// most one row per cell. The row order set here is shared: position i in the cell map and in the
// elevations belongs to row i of this content.
void findMassMovementCells(ProcessContent content, ProcessReader reader, bool& valid, const bool& write) {
  if (!write) return;
  const std::vector<std::string> regions = content->getParent(model::RegionNames)->getStrings();
  api::IContent* cellRegions = content->getParent(model::CellRegions);
  std::vector<std::string> moving;
  for (std::int32_t i = 0; i < reader->getArraySize(massMovementPath); ++i) {
    bool found = false;
    const std::string name = reader->getString(massMovementPath, i, "region_name", found);
    if (!found) valid = false;
    KORV_ASSERT(elementInVector(regions, name) >= 0, source, "the region <" + name + "> is not defined.");
    // A region listed twice would leave its thickness ambiguous, so the setup stops here.
    if (elementInVector(moving, name) >= 0) korv::fail("multiple mass movements defined on region <" + name + ">");
    moving.push_back(name);
  }
  std::vector<std::array<std::int32_t, 2>> rows;
  for (std::uint32_t i = 0; i < cellRegions->getLength(); ++i) {
    const std::int32_t* row = cellRegions->getIntegerItem(i);
    // A row holds the cell, the number of its regions, then that many region indices. With {7, 2,
    // 4, 1} and only region 1 moving, k = 0 is skipped and k = 1 stores {7, 1}.
    for (std::int32_t k = 0; k < row[1]; ++k) {
      if (elementInVector(moving, regions[static_cast<std::size_t>(row[2 + k])]) < 0) continue;
      rows.push_back({row[0], row[2 + k]});
      // Without this break, a cell in two moving regions would get two rows and be counted twice
      // in the set.
      break;
    }
  }
  content->allocate(static_cast<std::uint32_t>(rows.size()));
  for (std::uint32_t i = 0; i < rows.size(); ++i) {
    content->setInteger(i, massMovementCell::cell, rows[i][0]);
    content->setInteger(i, massMovementCell::region, rows[i][1]);
  }
}

// The set size is the row count of the cell search, so it matches the length of the map and of the
// elevations.
void countMassMovementCells(ProcessContent content, ProcessReader reader, bool&, const bool& write) {
  if (!write) return;
  const auto count = static_cast<std::int32_t>(content->getParent(model::MassMovementCells)->getLength());
  std::cout << " -> Number of mass movement cells: " << count << std::endl;
  setIntegerParameter(content, reader, "", count, write);
}

// Keeps the row order of the search, because the elevations are stored by the same position.
void mapMassMovementCells(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  api::IContent* cells = content->getParent(model::MassMovementCells);
  content->allocate(cells->getLength());
  for (std::uint32_t i = 0; i < cells->getLength(); ++i)
    content->setInteger(i, cells->getInteger(i, massMovementCell::cell));
}

// The bed minus the thickness of the cell's region (a later entry of a region wins).
void computeMassMovementElevations(ProcessContent content, ProcessReader reader, bool& valid, const bool& write) {
  if (!write) return;
  const std::vector<std::string> regions = content->getParent(model::RegionNames)->getStrings();
  api::IContent* cells = content->getParent(model::MassMovementCells);
  api::IContent* bed = content->getParent(model::BottomElevation);
  // Keyed by the region's index in RegionNames, which is also what the cell rows store, so the
  // lookup per cell needs no names.
  std::map<std::int32_t, double> thickness;
  for (std::int32_t i = 0; i < reader->getArraySize(massMovementPath); ++i) {
    bool nameFound = false, thicknessFound = false;
    const std::string name = reader->getString(massMovementPath, i, "region_name", nameFound);
    const double value = reader->getDouble(massMovementPath, i, "thickness", thicknessFound);
    if (!nameFound || !thicknessFound) valid = false;
    thickness[elementInVector(regions, name)] = value;
  }
  const auto count = static_cast<std::int32_t>(cells->getLength());
  std::vector<double> elevation(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t cell = cells->getInteger(static_cast<std::uint32_t>(i), massMovementCell::cell);
    const auto region = thickness.find(cells->getInteger(static_cast<std::uint32_t>(i), massMovementCell::region));
    if (region == thickness.end())
      korv::fail("No mass movement region defined for cell <" + std::to_string(cell) + ">. This should never happen.");
    // The bed is read by cell index, but the result is stored by row position. A bed at 12.5 with
    // a thickness of 2 gives 10.5.
    elevation[static_cast<std::size_t>(i)] = bed->getReal(static_cast<std::uint32_t>(cell)) - region->second;
  }
  content->allocate(static_cast<std::uint32_t>(count));
#pragma omp parallel for schedule(static)
  // The lookup and its failure exit stay in the serial loop above. This loop only copies finished
  // values, each iteration writing its own item i.
  for (std::int32_t i = 0; i < count; ++i)
    content->setReal(static_cast<std::uint32_t>(i), elevation[static_cast<std::size_t>(i)]);
}

// Data passes between these functions through parent contents: the cell rows feed the count, the
// map and the elevations.
ContentCatalogue massMovementFunctions() {
  ContentCatalogue part;
  part.processFunctions = {
      {model::MassMovementCells, findMassMovementCells},
      {model::MassMovementSet, countMassMovementCells},
      {model::MassMovementElevations, computeMassMovementElevations},
      {model::MassMovementCellMap, mapMassMovementCells},
  };
  return part;
}

const ContentRegistration registration("mass movement", massMovementFunctions);

}  // namespace

}  // namespace setup
