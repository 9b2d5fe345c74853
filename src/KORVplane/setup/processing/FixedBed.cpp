// The fixed bed: the cells below whose fixed-bed elevation the bed cannot be eroded.
//
// "MORPHOLOGY/BEDMATERIAL/FIXED_BED/type":
//   "mesh"            every cell, at the element elevation of the fixed-bed mesh
//   "region_defined"  the cells of the regions of "FIXED_BED/regions", at the mesh surface plus
//                     the region's z_rel (a cell in two of them takes the first of its regions,
//                     as for soils and mass movement; a region named twice takes the later
//                     z_rel); every other cell as without FIXED_BED
//   (no FIXED_BED)    the cells whose soil's lowest layer lies above -999 m, at the mesh
//                     surface plus that level; with the bed material of an earlier run there
//                     are no soils, and so no such cells
// The levels are relative to the mesh surface (the element elevation of the .2dm mesh), as the
// layers of the soils are, so that the fixed bed of a model restarted on an eroded bed stays
// where it was.
//
// Contents: 48 the names of the FIXED_BED regions; 47 "cells_fixbed_info" (BedMaterial.h), one
// row per fixed-bed cell in ascending cell order; 43 the set CellsFix (its size); 44 and 45 the
// maps of CellsFix to its cell and the cell's three edges; 46 FixBedEl, the elevation in m.
#include "BedMaterial.h"
#include "CellFields.h"
#include "ParameterStore.h"

#include "ContentCatalogue.h"
#include "IContent.h"
#include "KorvException.h"
#include "Utilities.h"
#include "dataio/ICommandFileReader.h"
#include "model/ModelContracts.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <map>

