/*
 * Builds small rectangular test models in memory and turns them into a RunfileSpec. The setters
 * and add methods only collect rows in member lists, and the indices they return link series, node
 * strings and records to each other. Nothing is assembled until spec() walks these lists, sorts
 * the edges into sets and flattens the rows into maps and arrays. Because spec() is const and
 * reads the current lists, a model can be extended and exported again. Rows keep the order in
 * which they were added, which is what keeps the returned indices valid.
 */
#include "HydraulicModel.h"

#include "mesh/EdgeRules.h"
#include "model/ModelContracts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace simulation::testing {

namespace {

using model::DataID;
using model::MapID;
using model::SetID;

// Width of a node string's row in the exported maps; shorter strings are padded up to it in
// spec().
constexpr int nodeStringCapacity = 200;

// Looks at the classes the mesh was built with. addBoundary() leaves those alone, so a side's
// edges are still found after a condition was put on them.
bool isBoundaryEdge(const RectangleMesh& mesh, int edge) { return mesh.edgeClasses[edge] == setup::WallEdge; }

// Cuts the columns from first to first + count out of each row and joins them row after row as
// doubles. Each row must have at least first + count entries, since the range is not checked.
template <typename Row>
std::vector<double> flattened(const std::vector<Row>& rows, std::size_t first, std::size_t count) {
  std::vector<double> values;
  for (const Row& row : rows) values.insert(values.end(), row.begin() + first, row.begin() + first + count);
  return values;
}

}  // namespace

HydraulicModel::HydraulicModel(int nx, int ny, double dx)
    : mesh_(makeRectangleMesh(nx, ny, dx)), nx_(nx), ny_(ny), dx_(dx) {
  bed_.assign(mesh_.cellCount, 0.0);
  surface_.assign(mesh_.cellCount, 0.0);
  // Defaults for a model that sets nothing itself; setParameter() replaces the whole value list of
  // an id.
  parameters_[model::ParameterID::CFLnumber] = {0.9};
  parameters_[model::ParameterID::DTmax] = {100.0};
  parameters_[model::ParameterID::SafeMode] = {1};
  parameters_[model::ParameterID::MorphStart] = {1e12};
}

std::array<double, 2> HydraulicModel::centroid(int cell) const {
  return {mesh_.centroids[2 * cell], mesh_.centroids[2 * cell + 1]};
}

// Collects the boundary edges whose two nodes both lie on the side's line. With nx = 4 and dx =
// 0.5 the east side is x = 2.0. The tolerance scales with dx, so rounding in the node coordinates
// does not lose edges on fine or coarse meshes.
std::vector<int> HydraulicModel::sideEdges(Side side) const {
  const double limit = side == Side::West || side == Side::South ? 0.0 : (side == Side::East ? nx_ : ny_) * dx_;
  const int axis = side == Side::West || side == Side::East ? 0 : 1;
  std::vector<std::pair<double, int>> found;
  for (int e = 0; e < mesh_.edgeCount; ++e) {
    if (!isBoundaryEdge(mesh_, e)) continue;
    const int a = mesh_.edgeNodes[2 * e], b = mesh_.edgeNodes[2 * e + 1];
    const double pa = mesh_.nodeXYZ[3 * a + axis], pb = mesh_.nodeXYZ[3 * b + axis];
    if (std::fabs(pa - limit) < 1e-9 * dx_ && std::fabs(pb - limit) < 1e-9 * dx_) {
      // 1 - axis selects the coordinate that runs along the side. The sum over both nodes is twice
      // the edge's midpoint, so sorting by it orders the edges west to east or south to north,
      // whatever their numbering.
      found.emplace_back(mesh_.nodeXYZ[3 * a + 1 - axis] + mesh_.nodeXYZ[3 * b + 1 - axis], e);
    }
  }
  std::sort(found.begin(), found.end());
  std::vector<int> edges;
  for (const auto& entry : found) edges.push_back(entry.second);
  return edges;
}

// The function is evaluated here, once per cell centroid, and only the results are kept.
void HydraulicModel::setBed(const std::function<double(double, double)>& bed) {
  for (int c = 0; c < mesh_.cellCount; ++c) bed_[c] = bed(centroid(c)[0], centroid(c)[1]);
}

// Levels below the bed are accepted here; spec() lifts them to the bed, so setBed() and
// setSurface() can be called in either order.
void HydraulicModel::setSurface(const std::function<double(double, double)>& surface) {
  for (int c = 0; c < mesh_.cellCount; ++c) surface_[c] = surface(centroid(c)[0], centroid(c)[1]);
}

