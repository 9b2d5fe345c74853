// Test-only hydraulic models: a runfile description (RunfileSpec, ModelGenerator.h) for the
// shallow-water kernels on the rectangle mesh, with what the mesh generator leaves out.
//
// The rectangle is nx x ny squares of side dx (x from 0 to nx dx, y from 0 to ny dx). The model
// fills the bed and the initial water surface of every cell (a cell whose surface lies below its
// bed starts dry, H = zb) and the hydraulic edge sets as the setup selects them by edge class:
// interior edges (EdgesSWE), walls on the boundary, and the edges of the sides given a hydraulic
// boundary condition. On top
// come the data-series chain of boundaries and sources: series, node strings, boundary and source
// data records, their interpolations and modifications, and source cells.
//
//   HydraulicModel model(100, 2, 2.0);
//   model.setBed([](double x, double) { return -0.001 * x; });
//   model.setSurface([](double x, double) { return x < 100 ? 1.0 : 0.1; });
//   model.plan(KernelID::HydInternalFluxes);
//   writeRunfile(path, model.spec(command));
//
// Parameters not set: CFLnumber 0.9 (the setup's default), DTmax 100, SafeMode 1, MorphStart
// 1e12 (no morphology);
// the rest as ModelGenerator.h says.
#pragma once

#include "ModelGenerator.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace simulation::testing {

enum class Side { West, East, South, North };  // x = 0, x = nx dx, y = 0, y = ny dx

class HydraulicModel {
public:
  HydraulicModel(int nx, int ny, double dx);

  const RectangleMesh& mesh() const { return mesh_; }
  std::array<double, 2> centroid(int cell) const;
  double cellArea() const { return 0.5 * dx_ * dx_; }
  // Edges on one side of the rectangle, ordered by increasing x or y.
  std::vector<int> sideEdges(Side side) const;

  void setBed(const std::function<double(double x, double y)>& bed);
  // H of every cell; a cell whose surface lies below its bed gets H = zb (dry).
  void setSurface(const std::function<double(double x, double y)>& surface);
  void setCellArray(model::DataID id, std::vector<double> values);
  void setParameter(model::ParameterID id, std::vector<double> values);
  // Every step from t = 0, or once at t = 0.
  void plan(model::KernelID id);
  void planOnce(model::KernelID id);
  // The shallow-water core: initialisation once, then time step, wall and internal fluxes and
  // the update every step.
  void planShallowWaterCore();

  // Series of (x, y) points; returns its InSeries index.
  int addSeries(const std::vector<std::array<double, 2>>& points);
  // Node string along the vertical mesh line x = column dx (an inner line), oriented in +x: its
  // discharge counts flow towards +x. Returns its NodeStrg index.
  int addNodeStringAcross(int column);
  // Node string of the edges of one side of the rectangle, oriented out of the domain.
  int addNodeStringOnSide(Side side);
  // A hydraulic boundary condition on every edge of one side: type code, direction t1 and depth
  // rule t2. Returns its boundary data record (EdgeData row); values start at 0 (or as given).
  int addBoundary(Side side, int type, int direction, int depthRule, std::vector<double> values = {});
  // A boundary data record (EdgeData row) that no hydraulic edge reads (another module's).
  int addEdgeRecord(std::vector<double> values);
  // Writes the series' value at the key (0 time; 1, 2, 3 node-string depth, level, discharge)
  // into position `position` of a boundary data record.
  void interpolateEdge(int series, int key, int nodeString, int record, int position);
  // A boundary data rule: ModfInfo (code, w, r1 .. r5) on a record, with node strings A and B.
  void modifyEdge(std::array<int, 7> info, int nodeStringA, int nodeStringB, int record);
  // A hydraulic source over the given cells with its sink behaviour (10 + 0 exact, 1 available,
  // 2 infinity); its source data record and region are new. Returns the record (CellData row).
  int addSource(const std::vector<int>& cells, int sinkType, std::vector<double> values = {});
  // A source data record (CellData row) with its own region that no hydraulic cell reads.
  int addCellRecord(std::vector<double> values);
  void interpolateCell(int series, int record, int position);
  // A source data rule on the record of source `record` (its region is the record's region).
  void modifyCell(std::array<int, 7> info, int record);

  RunfileSpec spec(const std::string& commandText) const;

private:
  struct NodeString {
    std::vector<int> edges, cells, signs;
    double length;
  };
  int addNodeString(NodeString nodeString);

  RectangleMesh mesh_;
  int nx_, ny_;
  double dx_;
  std::vector<double> bed_, surface_;
  std::map<model::DataID, std::vector<double>> cellArrays_;
  std::map<model::ParameterID, std::vector<double>> parameters_;
  std::vector<model::KernelPlanRow> plans_;
  std::vector<std::vector<double>> series_;
  std::vector<NodeString> nodeStrings_;
  std::vector<int> boundaryEdges_, boundaryRecord_;
  std::vector<std::array<int, 3>> boundaryTypes_;
  std::vector<std::vector<double>> edgeRecords_;
  std::vector<std::array<int, 5>> edgeInterpolations_;  // series, node string, record, key, position
  std::vector<std::array<int, 10>> edgeModifications_;  // info (7), node string A, B, record
  std::vector<std::vector<double>> cellRecords_;
  std::vector<std::pair<int, int>> sourceCells_;  // cell, record
  std::vector<int> sinkTypes_;                    // per record
  std::vector<std::array<int, 3>> cellInterpolations_;  // series, record, position
  std::vector<std::array<int, 8>> cellModifications_;   // info (7), record
};

// A dam break on a flat, frictionless bed: a 200 m channel, 4 m wide, cells of side dx, the dam
// at x = 100 m holding 1 m of water against hRight (Stoker) or a dry bed (Ritter, hRight = 0),
// with the shallow-water core planned.
HydraulicModel damBreakModel(double dx, double hRight);

}  // namespace simulation::testing