namespace setup {

namespace {

const char* const source = "KORVplane/setup/processing/CellsFixBed";
const std::string fixedBedPath = bedMaterialPath + "FIXED_BED/";
const std::string fixedBedRegionsPath = fixedBedPath + "regions";

bool fromFixedBedMesh(api::ICommandFileReader* reader) {
  return reader->getString(fixedBedPath + "type", std::string()) == "mesh";
}

// Region index and z_rel of every entry of "FIXED_BED/regions", in order; none for the mesh.
struct FixedBedEntry {
  std::int32_t region;
  double zRel;
};
std::vector<FixedBedEntry> fixedBedEntries(api::ICommandFileReader* reader, const std::vector<std::string>& regions,
                                           bool& valid) {
  std::vector<FixedBedEntry> entries;
  if (fromFixedBedMesh(reader)) return entries;
  for (std::int32_t i = 0; i < reader->getArraySize(fixedBedRegionsPath); ++i) {
    bool nameFound = false, levelFound = false;
    const std::string name = reader->getString(fixedBedRegionsPath, i, "region_name", nameFound);
    const double zRel = reader->getDouble(fixedBedRegionsPath, i, "z_rel", levelFound);
    if (!nameFound || !levelFound) valid = false;
    const std::int32_t region = elementInVector(regions, name);
    KORV_ASSERT(region >= 0, source, "the fixed-bed region <" + name + "> is not defined.");
    entries.push_back({region, zRel});
  }
  return entries;
}

void listFixedBedRegions(ProcessContent content, ProcessReader reader, bool& valid, const bool& write) {
  if (!write) return;
  const std::vector<std::string> regions = content->getParent(model::RegionNames)->getStrings();
  std::vector<std::string> names;
  for (const FixedBedEntry& entry : fixedBedEntries(reader, regions, valid)) {
    const std::string& name = regions[static_cast<std::size_t>(entry.region)];
    if (elementInVector(names, name) < 0) names.push_back(name);
  }
  content->allocate(static_cast<std::uint32_t>(names.size()));
  for (std::uint32_t i = 0; i < names.size(); ++i) content->setString(i, names[i]);
}

void findFixedBedCells(ProcessContent content, ProcessReader reader, bool&, const bool& write) {
  if (!write) return;
  const std::size_t cells = meshOf(content).n_faces();
  const CellRegionMembership membership = cellRegionsOf(content, cells);
  const std::vector<std::string> fixedRegions = content->getParent(model::FixedBedRegions)->getStrings();
  api::IContent* soilOfCell = content->getParent(model::CellSoils);
  api::IContent* soilLevels = content->getParent(model::SoilFixedBeds);
  const bool everyCell = fromFixedBedMesh(reader);
  const bool soils = soilOfCell->getLength() == cells;

  std::vector<std::array<std::int32_t, 2>> rows;
  for (std::size_t c = 0; c < cells; ++c) {
    const auto cell = static_cast<std::int32_t>(c);
    if (everyCell) {
      rows.push_back({cell, FixedBedFromMesh});
      continue;
    }
    const std::vector<std::int32_t>& regions = membership.ofCell[c];
    const auto region = std::find_if(regions.begin(), regions.end(), [&](std::int32_t r) {
      return elementInVector(fixedRegions, membership.names[static_cast<std::size_t>(r)]) >= 0;
    });
    if (region != regions.end()) {
      rows.push_back({cell, *region});
    } else if (soils && soilLevels->getReal(static_cast<std::uint32_t>(
                            soilOfCell->getInteger(static_cast<std::uint32_t>(c)))) > NoFixedBed) {
      rows.push_back({cell, FixedBedFromSoil});
    }
  }
  content->allocate(static_cast<std::uint32_t>(rows.size()));
  for (std::uint32_t i = 0; i < rows.size(); ++i) {
    content->setInteger(i, fixedBedCell::cell, rows[i][0]);
    content->setInteger(i, fixedBedCell::origin, rows[i][1]);
  }
}

void countFixedBedCells(ProcessContent content, ProcessReader reader, bool&, const bool& write) {
  if (!write) return;
  const auto count = static_cast<std::int32_t>(content->getParent(model::FixedBedCells)->getLength());
  std::cout << " -> Number of fixed bed cells: " << count << std::endl;
  setIntegerParameter(content, reader, "", count, write);
}

void mapFixedBedCells(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  content->getParent(model::FixedBedSet);
  api::IContent* rows = content->getParent(model::FixedBedCells);
  content->allocate(rows->getLength());
  for (std::uint32_t i = 0; i < rows->getLength(); ++i) content->setInteger(i, rows->getInteger(i, fixedBedCell::cell));
}

void mapFixedBedEdges(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  content->getParent(model::FixedBedSet);
  api::IContent* rows = content->getParent(model::FixedBedCells);
  api::IContent* cellEdges = content->getParent(model::CellEdges);
  content->allocate(rows->getLength());
  for (std::uint32_t i = 0; i < rows->getLength(); ++i) {
    const auto cell = static_cast<std::uint32_t>(rows->getInteger(i, fixedBedCell::cell));
    for (std::uint32_t k = 0; k < 3; ++k) content->setInteger(i, k, cellEdges->getInteger(cell, k));
  }
}

void computeFixedBedElevations(ProcessContent content, ProcessReader reader, bool& valid, const bool& write) {
  if (!write) return;
  content->getParent(model::FixedBedSet);
  const MeshKP& mesh = meshOf(content);
  const MeshKP* fixedBedMesh = content->getParent(model::FixedBedMesh)->getMesh();
  api::IContent* rows = content->getParent(model::FixedBedCells);
  api::IContent* soilOfCell = content->getParent(model::CellSoils);
  api::IContent* soilLevels = content->getParent(model::SoilFixedBeds);
  std::map<std::int32_t, double> zRelOfRegion;
  for (const FixedBedEntry& entry :
       fixedBedEntries(reader, content->getParent(model::RegionNames)->getStrings(), valid))
    zRelOfRegion[entry.region] = entry.zRel;

  content->allocate(rows->getLength());
  for (std::uint32_t row = 0; row < rows->getLength(); ++row) {
    const std::int32_t cell = rows->getInteger(row, fixedBedCell::cell);
    const std::int32_t origin = rows->getInteger(row, fixedBedCell::origin);
    const MeshKP::FaceHandle face(cell);
    double level = 0.0;
    if (origin == FixedBedFromMesh) {
      level = fixedBedMesh->data(face).elevation;
    } else if (origin == FixedBedFromSoil) {
      const auto soil = static_cast<std::uint32_t>(soilOfCell->getInteger(static_cast<std::uint32_t>(cell)));
      level = mesh.data(face).elevation + soilLevels->getReal(soil);
    } else {
      level = mesh.data(face).elevation + zRelOfRegion.at(origin);
    }
    content->setReal(row, level);
  }
}

ContentCatalogue fixedBedFunctions() {
  ContentCatalogue part;
  part.processFunctions = {
      {model::FixedBedSet, countFixedBedCells},   {model::FixedBedCellMap, mapFixedBedCells},
      {model::FixedBedEdgeMap, mapFixedBedEdges}, {model::FixedBedElevations, computeFixedBedElevations},
      {model::FixedBedCells, findFixedBedCells},  {model::FixedBedRegions, listFixedBedRegions},
  };
  return part;
}

const ContentRegistration registration("fixed bed", fixedBedFunctions);

}  // namespace

}  // namespace setup
