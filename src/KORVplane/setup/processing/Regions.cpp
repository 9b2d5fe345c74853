// Cell regions: the named groups of material indices (MatIDs) that the command file declares
// under GEOMETRY/REGIONDEF, the regions of every cell (at most two), their number and their
// areas. A region is known everywhere by its position in "matid_region_names".
#include "CellFields.h"
#include "ParameterStore.h"

#include "ContentCatalogue.h"
#include "KorvException.h"
#include "Utilities.h"
#include "dataio/ICommandFileReader.h"
#include "model/ModelContracts.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <map>
#include <sstream>

namespace setup {

namespace {

const std::string regionDefinitions = "SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/REGIONDEF";
// Tied to the row layout of cellRegions, which has exactly two places for region positions;
// raising it means widening the rows as well.
constexpr std::int32_t maximumRegionsPerCell = 2;

// Compares doubles for exact equality, which suits material indices because whole numbers of
// 32-bit size are represented exactly.
bool contains(const std::vector<double>& values, double x) {
  return std::find(values.begin(), values.end(), x) != values.end();
}

// Checks the declarations one by one and stores the accepted names in command file order. That
// order gives each region its position, which cellRegions and regionAreas use as the region's
// number.
void regionNames(ProcessContent content, ProcessReader reader, bool& valid, const bool& write) {
  if (!write) return;
  const MeshKP& mesh = meshOf(content);
  const std::vector<double> validIds(mesh.materials.begin(), mesh.materials.end());
  // Runs in parallel with assignedTo: the same position in both gives a material index and the
  // region that named it first. Later claims are not added, so a third region is still reported
  // against the first.
  std::vector<double> assigned;
  std::vector<std::string> assignedTo;  // the region that took each of them first
  std::vector<std::string> regions;
  const std::int32_t count = reader->getArraySize(regionDefinitions);
  for (std::int32_t u = 0; u < count; ++u) {
    bool nameFound = false, indexFound = false;
    const std::string name = reader->getString(regionDefinitions, u, "name", nameFound);
    const std::vector<double> indices = reader->getDoubleVector(regionDefinitions, u, "index", indexFound);
    // A missing name or index only clears `valid` and lets the loop go on, so the remaining
    // entries are examined too.
    if (!nameFound || !indexFound) valid = false;
    for (const double x : indices) {
      // An index that no cell of the mesh carries is a hard failure, unlike an index assigned
      // twice, which only brings a warning.
      if (!contains(validIds, x)) {
        std::ostringstream report;
        report << reader->indexedPath(regionDefinitions, u, "index") << ": MatID <" << x << "> in region '" << name
               << "' is not a material index of the mesh's cells";
        korv::fail(report.str());
      }
      const auto earlier = std::find(assigned.begin(), assigned.end(), x);
      if (earlier != assigned.end()) {
        // Both regions keep the cells; a value given by region is that of the later entry.
        std::cout << " -> WARNING: MatID " << x << " has already been assigned to a region: region '"
                  << assignedTo[static_cast<std::size_t>(earlier - assigned.begin())] << "' holds it, and "
                  << reader->indexedPath(regionDefinitions, u, "index") << " puts it into region '" << name
                  << "' too. Its cells belong to both; where a block gives values by region (FRICTION, "
                     "INITIAL, ...), the entry given later holds for them. Is an index of one of the two typed wrong?"
                  << std::endl;
      } else {
        assigned.push_back(x);
        assignedTo.push_back(name);
      }
    }
    // An entry without an index adds no name. `valid` is already false at this point.
    if (!indexFound) continue;
    // Only names accepted earlier are in `regions`, so the second of two equal names is the one
    // reported, with its own path.
    if (elementInVector(regions, name) >= 0)
      korv::fail(reader->indexedPath(regionDefinitions, u, "name") + ": Region name <" + name +
                 "> is defined multiple times.");
    std::cout << " -> found region: " << name << std::endl;
    regions.push_back(name);
  }
  // Without any declared region every material would be unassigned, so the warnings are limited to
  // files that declare at least one.
  if (count > 0) {
    for (const double m : validIds) {
      if (!contains(assigned, m)) std::cout << " -> WARNING: MatID " << m << " has not been assigned to a region." << std::endl;
    }
  }
  content->allocate(static_cast<std::uint32_t>(regions.size()));
  for (std::uint32_t i = 0; i < regions.size(); ++i) content->setString(i, regions[i]);
}

void regionSet(ProcessContent content, ProcessReader reader, bool&, const bool& write) {
  if (!write) return;
  // The number of regions is the length of the name list, not the number of entries in the command
  // file.
  const auto count = static_cast<std::int32_t>(content->getParent(model::RegionNames)->getLength());
  std::cout << " -> Number of cell regions: " << count << std::endl;
  setIntegerParameter(content, reader, "", count, write);
}

// One row [cell, k, first region, second region or 0] per cell in k = 1 or 2 regions.
void cellRegions(ProcessContent content, ProcessReader reader, bool& valid, const bool& write) {
  if (!write) return;
  const MeshKP& mesh = meshOf(content);
  const auto regionCount = static_cast<std::int32_t>(content->getParent(model::RegionNames)->getLength());
  // Turns the declarations round, from region to materials into material to regions, so that each
  // cell needs only one lookup. Regions are appended in ascending order, so the first in each list
  // is the one declared earlier.
  std::map<std::int32_t, std::vector<std::int32_t>> regionsOfMaterial;
  for (std::int32_t u = 0; u < regionCount; ++u) {
    bool found = false;
    // Uses the position in the name list as the position in REGIONDEF. The two agree only as long
    // as regionNames has skipped no entry.
    const std::vector<std::int32_t> indices = reader->getIntVector(regionDefinitions, u, "index", found);
    if (!found) valid = false;
    for (const std::int32_t v : indices) regionsOfMaterial[v].push_back(u);
  }

  std::vector<std::array<std::int32_t, 4>> rows;
  for (const auto face : mesh.faces()) {
    const auto found = regionsOfMaterial.find(mesh.data(face).materialIndex);
    // Cells whose material belongs to no region get no row. There may thus be fewer rows than
    // cells, which is why each row names its cell in column 0 and a row number must not be taken
    // for a cell number.
    if (found == regionsOfMaterial.end()) continue;
    const auto Nregion = static_cast<std::int32_t>(found->second.size());
    // Must come before the row is filled, since the row could not hold a third region and would
    // drop it silently.
    if (Nregion > maximumRegionsPerCell) {
      std::string entries;
      for (const std::int32_t u : found->second)
        entries += (entries.empty() ? "" : ", ") + reader->indexedPath(regionDefinitions, u, "index");
      korv::fail("MatID " + std::to_string(mesh.data(face).materialIndex) + " lies in " + std::to_string(Nregion) +
                 " regions (" + entries + "), but a cell may lie in at most " +
                 std::to_string(maximumRegionsPerCell) + " regions: number of region per cell <" +
                 std::to_string(Nregion) + "> must be maximum <" + std::to_string(maximumRegionsPerCell) + ">.");
    }
    // The filler 0 is also the position of the first region, so only k tells them apart: [7, 1, 2,
    // 0] puts cell 7 into region 2 alone, while [7, 2, 2, 0] puts it into regions 2 and 0.
    rows.push_back({face.idx(), Nregion, found->second[0], Nregion > 1 ? found->second[1] : 0});
  }
  content->allocate(static_cast<std::uint32_t>(rows.size()));
  for (std::uint32_t i = 0; i < rows.size(); ++i) {
    for (std::uint32_t k = 0; k < 4; ++k) content->setInteger(i, k, rows[i][k]);
  }
}

// Sum of the areas of a region's cells; a cell in two regions counts for both.
void regionAreas(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  const std::uint32_t regionCount = content->getParent(model::RegionNames)->getLength();
  api::IContent* cellAreas = content->getParent(model::CellAreas);
  api::IContent* rows = content->getParent(model::CellRegions);
  // Starts at 0 for every region, so a region without cells keeps an area of 0.
  std::vector<double> area(regionCount, 0.0);
  for (std::uint32_t i = 0; i < rows->getLength(); ++i) {
    // The area is looked up by the cell number in column 0, not by the row number i.
    const double cellArea = cellAreas->getReal(static_cast<std::uint32_t>(rows->getInteger(i, 0)));
    // Runs over the k valid columns only, so the filler is not credited to region 0. A cell of
    // area 5 in regions 0 and 2 adds 5 to both, and the sum over all regions can therefore exceed
    // the mesh area.
    for (std::int32_t k = 0; k < rows->getInteger(i, 1); ++k) {
      // at() checks the range, so a region position beyond the name list throws instead of writing
      // outside the vector.
      area.at(static_cast<std::size_t>(rows->getInteger(i, 2 + static_cast<std::uint32_t>(k)))) += cellArea;
    }
  }
  content->allocate(regionCount);
  for (std::uint32_t r = 0; r < regionCount; ++r) content->setReal(r, area[r]);
}

// Ties each content to the function that fills it. The other three functions read the region names
// as a parent content, and the areas also need the rows of cellRegions.
ContentCatalogue regionFunctions() {
  ContentCatalogue part;
  part.processFunctions = {
      {model::CellRegions, cellRegions},
      {165, regionSet},
      {model::RegionNames, regionNames},
      {167, regionAreas},
  };
  return part;
}

// Constructed during static initialization; it passes on regionFunctions itself, not a finished
// catalogue.
const ContentRegistration registration("regions", regionFunctions);

}  // namespace

}  // namespace setup