void HydraulicModel::setCellArray(model::DataID id, std::vector<double> values) { cellArrays_[id] = std::move(values); }

void HydraulicModel::setParameter(model::ParameterID id, std::vector<double> values) {
  parameters_[id] = std::move(values);
}

// Plans are exported in the order of these calls. This entry differs from that of planOnce() only
// in its last value, 1e30 instead of 0.
void HydraulicModel::plan(model::KernelID id) { plans_.push_back({id, 0.0, 0.0, 1e30}); }

void HydraulicModel::planOnce(model::KernelID id) { plans_.push_back({id, 0.0, 0.0, 0.0}); }

// Stores the points as alternating pairs in a row of fixed width and returns the series index.
// Twice the number of points must not exceed SeriesCapacity, because the pairs are written by
// position. Unused places hold the smallest positive normal double, not zero.
int HydraulicModel::addSeries(const std::vector<std::array<double, 2>>& points) {
  std::vector<double> values(model::SeriesCapacity, std::numeric_limits<double>::min());
  for (std::size_t i = 0; i < points.size(); ++i) {
    values[2 * i] = points[i][0];
    values[2 * i + 1] = points[i][1];
  }
  series_.push_back(values);
  // The length counts numbers, not points: three points give 6. It sits at index SeriesCapacity,
  // where spec() cuts it off into an array of its own.
  series_.back().push_back(2.0 * points.size());  // the length rides along at the end
  return static_cast<int>(series_.size()) - 1;
}

// Plans one kernel for the start and four repeated ones, with Update last, after both flux
// kernels. Kernels for boundary conditions, node strings or sources are not among them and have to
// be planned by the caller.
void HydraulicModel::planShallowWaterCore() {
  planOnce(model::KernelID::InitCellHydFeatures);
  for (model::KernelID id : {model::KernelID::TimeStepCalculation, model::KernelID::HydWallBFluxes,
                             model::KernelID::HydInternalFluxes, model::KernelID::Update}) {
    plan(id);
  }
}

// Signs and cells must have as many entries as edges, because spec() reads all three with the same
// index. The returned index is what interpolateEdge() and modifyEdge() expect.
int HydraulicModel::addNodeString(NodeString nodeString) {
  if (nodeString.edges.empty() || nodeString.edges.size() > nodeStringCapacity) {
    throw std::invalid_argument("a test node string has 1 to 200 edges");
  }
  nodeStrings_.push_back(std::move(nodeString));
  return static_cast<int>(nodeStrings_.size()) - 1;
}

// Gathers the interior edges on the grid line x = column * dx. Useful columns run from 1 to nx -
// 1: on the outer lines there are only boundary edges, so the string stays empty and
// addNodeString() throws. It also throws if the line has more than 200 edges.
int HydraulicModel::addNodeStringAcross(int column) {
  NodeString ns;
  const double x = column * dx_;
  for (int e = 0; e < mesh_.edgeCount; ++e) {
    const int a = mesh_.edgeNodes[2 * e], b = mesh_.edgeNodes[2 * e + 1];
    if (isBoundaryEdge(mesh_, e) || std::fabs(mesh_.nodeXYZ[3 * a] - x) > 1e-9 * dx_ ||
        std::fabs(mesh_.nodeXYZ[3 * b] - x) > 1e-9 * dx_) {
      continue;
    }
    // The left cell lies where the normal starts: west when the normal points east.
    const bool leftIsWest = mesh_.nodeXYZ[3 * b + 1] > mesh_.nodeXYZ[3 * a + 1];
    ns.edges.push_back(e);
    // The sign is 1 where the edge's normal points east and -1 where it points west, which gives
    // the string one common direction. The cell chosen below is the western neighbour in both
    // cases.
    ns.signs.push_back(leftIsWest ? 1 : -1);
    ns.cells.push_back(mesh_.edgeCells[2 * e + (leftIsWest ? 0 : 1)]);
  }
  ns.length = ny_ * dx_;
  return addNodeString(ns);
}

// A boundary edge has its cell in the left slot, so that cell is taken and the sign stays 1.
int HydraulicModel::addNodeStringOnSide(Side side) {
  NodeString ns;
  for (int e : sideEdges(side)) {
    ns.edges.push_back(e);
    ns.signs.push_back(1);
    ns.cells.push_back(mesh_.edgeCells[2 * e]);
  }
  ns.length = ns.edges.size() * dx_;
  return addNodeString(ns);
}

