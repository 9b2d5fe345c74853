// Source cells: every (cell, source) pair in which the source's region is one of the cell's
// regions ("cells_source_info"), split by the module of the source type into one list per
// module, and from each list the module's set of source cells with its maps to the cells and to
// the source data rows and the source type of each element. Morphology also maps its source
// cells to the fixed-bed cells, each of which must be one.
#include "BedMaterial.h"
#include "ParameterStore.h"

#include "ContentCatalogue.h"
#include "IContent.h"
#include "KORVcommon/setup/parser/DataParser.h"
#include "KorvException.h"
#include "dataio/ICommandFileReader.h"
#include "model/ModelContracts.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <map>

namespace setup {

namespace {

enum Column : std::uint32_t { Cell = 0, Source = 1, Type = 2 };

struct ModuleRow {
  DataParser::Family family;
  std::int32_t list;
  std::int32_t set;
  const char* label;
  std::int32_t sinkType, cellMap, dataMap;
};

const std::vector<ModuleRow> moduleRows = {
    {DataParser::Hydraulics, 51, 52, "Number of hydraulic source cells: ", 53, 54, 55},
    {DataParser::Morphology, 56, 57, "Number of morphology source cells: ", 58, 59, 60},
    {DataParser::Suspended, 62, 63, "Number of suspended load source cells: ", 64, 65, 66},
    {DataParser::Turbulence, 67, 68, "Number of turbulent source cells: ", 69, 70, 71},
    {DataParser::Tracers, 72, 73, "Number of scalar source cells: ", 74, 75, 76},
    {DataParser::Temperature, 285, 286, "Number of temperature source cells: ", 289, 288, 287},
};

template <typename Match>
const ModuleRow& rowOf(Match match) {
  return *std::find_if(moduleRows.begin(), moduleRows.end(), match);
}

// Rows [cell, source, type] by ascending cell, then ascending source.
void classifySourceCells(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  api::IContent* cells = content->getParent(model::CellRegions);
  api::IContent* sources = content->getParent(model::SourceInfo);
  std::vector<std::array<std::int32_t, 3>> rows;
  for (std::uint32_t r = 0; r < cells->getLength(); ++r) {
    const std::int32_t n = cells->getInteger(r, 1);
    for (std::uint32_t s = 0; s < sources->getLength(); ++s) {
      for (std::int32_t k = 0; k < n; ++k) {
        if (sources->getInteger(s, 1) != cells->getInteger(r, 2 + static_cast<std::uint32_t>(k))) continue;
        rows.push_back({cells->getInteger(r, 0), static_cast<std::int32_t>(s), sources->getInteger(s, 0)});
        break;
      }
    }
  }
  content->allocate(static_cast<std::uint32_t>(rows.size()));
  for (std::uint32_t i = 0; i < rows.size(); ++i) {
    for (std::uint32_t k = 0; k < 3; ++k) content->setInteger(i, k, rows[i][k]);
  }
}

// The rows of "cells_source_info" whose source belongs to the list's module.
void listModuleSourceCells(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  const ModuleRow& row = rowOf([&](const ModuleRow& r) { return r.list == content->getID(); });
  api::IContent* cells = content->getParent(model::SourceCells);
  std::vector<std::int32_t> list;
  for (std::uint32_t k = 0; k < cells->getLength(); ++k) {
    if (DataParser::getFamily(cells->getInteger(k, Type)) == row.family) list.push_back(static_cast<std::int32_t>(k));
  }
  content->allocate(static_cast<std::uint32_t>(list.size()));
  for (std::uint32_t i = 0; i < list.size(); ++i) content->setInteger(i, list[i]);
}

void countModuleSourceCells(ProcessContent content, ProcessReader reader, bool&, const bool& write) {
  if (!write) return;
  const ModuleRow& row = rowOf([&](const ModuleRow& r) { return r.set == content->getID(); });
  const auto count = static_cast<std::int32_t>(content->getParent(row.list)->getLength());
  std::cout << " -> " << row.label << count << std::endl;
  setIntegerParameter(content, reader, "", count, write);
}

// Column of "cells_source_info" per element of the module's list.
void copySourceCellColumn(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  const std::int32_t id = content->getID();
  const ModuleRow& row =
      rowOf([&](const ModuleRow& r) { return r.sinkType == id || r.cellMap == id || r.dataMap == id; });
  const Column column = id == row.sinkType ? Type : id == row.cellMap ? Cell : Source;
  api::IContent* cells = content->getParent(model::SourceCells);
  api::IContent* list = content->getParent(row.list);
  content->allocate(list->getLength());
  for (std::uint32_t i = 0; i < list->getLength(); ++i) {
    content->setInteger(i, cells->getInteger(static_cast<std::uint32_t>(list->getInteger(i)), column));
  }
}

// Position of each morphology source cell among the fixed-bed cells. The source kernel limits a
// sink by the fixed bed of its cell, so a source cell without one is refused.
void mapMorphologySourcesToFixedBed(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  const std::vector<std::int32_t> fixedCells =
      content->getParent(model::FixedBedCells)->getIntegerComponent(fixedBedCell::cell);
  api::IContent* cells = content->getParent(model::MorphologySourceCells);
  content->allocate(content->getParent(model::MorphologySourceList)->getLength());
  for (std::uint32_t i = 0; i < content->getLength(); ++i) {
    const std::int32_t cell = cells->getInteger(i);
    const auto found = std::find(fixedCells.begin(), fixedCells.end(), cell);
    if (found == fixedCells.end())
      korv::fail("cell <" + std::to_string(cell) +
                 "> of a morphological source has no fixed bed: the source needs the fixed-bed elevation of its cell.");
    content->setInteger(i, static_cast<std::int32_t>(found - fixedCells.begin()));
  }
}

ContentCatalogue sourceCellFunctions() {
  ContentCatalogue part;
  part.processFunctions[model::SourceCells] = classifySourceCells;
  for (const ModuleRow& row : moduleRows) {
    part.processFunctions[row.list] = listModuleSourceCells;
    part.processFunctions[row.set] = countModuleSourceCells;
    for (const std::int32_t id : {row.sinkType, row.cellMap, row.dataMap}) part.processFunctions[id] = copySourceCellColumn;
  }
  part.processFunctions[61] = mapMorphologySourcesToFixedBed;
  return part;
}

const ContentRegistration registration("source cells", sourceCellFunctions);

}  // namespace

}  // namespace setup
