// Grain mixtures and soils of the bed material, and the soil of every cell (temporary contents):
//   204 "mixture_names"          the MIXTURE names, in command-file order
//   203 "mixture_fraction_info"  per mixture the volume fraction of every grain class as a
//                                fraction of 1 (columns up to 9 hold 0)
//   205 "soil_names"             the SOILDEF names, in command-file order
//   206 "soil_layer_info"        per soil its number of layers (0 to 2)
//   207 "soil_elevation_info"    per soil the z_rel of its two layer bottoms
//   208 "soil_fixedbedel"        per soil the z_rel of its lowest layer
//   209 "soil_mixture_info"      per soil the mixture (row of 203) of its two layers
//   210 "clsoil_info"            per cell its soil: the default soil, or the soil assigned to
//                                the first of its regions that has one
// All of them are computed in the writing pass only, so their checks report there. With the bed
// material of an earlier run (BEDMATERIAL/INITIAL) the soils are not used: 205, 207, 208, 209
// and 210 stay empty.
#include "BedMaterial.h"
#include "CellFields.h"

#include "ContentCatalogue.h"
#include "IContent.h"
#include "KorvException.h"
#include "Utilities.h"
#include "dataio/ICommandFileReader.h"
#include "model/ModelContracts.h"

#include <array>
#include <cmath>
#include <iostream>
#include <map>
#include <sstream>