int HydraulicModel::addEdgeRecord(std::vector<double> values) {
  // Pads short records with zeros and cuts long ones, so that all rows have the width spec()
  // flattens.
  values.resize(model::BoundaryRecordSize, 0.0);
  edgeRecords_.push_back(values);
  return static_cast<int>(edgeRecords_.size()) - 1;
}

// All edges of the side share one record. The three lists grow together, and one position k in
// them describes one edge. The type becomes the edge's class in spec(), so it has to be a boundary
// condition class for the edge to enter the EdgHydBC set.
int HydraulicModel::addBoundary(Side side, int type, int direction, int depthRule, std::vector<double> values) {
  const int record = addEdgeRecord(std::move(values));
  for (int e : sideEdges(side)) {
    boundaryEdges_.push_back(e);
    boundaryRecord_.push_back(record);
    boundaryTypes_.push_back({type, direction, depthRule});
  }
  return record;
}

void HydraulicModel::interpolateEdge(int series, int key, int nodeString, int record, int position) {
  // The stored order differs from the argument order: key and position go last, and spec() exports
  // them as a pair.
  edgeInterpolations_.push_back({series, nodeString, record, key, position});
}

// Joins everything into one row: info in columns 0 to 6, the two node strings in 7 and 8, the
// record in 9. spec() takes it apart by these positions.
void HydraulicModel::modifyEdge(std::array<int, 7> info, int nodeStringA, int nodeStringB, int record) {
  std::array<int, 10> row{};
  std::copy(info.begin(), info.end(), row.begin());
  row[7] = nodeStringA;
  row[8] = nodeStringB;
  row[9] = record;
  edgeModifications_.push_back(row);
}

int HydraulicModel::addCellRecord(std::vector<double> values) {
  values.resize(model::SourceRecordSize, 0.0);
  cellRecords_.push_back(values);
  // Keeps sinkTypes_ as long as cellRecords_, so a record's index is valid in both; addSource()
  // then overwrites the zero.
  sinkTypes_.push_back(0);
  return static_cast<int>(cellRecords_.size()) - 1;
}

int HydraulicModel::addSource(const std::vector<int>& cells, int sinkType, std::vector<double> values) {
  const int record = addCellRecord(std::move(values));
  sinkTypes_[static_cast<std::size_t>(record)] = sinkType;
  // One entry per listed cell. A cell listed twice is exported twice and counts twice in the
  // region's area.
  for (int cell : cells) sourceCells_.emplace_back(cell, record);
  return record;
}

void HydraulicModel::interpolateCell(int series, int record, int position) {
  cellInterpolations_.push_back({series, record, position});
}

// Same layout as in modifyEdge() but without node strings, so the record is in column 7.
void HydraulicModel::modifyCell(std::array<int, 7> info, int record) {
  std::array<int, 8> row{};
  std::copy(info.begin(), info.end(), row.begin());
  row[7] = record;
  cellModifications_.push_back(row);
}

