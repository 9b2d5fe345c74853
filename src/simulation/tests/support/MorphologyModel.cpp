#include "MorphologyModel.h"

#include "mesh/EdgeRules.h"
#include "model/ModelContracts.h"

#include <utility>

namespace simulation::testing {

namespace {

using model::DataID;
using model::KernelID;
using model::MapID;
using model::ParameterID;
using model::SetID;

constexpr double sublayer0Depth = 0.5;  // below the bed
constexpr double floorDepth = 1.0;

}  // namespace

std::array<std::vector<double>, 4> groupedCellValues(int cells, const std::vector<double>& perClass, int width) {
  const int classes = static_cast<int>(perClass.size()) / width;
  std::array<std::vector<double>, 4> groups;
  int first = 0;
  for (int g = 1; g <= 4; ++g) {
    if (!model::morphology::usesFractionGroup(classes, g)) continue;
    for (int c = 0; c < cells; ++c) {
      groups[g - 1].insert(groups[g - 1].end(), perClass.begin() + first * width, perClass.begin() + (first + g) * width);
    }
    first += g;
  }
  return groups;
}

MorphologyModel::MorphologyModel(int nx, int ny, double dx, std::vector<double> diameters)
    : hydraulics_(nx, ny, dx), diameters_(std::move(diameters)) {
  const int n = classes();
  fractions_.assign(n, 1.0 / n);
  std::vector<double> groups, slots(model::morphology::MaxGrainClasses, 0.0);
  for (int g = 1; g <= 4; ++g) groups.push_back(model::morphology::usesFractionGroup(n, g) ? 1 : 0);
  std::copy(diameters_.begin(), diameters_.end(), slots.begin());
  HydraulicModel& h = hydraulics_;
  h.setParameter(ParameterID::NGrains, {static_cast<double>(n)});
  h.setParameter(ParameterID::ActiveFractions, groups);
  h.setParameter(ParameterID::MeanGrainSize, slots);
  h.setParameter(ParameterID::LeftGrainSize, slots);
  h.setParameter(ParameterID::RightGrainSize, slots);
  h.setParameter(ParameterID::MorphStart, {0.0});
  h.setParameter(ParameterID::BedPorosity, {0.4});
  h.setParameter(ParameterID::BedloadType, {1});
  h.setParameter(ParameterID::BedloadFactor, {1.0});
  h.setParameter(ParameterID::BedloadCoeff, {8.0});
  h.setParameter(ParameterID::BedloadExpon, {1.5});
  h.setParameter(ParameterID::ThetaCriticalType, {2});
  h.setParameter(ParameterID::ThetaCritical, {0.047});
  h.setParameter(ParameterID::MinThetaCritical, {0.02});
  h.setParameter(ParameterID::BedloadFluxType, {2});
  h.setParameter(ParameterID::BedloadUpwindFactor, {0.7});
  h.setParameter(ParameterID::ActiveLayerType, {1});
  h.setParameter(ParameterID::ActiveLayerThickness, {0.1});
  h.setParameter(ParameterID::MaxSublayerThickness, {1.0});
  h.setParameter(ParameterID::FrictionOn, {1});
  h.setParameter(ParameterID::FrictionType, {1});
}

void MorphologyModel::setFractions(const std::vector<double>& fractions) { fractions_ = fractions; }

int MorphologyModel::addBoundary(Side side, int type, int direction, std::vector<double> values) {
  const int record = hydraulics_.addEdgeRecord(std::move(values));
  for (int e : hydraulics_.sideEdges(side)) {
    boundaryEdges_.push_back(e);
    boundaryRecords_.push_back(record);
    boundaryTypes_.push_back({type, direction});
  }
  return record;
}

void MorphologyModel::planBedload() {
  hydraulics_.planShallowWaterCore();
  hydraulics_.planOnce(KernelID::InitFrictionFeatures);
  hydraulics_.planOnce(KernelID::InitCellMorFeatures);
  for (KernelID id : {KernelID::HydFriction, KernelID::MorCalcCritShields, KernelID::MorCalcShields,
                      KernelID::MorWallBFluxes, KernelID::MorBedloadTransport, KernelID::MorInternalFluxes}) {
    hydraulics_.plan(id);
  }
  if (!boundaryEdges_.empty()) hydraulics_.plan(KernelID::MorBoundaryFluxes);
}

std::string MorphologyModel::command() const {
  std::string diameters;
  for (double d : diameters_) diameters += (diameters.empty() ? "" : ",") + std::to_string(d);
  return R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{"HYDRAULICS":{"PARAMETER":{"minimum_depth":0.001},)"
         R"("FRICTION":{"type":"manning"},"BOUNDARY":{"STANDARD":[{"string":"a"}]}},)"
         R"("GEOMETRY":{"STRINGDEF":[{"name":"a"}]},)"
         R"("MORPHOLOGY":{"PARAMETER":{"morphodynamic_start":0},"BEDMATERIAL":{"GRAIN_CLASS":{"diameters":[)" +
         diameters + R"(]}},"BEDLOAD":{"BOUNDARY":{"STANDARD":[{"string":"a"}]}}}}}}})";
}

RunfileSpec MorphologyModel::spec(const std::string& commandText) const {
  RunfileSpec spec = hydraulics_.spec(commandText);
  const RectangleMesh& mesh = hydraulics_.mesh();
  const int cells = mesh.cellCount;

  // Bed material.
  const std::vector<double>& bed = spec.arrays.at(DataID::BottomEl);
  std::vector<double> layers, ids(cells, 0.0);
  for (int c = 0; c < cells; ++c) layers.insert(layers.end(), {bed[c] - sublayer0Depth, bed[c] - floorDepth});
  spec.arrays[DataID::AcLThick] = std::vector<double>(cells, 0.1);
  spec.arrays[DataID::SubLayEl] = layers;
  spec.arrays[DataID::SubLayId] = ids;
  const std::array<std::vector<double>, 4> grouped = groupedCellValues(cells, fractions_);
  const DataID active[4] = {DataID::GrFrAcL1, DataID::GrFrAcL2, DataID::GrFrAcL3, DataID::GrFrAcL4};
  const DataID sub0[4] = {DataID::GrFrSL01, DataID::GrFrSL02, DataID::GrFrSL03, DataID::GrFrSL04};
  const DataID sub1[4] = {DataID::GrFrSL11, DataID::GrFrSL12, DataID::GrFrSL13, DataID::GrFrSL14};
  for (int g = 0; g < 4; ++g) {
    if (grouped[g].empty()) continue;
    spec.arrays[active[g]] = spec.arrays[sub0[g]] = spec.arrays[sub1[g]] = grouped[g];
  }

  // Bed-load edges: interior, walls, and the boundary-condition edges.
  std::vector<int> conditionOf(mesh.edgeCount, -1);
  for (std::size_t k = 0; k < boundaryEdges_.size(); ++k) conditionOf[boundaryEdges_[k]] = static_cast<int>(k);
  std::vector<int> inner, innerCells, walls, bcEdges, bcCells, bcRecords;
  std::vector<double> bcTypes;
  for (int e = 0; e < mesh.edgeCount; ++e) {
    const int left = mesh.edgeCells[2 * e], right = mesh.edgeCells[2 * e + 1];
    if (mesh.edgeClasses[e] == setup::InteriorEdge) {
      inner.push_back(e);
      innerCells.insert(innerCells.end(), {left, right});
    } else if (conditionOf[e] >= 0) {
      const auto k = static_cast<std::size_t>(conditionOf[e]);
      bcEdges.push_back(e);
      bcCells.insert(bcCells.end(), {left, right});
      bcRecords.push_back(boundaryRecords_[k]);
      bcTypes.insert(bcTypes.end(), {double(boundaryTypes_[k][0]), double(boundaryTypes_[k][1])});
    } else {
      walls.push_back(e);
    }
  }
  spec.setSizes[SetID::EdgesEXN] = static_cast<int>(inner.size());
  spec.maps[MapID::EdgesEXN_EdgesAll] = inner;
  spec.maps[MapID::EdgesEXN_CellsAll] = innerCells;
  spec.setSizes[SetID::EdgMorWL] = static_cast<int>(walls.size());
  spec.maps[MapID::EdgMorWL_EdgesAll] = walls;
  spec.setSizes[SetID::EdgMorBC] = static_cast<int>(bcEdges.size());
  spec.maps[MapID::EdgMorBC_EdgesAll] = bcEdges;
  spec.maps[MapID::EdgMorBC_CellsAll] = bcCells;
  spec.maps[MapID::EdgMorBC_EdgeData] = bcRecords;
  spec.arrays[DataID::MorBType] = bcTypes;
  return spec;
}

}  // namespace simulation::testing