namespace setup {

namespace {

// Location label for KORV_ASSERT only; refusals of user input go through korv::fail, most of them
// with the command-file path of the offending entry instead.
const char* const source = "KORVplane/setup/processing/CellsSoils";
const std::string mixturePath = bedMaterialPath + "MIXTURE";
const std::string soilPath = bedMaterialPath + "SOILDEF";
// The trailing slash matters: "default_soil" and "regions" are appended to this path directly,
// whereas the two list paths above are used as they stand.
const std::string assignmentPath = bedMaterialPath + "SOIL_ASSIGNMENT/";

// The "name" of every entry of the list at path that has one, each once; found is printed.
std::vector<std::string> readNames(api::ICommandFileReader* reader, const std::string& path, const char* what,
                                   const char* capitalised) {
  std::vector<std::string> names;
  for (std::int32_t i = 0; i < reader->getArraySize(path); ++i) {
    bool found = false;
    const std::string name = reader->getString(path, i, "name", found);
    // An entry without a name is skipped, so a position in the returned list equals the entry's
    // position in the command file only when every entry before it is named.
    if (!found) continue;
    // Names serve as lookup keys later on (mixtures by layers, soils by assignments), so a second
    // entry of the same name would be ambiguous and is refused here.
    if (elementInVector(names, name) >= 0)
      korv::fail(reader->indexedPath(path, i, "name") + ": " + capitalised + " name <" + name +
                 "> is defined multiple times.");
    std::cout << " -> found " << what << ": " << name << std::endl;
    names.push_back(name);
  }
  return names;
}

// Row i receives names[i], so the index that elementInVector finds in the stored names is also the
// row number used by the other tables.
void storeNames(api::IContent* content, const std::vector<std::string>& names) {
  content->allocate(static_cast<std::uint32_t>(names.size()));
  for (std::uint32_t i = 0; i < names.size(); ++i) content->setString(i, names[i]);
}

void readMixtureNames(ProcessContent content, ProcessReader reader, bool&, const bool& write) {
  if (!write) return;
  storeNames(content, readNames(reader, mixturePath, "mixture", "Mixture"));
}

// Works in two passes: the fractions are first read in entry order and kept under their mixture
// name, then written in the order of "mixture_names", so that row m belongs to names[m] and layers
// can refer to a mixture by that index.
void readMixtureFractions(ProcessContent content, ProcessReader reader, bool& valid, const bool& write) {
  if (!write) return;
  const std::int32_t grains = content->getParent(model::GrainCount)->getInteger();
  const std::vector<std::string> names = content->getParent(model::MixtureNames)->getStrings();
  std::map<std::string, std::vector<double>> fractionsOf;
  for (std::int32_t i = 0; i < reader->getArraySize(mixturePath); ++i) {
    bool nameFound = false, fractionsFound = false;
    const std::string name = reader->getString(mixturePath, i, "name", nameFound);
    std::vector<double> fractions = reader->getDoubleVector(mixturePath, i, "volume_fraction", fractionsFound);
    // A missing key only marks the input invalid and reading goes on; the count check below still
    // applies to whatever was read.
    if (!nameFound || !fractionsFound) valid = false;
    const auto count = static_cast<std::int32_t>(fractions.size());
    // Exactly one fraction per grain class is required, because column k of the result is the
    // share of grain class k.
    if (count != grains)
      korv::fail(reader->indexedPath(mixturePath, i, "volume_fraction") + ": the number of fractions <" +
                 std::to_string(count) + "> in MIXTURE <" + name + "> differs from the numbers of grains <" +
                 std::to_string(grains) + ">.");
    // The sum is taken in percent while each value is scaled to a fraction of 1; fractions of 30
    // and 70 give a sum of 100 and stored values of 0.3 and 0.7.
    double sum = 0.0;
    for (double& f : fractions) {
      sum += f;
      f /= 100.0;
    }
    std::ostringstream sumText;
    sumText << sum;
    // Written as a negated comparison so that a sum that is not a number is refused too.
    if (!(std::fabs(sum - 100.0) < 1e-12))
      korv::fail(reader->indexedPath(mixturePath, i, "volume_fraction") + ": the fractions of mixture <" + name +
                 "> do not add up to 100 %. The sum is: <" + sumText.str() + "> %");
    // Removes the rounding remainder that the tolerance lets through, so the fractions add up to 1
    // as closely as floating point allows. The divisor is within about 1e-14 of 1.
    for (double& f : fractions) f /= sum / 100.0;
    fractionsOf[name] = fractions;
  }
  content->allocate(static_cast<std::uint32_t>(names.size()));
  for (std::uint32_t m = 0; m < names.size(); ++m) {
    // Every stored name was read from the same MIXTURE list, so the lookup finds an entry made in
    // the loop above.
    const std::vector<double>& fractions = fractionsOf[names[m]];
    for (std::uint32_t k = 0; k < fractions.size(); ++k) content->setReal(m, k, fractions[k]);
  }
}

void readSoilNames(ProcessContent content, ProcessReader reader, bool&, const bool& write) {
  if (!write || bedMaterialRestarts(reader)) return;
  storeNames(content, readNames(reader, soilPath, "soil", "Soil"));
}

// Counts the layers of each SOILDEF entry in command-file order. The elevation and mixture tables
// loop up to these counts, and a soil without layers gets 0.
void readSoilLayerCounts(ProcessContent content, ProcessReader reader, bool&, const bool& write) {
  if (!write) return;
  const std::int32_t soils = reader->getArraySize(soilPath);
  content->allocate(static_cast<std::uint32_t>(soils));
  for (std::int32_t s = 0; s < soils; ++s) {
    const std::string name = reader->getString(soilPath, s, "name", std::string());
    const std::int32_t layers = reader->getArraySize(soilPath, s, "LAYER");
    // This limit is what keeps the later loops inside their fixed arrays of MaxSoilLayers
    // elements; raising it means extending those arrays' initialisers and the fixed-bed choice,
    // which looks at two layers.
    if (layers > MaxSoilLayers)
      korv::fail(reader->indexedPath(soilPath, s, "LAYER") + ": the number of layers for soil <" + name +
                 "> exceeds the maximum number of layers per soil, " + std::to_string(MaxSoilLayers) + ".");
    content->setInteger(static_cast<std::uint32_t>(s), layers);
  }
}

void readSoilLayerElevations(ProcessContent content, ProcessReader reader, bool&, const bool& write) {
  if (!write) return;
  if (bedMaterialRestarts(reader)) return leaveEmpty(content);
  api::IContent* layerCounts = content->getParent(model::SoilLayerCounts);  // at most two layers
  const std::int32_t soils = reader->getArraySize(soilPath);
  content->allocate(static_cast<std::uint32_t>(soils));
  for (std::int32_t s = 0; s < soils; ++s) {
    bool found = false;
    const std::string name = reader->getString(soilPath, s, "name", found);
    // Rows here follow the SOILDEF entries while "soil_names" skips unnamed ones. Requiring a name
    // keeps both tables the same length and in the same order.
    KORV_ASSERT(found, source, "Failed to read <name> in SOILDEF.");
    // Slots without a layer keep the missing marker, which computeSoilFixedBedElevations tests to
    // find the lowest layer that exists.
    std::array<double, MaxSoilLayers> zRels = {MissingLayerElevation, MissingLayerElevation};
    for (std::int32_t j = 0; j < layerCounts->getInteger(static_cast<std::uint32_t>(s)); ++j) {
      const double zRel = reader->getDouble(soilPath, s, "LAYER", j, "z_rel", found);
      KORV_ASSERT(found, source, "Failed to read <z_rel> in SOILDEF for soil <" + name + ">.");
      std::ostringstream value;
      value << zRel;
      const std::string where = reader->indexedPath(soilPath, s, "LAYER") + "[" + std::to_string(j) + "]/z_rel";
      // A value of exactly 0 is accepted: the layer bottom then lies at the surface itself.
      if (zRel > 0.0)
        korv::fail(where + " = " + value.str() +
                   ": the bottom elevation of a layer is relative to the surface topography defined in the geometry "
                   "file (.2dm), 0 or below.");
      // Each bottom must lie strictly below the one before: -0.5 then -1.2 passes, -0.5 then -0.5
      // or -0.3 is refused. The fixed-bed elevation relies on this order when it takes the last
      // layer as the lowest.
      if (j > 0 && !(zRel < zRels[static_cast<std::size_t>(j - 1)]))
        korv::fail(where + " = " + value.str() + ": the layers in soil <" + name +
                   "> must be ordered by their relative elevation to the surface, from the uppermost layer to the "
                   "lowest layer.");
      zRels[static_cast<std::size_t>(j)] = zRel;
    }
    // Both slots are written, including the markers of absent layers, so a reader need not consult
    // the layer count.
    for (std::uint32_t j = 0; j < zRels.size(); ++j) content->setReal(static_cast<std::uint32_t>(s), j, zRels[j]);
  }
}

void computeSoilFixedBedElevations(ProcessContent content, ProcessReader reader, bool&, const bool& write) {
  if (!write) return;
  if (bedMaterialRestarts(reader)) return leaveEmpty(content);
  const std::uint32_t soils = content->getParent(model::SoilNames)->getLength();
  api::IContent* elevations = content->getParent(model::SoilLayerElevations);
  content->allocate(soils);
  for (std::uint32_t s = 0; s < soils; ++s) {
    const double top = elevations->getReal(s, 0), second = elevations->getReal(s, 1);
    // The second layer wins when present because the layers are ordered downwards: bottoms -0.5
    // and -1.2 give -1.2, a single layer at -0.5 gives -0.5, and a soil without layers gets
    // NoFixedBed.
    content->setReal(s, second != MissingLayerElevation ? second : top != MissingLayerElevation ? top : NoFixedBed);
  }
}

void readSoilLayerMixtures(ProcessContent content, ProcessReader reader, bool&, const bool& write) {
  if (!write) return;
  if (bedMaterialRestarts(reader)) return leaveEmpty(content);
  const std::vector<std::string> mixtures = content->getParent(model::MixtureNames)->getStrings();
  api::IContent* layerCounts = content->getParent(model::SoilLayerCounts);  // at most two layers
  const std::int32_t soils = reader->getArraySize(soilPath);
  content->allocate(static_cast<std::uint32_t>(soils));
  for (std::int32_t s = 0; s < soils; ++s) {
    // Layers that the soil does not have keep MissingMixture in their slot.
    std::array<std::int32_t, MaxSoilLayers> rows = {MissingMixture, MissingMixture};
    for (std::int32_t j = 0; j < layerCounts->getInteger(static_cast<std::uint32_t>(s)); ++j) {
      bool found = false;
      const std::string name = reader->getString(soilPath, s, "LAYER", j, "mixture_name", found);
      // The index in "mixture_names" is at the same time the row of the mixture's fractions, since
      // readMixtureFractions writes its rows in that order. A negative index means the name is
      // unknown.
      rows[static_cast<std::size_t>(j)] = elementInVector(mixtures, name);
      if (rows[static_cast<std::size_t>(j)] < 0) korv::fail("Mixture <" + name + "> is not defined.");
    }
    for (std::uint32_t j = 0; j < rows.size(); ++j) content->setInteger(static_cast<std::uint32_t>(s), j, rows[j]);
  }
}

// The soil of every cell: the default soil, or that of the first region of the cell (in the
// order of "clregion_info") that SOIL_ASSIGNMENT names.
void assignSoilsToCells(ProcessContent content, ProcessReader reader, bool& valid, const bool& write) {
  if (!write) return;
  if (bedMaterialRestarts(reader)) return leaveEmpty(content);
  const auto cells = static_cast<std::int32_t>(meshOf(content).n_faces());
  const std::vector<std::string> regions = content->getParent(model::RegionNames)->getStrings();
  api::IContent* cellRegions = content->getParent(model::CellRegions);
  const std::vector<std::string> soils = content->getParent(model::SoilNames)->getStrings();
  // Turns a soil name into its row in the soil tables and stops the setup on an unknown name, so
  // neither the default nor an assignment can carry a negative index into the cells.
  const auto soilIndex = [&](const std::string& name) {
    const std::int32_t s = elementInVector(soils, name);
    if (s < 0) korv::fail("Soil <" + name + "> is not defined. Failed to do soil assignment.");
    return s;
  };

  const std::string regionsPath = assignmentPath + "regions";
  std::vector<std::string> assigned;
  // Keyed by the region's index in the region names, the same numbering that the rows of
  // "clregion_info" are matched against below.
  std::map<std::int32_t, std::int32_t> soilOfRegion;
  for (std::int32_t i = 0; i < reader->getArraySize(regionsPath); ++i) {
    bool found = false;
    const std::string region = reader->getString(regionsPath, i, "region_name", found);
    if (!found) valid = false;
    const std::int32_t r = elementInVector(regions, region);
    if (r < 0) korv::fail("Region <" + region + "> is not defined. Failed to do soil assignment.");
    // One region may carry one soil only; without this check a later assignment would silently
    // replace the earlier one in the map.
    if (elementInVector(assigned, region) >= 0) korv::fail("multiple soils assigned to region <" + region + ">");
    assigned.push_back(region);
    const std::string soil = reader->getString(regionsPath, i, "soil_name", found);
    if (!found) valid = false;
    soilOfRegion[r] = soilIndex(soil);
  }
  bool found = false;
  const std::string defaultSoil = reader->getString(assignmentPath + "default_soil", found);
  if (!found) valid = false;
  // Every cell starts with the default soil, so a cell without regions, or with none that has a
  // soil assigned, needs no further handling. The default must therefore name a defined soil even
  // if the regions cover the whole mesh.
  std::vector<std::int32_t> soilOfCell(static_cast<std::size_t>(cells), soilIndex(defaultSoil));

  const auto rows = static_cast<std::int32_t>(cellRegions->getLength());
#pragma omp parallel for schedule(static)
  // All name lookups that can fail are done before this loop. Its iterations share the map, which
  // they read through find, since operator[] would insert missing regions while other threads
  // read.
  for (std::int32_t i = 0; i < rows; ++i) {
    const std::int32_t* row = cellRegions->getIntegerItem(static_cast<std::uint32_t>(i));
    // A row holds the cell, its number of regions, then the regions. For {7, 2, 4, 1}, cell 7
    // takes the soil of region 4 if it has one, otherwise that of region 1, otherwise it keeps the
    // default.
    for (std::int32_t k = 0; k < row[1]; ++k) {
      const auto soil = soilOfRegion.find(row[2 + k]);
      if (soil == soilOfRegion.end()) continue;
      soilOfCell[static_cast<std::size_t>(row[0])] = soil->second;
      // Stopping at the first match gives the earlier region precedence; without it the last
      // assigned region would win.
      break;
    }
  }
  // Storage is allocated once before the threads start; each iteration then fills only the element
  // of its own cell.
  content->allocate(static_cast<std::uint32_t>(cells));
#pragma omp parallel for schedule(static)
  for (std::int32_t c = 0; c < cells; ++c)
    content->setInteger(static_cast<std::uint32_t>(c), soilOfCell[static_cast<std::size_t>(c)]);
}

ContentCatalogue soilFunctions() {
  ContentCatalogue part;
  part.processFunctions = {
      {model::MixtureFractions, readMixtureFractions},
      {model::MixtureNames, readMixtureNames},
      {model::SoilNames, readSoilNames},
      {model::SoilLayerCounts, readSoilLayerCounts},
      {model::SoilLayerElevations, readSoilLayerElevations},
      {model::SoilFixedBeds, computeSoilFixedBedElevations},
      {model::SoilLayerMixtures, readSoilLayerMixtures},
      {model::CellSoils, assignSoilsToCells},
  };
  return part;
}

// Constructing this object at program start enters the functions in the content catalogue; nothing
// else in this file calls soilFunctions.
const ContentRegistration registration("soils and mixtures", soilFunctions);

}  // namespace

}  // namespace setup