RunfileSpec HydraulicModel::spec(const std::string& commandText) const {
  RunfileSpec spec;
  spec.commandText = commandText;
  spec.nx = nx_;
  spec.ny = ny_;
  spec.dx = dx_;
  spec.plans = plans_;
  spec.parameters = parameters_;
  // Copied first, so an array given through setCellArray() under an id that is filled below, such
  // as BottomEl, is overwritten.
  spec.arrays = cellArrays_;

  // Cells: bed and surface.
  std::vector<double> state;
  // Three values per cell: the surface, then two zeros. A dry cell gets its bed level as surface:
  // bed 0.5 and surface 0.2 give 0.5.
  for (int c = 0; c < mesh_.cellCount; ++c) state.insert(state.end(), {std::max(surface_[c], bed_[c]), 0.0, 0.0});
  spec.arrays[DataID::HydState_CellsAll] = state;
  spec.arrays[DataID::BottomEl] = bed_;

  // Internal edges, walls and boundary-condition edges, selected by class as the setup does: a
  // boundary condition's edges take its type as their class.
  std::vector<int> classes = mesh_.edgeClasses;
  // Leads from an edge to its position in the boundary lists, with -1 for none. If two conditions
  // cover the same edge, the later one wins here and in the class.
  std::vector<int> conditionOf(mesh_.edgeCount, -1);
  for (std::size_t k = 0; k < boundaryEdges_.size(); ++k) {
    classes[boundaryEdges_[k]] = boundaryTypes_[k][0];
    conditionOf[boundaryEdges_[k]] = static_cast<int>(k);
  }
  std::vector<int> inner, innerCells, walls, wallCells, bcEdges, bcCells, bcRecords;
  std::vector<std::array<int, 3>> bcTypes;
  // Maps are filled in ascending edge order. Interior and condition edges contribute two cells
  // each, wall edges only the left one. An edge of any other class enters none of the three sets.
  for (int e = 0; e < mesh_.edgeCount; ++e) {
    const int left = mesh_.edgeCells[2 * e], right = mesh_.edgeCells[2 * e + 1];
    if (classes[e] == setup::InteriorEdge) {
      inner.push_back(e);
      innerCells.insert(innerCells.end(), {left, right});
    } else if (classes[e] == setup::WallEdge) {
      walls.push_back(e);
      wallCells.push_back(left);
    } else if (setup::isBoundaryConditionClass(classes[e])) {
      const auto k = static_cast<std::size_t>(conditionOf[e]);
      bcEdges.push_back(e);
      bcCells.insert(bcCells.end(), {left, right});
      bcRecords.push_back(boundaryRecord_[k]);
      bcTypes.push_back(boundaryTypes_[k]);
    }
  }
  spec.setSizes[SetID::EdgesSWE] = static_cast<int>(inner.size());
  spec.maps[MapID::EdgesSWE_EdgesAll] = inner;
  spec.maps[MapID::EdgesSWE_CellsAll] = innerCells;
  spec.setSizes[SetID::EdgHydWL] = static_cast<int>(walls.size());
  spec.maps[MapID::EdgHydWL_EdgesAll] = walls;
  spec.maps[MapID::EdgHydWL_CellsAll] = wallCells;
  spec.setSizes[SetID::EdgHydBC] = static_cast<int>(bcEdges.size());
  spec.maps[MapID::EdgHydBC_EdgesAll] = bcEdges;
  spec.maps[MapID::EdgHydBC_CellsAll] = bcCells;
  spec.maps[MapID::EdgHydBC_EdgeData] = bcRecords;
  spec.arrays[DataID::HydBType] = flattened(bcTypes, 0, 3);
  spec.setSizes[SetID::EdgeData] = static_cast<int>(edgeRecords_.size());
  spec.arrays[DataID::NumValue_EdgeData] = flattened(edgeRecords_, 0, model::BoundaryRecordSize);

  // Series.
  spec.setSizes[SetID::InSeries] = static_cast<int>(series_.size());
  // Each stored row is SeriesCapacity values plus the length, so the two slices separate the
  // points from the count.
  spec.arrays[DataID::NumValue_InSeries] = flattened(series_, 0, model::SeriesCapacity);
  spec.arrays[DataID::ListSize_InSeries] = flattened(series_, model::SeriesCapacity, 1);

  // Node strings: entries beyond a string's edges repeat its first edge and cell.
  std::vector<int> nsEdges, nsCells;
  std::vector<double> nsSigns, nsSizes, nsLengths;
  for (const NodeString& ns : nodeStrings_) {
    for (int k = 0; k < nodeStringCapacity; ++k) {
      const bool used = k < static_cast<int>(ns.edges.size());
      // Padding with the first edge and cell keeps the map entries valid indices. A string of 4
      // edges gets 196 repeats, and only ListSize_NodeStrg tells them from real entries.
      nsEdges.push_back(ns.edges[used ? k : 0]);
      nsCells.push_back(ns.cells[used ? k : 0]);
      nsSigns.push_back(used ? ns.signs[k] : 1);
    }
    nsSizes.push_back(static_cast<double>(ns.edges.size()));
    nsLengths.push_back(ns.length);
  }
  spec.setSizes[SetID::NodeStrg] = static_cast<int>(nodeStrings_.size());
  spec.maps[MapID::NodeStrg_EdgesAll] = nsEdges;
  spec.maps[MapID::NodeStrg_CellsAll] = nsCells;
  spec.arrays[DataID::EdgeSign_NodeStrg] = nsSigns;
  spec.arrays[DataID::ListSize_NodeStrg] = nsSizes;
  spec.arrays[DataID::TotalLen] = nsLengths;

  // Boundary data chain.
  std::vector<int> seriesOf, stringOf, recordOf;
  std::vector<double> keys;
  for (const auto& row : edgeInterpolations_) {
    seriesOf.push_back(row[0]);
    stringOf.push_back(row[1]);
    recordOf.push_back(row[2]);
    keys.insert(keys.end(), {double(row[3]), double(row[4])});
  }
  spec.setSizes[SetID::EdInterp] = static_cast<int>(edgeInterpolations_.size());
  spec.maps[MapID::EdInterp_InSeries] = seriesOf;
  spec.maps[MapID::EdInterp_NodeStrg] = stringOf;
  spec.maps[MapID::EdInterp_EdgeData] = recordOf;
  spec.arrays[DataID::KeyPostn_EdInterp] = keys;
  std::vector<int> modStrings, modRecords;
  for (const auto& row : edgeModifications_) {
    // Two node strings per modification, so this map has twice as many entries as the record map.
    modStrings.insert(modStrings.end(), {row[7], row[8]});
    modRecords.push_back(row[9]);
  }
  spec.setSizes[SetID::EdModDat] = static_cast<int>(edgeModifications_.size());
  spec.arrays[DataID::ModfInfo_EdModDat] = flattened(edgeModifications_, 0, 7);
  spec.maps[MapID::EdModDat_NodeStrg] = modStrings;
  spec.maps[MapID::EdModDat_EdgeData] = modRecords;

  // Sources: one region per source record.
  std::vector<int> srcCells, srcRecords;
  std::vector<double> sinkTypes, regionAreas(cellRecords_.size(), 0.0);
  for (const auto& [cell, record] : sourceCells_) {
    srcCells.push_back(cell);
    srcRecords.push_back(record);
    // The sink type is kept per record but exported per source cell, so it is repeated for each
    // cell of the record.
    sinkTypes.push_back(sinkTypes_[record]);
    regionAreas[record] += cellArea();
  }
  spec.setSizes[SetID::ClHydSrc] = static_cast<int>(sourceCells_.size());
  spec.maps[MapID::ClHydSrc_CellsAll] = srcCells;
  // The record index also serves as region index, hence the same list for both maps.
  spec.maps[MapID::ClHydSrc_ClRegion] = srcRecords;
  spec.maps[MapID::ClHydSrc_CellData] = srcRecords;
  spec.arrays[DataID::SinkType_ClHydSrc] = sinkTypes;
  spec.setSizes[SetID::CellData] = static_cast<int>(cellRecords_.size());
  spec.arrays[DataID::NumValue_CellData] = flattened(cellRecords_, 0, model::SourceRecordSize);
  // A record without source cells still gets a region, with area 0, so that the numbering of
  // regions and records stays equal.
  spec.setSizes[SetID::MatIDRgn] = static_cast<int>(cellRecords_.size());
  spec.arrays[DataID::GeomArea_MatIDRgn] = regionAreas;

  std::vector<int> cellSeries, cellRecordOf;
  std::vector<double> cellKeys;
  for (const auto& row : cellInterpolations_) {
    cellSeries.push_back(row[0]);
    cellRecordOf.push_back(row[1]);
    // Cell interpolations have no key of their own; the zero fills its place in the pair.
    cellKeys.insert(cellKeys.end(), {0.0, double(row[2])});
  }
  spec.setSizes[SetID::ClInterp] = static_cast<int>(cellInterpolations_.size());
  spec.maps[MapID::ClInterp_InSeries] = cellSeries;
  spec.maps[MapID::ClInterp_CellData] = cellRecordOf;
  spec.arrays[DataID::KeyPostn_ClInterp] = cellKeys;
  std::vector<int> cellModRecords;
  for (const auto& row : cellModifications_) cellModRecords.push_back(row[7]);
  spec.setSizes[SetID::ClModDat] = static_cast<int>(cellModifications_.size());
  spec.arrays[DataID::ModfInfo_ClModDat] = flattened(cellModifications_, 0, 7);
  spec.maps[MapID::ClModDat_MatIDRgn] = cellModRecords;
  spec.maps[MapID::ClModDat_CellData] = cellModRecords;
  return spec;
}

// A flat channel 200 long and 4 wide, with level 1.0 in cells whose centroid is left of x = 100
// and hRight in the others. The cell counts are truncated, so dx should divide both lengths: dx =
// 1 gives 200 by 4 cells, while 0.3 gives 666 by 13 and a channel of only 199.8 by 3.9.
HydraulicModel damBreakModel(double dx, double hRight) {
  HydraulicModel model(static_cast<int>(200.0 / dx), static_cast<int>(4.0 / dx), dx);
  model.setBed([](double, double) { return 0.0; });
  model.setSurface([=](double x, double) { return x < 100.0 ? 1.0 : hRight; });
  model.planShallowWaterCore();
  return model;
}

}  // namespace simulation::testing
