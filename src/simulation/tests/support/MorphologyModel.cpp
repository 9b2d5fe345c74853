/*
 * Adds bed-load morphology to a HydraulicModel and turns both into one runfile spec. The setters
 * store parameters and kernel plans in the hydraulic model at once, but keep cells, edges and
 * records here until spec() builds the sets and maps from them. command() describes the same
 * features as JSON, so it is read after the setters have run. Some plan functions check what has
 * been added so far, which makes their place in the call order matter. Channel uses all this to
 * set up a uniform flow with a steady inflow.
 */
#include "MorphologyModel.h"

#include "mesh/EdgeRules.h"
#include "model/ModelContracts.h"

#include <cmath>
#include <utility>

namespace simulation::testing {

namespace {

using model::DataID;
using model::KernelID;
using model::MapID;
using model::ParameterID;
using model::SetID;

// Both depths are measured from the initial bed and give the two sublayer elevations that spec()
// stores per cell.
constexpr double sublayer0Depth = 0.5;  // below the bed
constexpr double floorDepth = 1.0;

}  // namespace

// Splits per-class values into arrays of 1, 2, 3 and 4 classes and repeats them for every cell.
// perClass holds `width` values per class, class after class. If a class count of 5 uses groups 1
// and 4, group 1 takes class 0 and group 4 takes classes 1 to 4, so with width 1 each cell adds 1
// and 4 values.
std::array<std::vector<double>, 4> groupedCellValues(int cells, const std::vector<double>& perClass, int width) {
  const int classes = static_cast<int>(perClass.size()) / width;
  std::array<std::vector<double>, 4> groups;
  int first = 0;
  for (int g = 1; g <= 4; ++g) {
    // An unused group stays empty, which spec() takes as the sign to store no array for it.
    if (!model::morphology::usesFractionGroup(classes, g)) continue;
    for (int c = 0; c < cells; ++c) {
      groups[g - 1].insert(groups[g - 1].end(), perClass.begin() + first * width, perClass.begin() + (first + g) * width);
    }
    first += g;
  }
  return groups;
}

// Starts with equal fractions, for example 0.25 each for four classes, and a full set of bed-load
// parameters that a test can override through the hydraulic model.
MorphologyModel::MorphologyModel(int nx, int ny, double dx, std::vector<double> diameters)
    : hydraulics_(nx, ny, dx), diameters_(std::move(diameters)) {
  const int n = classes();
  fractions_.assign(n, 1.0 / n);
  // The grain size parameters have a fixed number of slots, with 0 in those beyond the given
  // diameters. There may be at most MaxGrainClasses diameters, as the copy below does not check.
  std::vector<double> groups, slots(model::morphology::MaxGrainClasses, 0.0);
  for (int g = 1; g <= 4; ++g) groups.push_back(model::morphology::usesFractionGroup(n, g) ? 1 : 0);
  std::copy(diameters_.begin(), diameters_.end(), slots.begin());
  HydraulicModel& h = hydraulics_;
  h.setParameter(ParameterID::NGrains, {static_cast<double>(n)});
  h.setParameter(ParameterID::ActiveFractions, groups);
  h.setParameter(ParameterID::MeanGrainSize, slots);
  h.setParameter(ParameterID::LeftGrainSize, slots);
  h.setParameter(ParameterID::RightGrainSize, slots);
  // Replaces the hydraulic model's 1e12, which would keep morphology off for the whole run.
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

// Expects one fraction per class, in the order of the diameters. They are used as given, without
// scaling to a sum of 1, and are read only when spec() runs.
void MorphologyModel::setFractions(const std::vector<double>& fractions) { fractions_ = fractions; }

// All edges of the side share one new record. Call this before planBedload, which plans the
// boundary fluxes only if an edge is already listed.
int MorphologyModel::addBoundary(Side side, int type, int direction, std::vector<double> values) {
  const int record = hydraulics_.addEdgeRecord(std::move(values));
  for (int e : hydraulics_.sideEdges(side)) {
    boundaryEdges_.push_back(e);
    boundaryRecords_.push_back(record);
    boundaryTypes_.push_back({type, direction});
  }
  return record;
}

// Boundary conditions and fixed beds have to be added first, because their kernels are planned
// only when their lists are filled at this moment.
void MorphologyModel::planBedload() {
  hydraulics_.planShallowWaterCore();
  hydraulics_.planOnce(KernelID::InitFrictionFeatures);
  hydraulics_.planOnce(KernelID::InitCellMorFeatures);
  for (KernelID id : {KernelID::HydFriction, KernelID::MorCalcCritShields, KernelID::MorCalcShields,
                      KernelID::MorWallBFluxes, KernelID::MorBedloadTransport, KernelID::MorInternalFluxes}) {
    hydraulics_.plan(id);
  }
  if (!boundaryEdges_.empty()) hydraulics_.plan(KernelID::MorBoundaryFluxes);
  if (!fixedCells_.empty()) hydraulics_.plan(KernelID::MorFixBedCorrection);
}

// levels runs parallel to cells, and a second call replaces both. This has to precede planBedload
// and planGravitationalTransport, which look at the fixed cells to decide on their correction
// kernels.
void MorphologyModel::setFixedBed(const std::vector<int>& cells, const std::vector<double>& levels, double accuracy,
                                  int maxIterations) {
  fixedCells_ = cells;
  fixedLevels_ = levels;
  hydraulics_.setParameter(ParameterID::FixBedOn, {1});
  hydraulics_.setParameter(ParameterID::FixBedAccuracy, {accuracy});
  hydraulics_.setParameter(ParameterID::FixBedMaxIter, {static_cast<double>(maxIterations)});
}

// The angles come in degrees but are stored as slopes: 45 degrees becomes 1 and 30 degrees about
// 0.577. The fixed-bed step is planned between calculation and update, and only if fixed cells are
// already set.
void MorphologyModel::planGravitationalTransport(double dryAngle, double wetAngle, double minBedChange,
                                                 double maxBedRate) {
  const double toRadians = std::acos(-1.0) / 180.0;
  gravitational_ = true;
  hydraulics_.setParameter(ParameterID::CritcalAngleDry, {std::tan(dryAngle * toRadians)});
  hydraulics_.setParameter(ParameterID::CritcalAngleWet, {std::tan(wetAngle * toRadians)});
  hydraulics_.setParameter(ParameterID::GravTrspDzMin, {minBedChange});
  hydraulics_.setParameter(ParameterID::GravTrspDzDtMax, {maxBedRate});
  hydraulics_.plan(KernelID::MorGravTrspCalc);
  if (!fixedCells_.empty()) hydraulics_.plan(KernelID::MorGravTrspFixBed);
  hydraulics_.plan(KernelID::MorGravTrspUpdate);
}

int MorphologyModel::addBedSource(const std::vector<int>& cells, int sinkType, double rate,
                                  const std::vector<double>& fractions) {
  // The record holds zeros up to firstFraction, with the rate put in its own position, followed by
  // one fraction per class.
  std::vector<double> values(model::morphology::sourceRecord::firstFraction, 0.0);
  values[model::morphology::sourceRecord::rate] = rate;
  values.insert(values.end(), fractions.begin(), fractions.end());
  const int record = hydraulics_.addCellRecord(values);
  for (int cell : cells) {
    sourceCells_.push_back(cell);
    sourceRecords_.push_back(record);
    sinkTypes_.push_back(sinkType);
  }
  // The sizes agree only while no earlier call has added cells, so the kernel is planned once. A
  // first source of 3 cells compares 3 with 3; a second of 2 cells compares 5 with 2.
  if (sourceCells_.size() == cells.size()) hydraulics_.plan(KernelID::MorSource);
  return record;
}

void MorphologyModel::addMassMovement(const std::vector<int>& cells, const std::vector<double>& levels) {
  massCells_ = cells;
  massLevels_ = levels;
  hydraulics_.plan(KernelID::MassMovUpdate);
}

// Besides the parameters this sets the flag that makes command() ask for Strickler friction and
// the vegetation block. states is a cell array and needs one row per cell.
void MorphologyModel::setVegetation(std::vector<double> states, double vegStrickler, double uprootingFactor,
                                    double burialFactor, double heightFactor, double heightExponent) {
  vegetation_ = true;
  hydraulics_.setCellArray(DataID::VegState, std::move(states));
  hydraulics_.setParameter(ParameterID::VegetationOn, {1});
  hydraulics_.setParameter(ParameterID::VegStrickler, {vegStrickler});
  hydraulics_.setParameter(ParameterID::VegUprootingFact, {uprootingFactor});
  hydraulics_.setParameter(ParameterID::VegBurialFactor, {burialFactor});
  hydraulics_.setParameter(ParameterID::VegHeightFact, {heightFactor});
  hydraulics_.setParameter(ParameterID::VegHeightExp, {heightExponent});
  hydraulics_.planOnce(KernelID::InitCellVegFeatures);
  hydraulics_.plan(KernelID::VegFeedbacks);
}

// Lists the blocks that match the features added so far. Names and regions in it are placeholders,
// because the cells and edges themselves reach the runfile through spec().
std::string MorphologyModel::command() const {
  std::string diameters;
  for (double d : diameters_) diameters += (diameters.empty() ? "" : ",") + std::to_string(d);
  const std::string friction = vegetation_ ? "strickler" : "manning";
  // Optional blocks that follow another member bring a leading comma, while those in extras stand
  // before MORPHOLOGY and end with one. Leaving any of them out therefore keeps the JSON valid.
  const std::string fixedBed = fixedCells_.empty() ? "" : R"(,"FIXED_BED":{"regions":[]})";
  const std::string sources = sourceCells_.empty() ? "" : R"(,"SOURCE":[{"region":"s"}])";
  const std::string gravitational = gravitational_ ? R"(,"GRAVITATIONAL_TRANSPORT":{"critical_angle_dry":30})" : "";
  const std::string extras = std::string(massCells_.empty() ? "" : R"("MASSMOVEMENT":{"regions":[]},)") +
                             (vegetation_ ? R"("VEGETATION":{"PARAMETER":{}},)" : "");
  return R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{"HYDRAULICS":{"PARAMETER":{"minimum_depth":0.001},)"
         R"("FRICTION":{"type":")" + friction + R"("},"BOUNDARY":{"STANDARD":[{"string":"a"}]}},)"
         R"("GEOMETRY":{"STRINGDEF":[{"name":"a"}],"REGIONDEF":[{"name":"s"}]},)" + extras +
         R"("MORPHOLOGY":{"PARAMETER":{"morphodynamic_start":0},"BEDMATERIAL":{"GRAIN_CLASS":{"diameters":[)" +
         diameters + "]}" + fixedBed + R"(},"BEDLOAD":{"BOUNDARY":{"STANDARD":[{"string":"a"}]})" + sources + "}" +
         gravitational + "}}}}}";
}

// Extends the hydraulic spec, which must already hold the bed: at() throws if BottomEl is absent.
// Each set size is taken from the same list as its maps, so the two stay in step.
RunfileSpec MorphologyModel::spec(const std::string& commandText) const {
  RunfileSpec spec = hydraulics_.spec(commandText);
  const RectangleMesh& mesh = hydraulics_.mesh();
  const int cells = mesh.cellCount;

  // Bed material.
  const std::vector<double>& bed = spec.arrays.at(DataID::BottomEl);
  std::vector<double> layers, ids(cells, 0.0);
  // Two elevations per cell, upper one first: a bed at 2.0 gives 1.5 and 1.0.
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
    // The active layer and both sublayers start with the same mixture, so the bed is uniform over
    // its depth.
    spec.arrays[active[g]] = spec.arrays[sub0[g]] = spec.arrays[sub1[g]] = grouped[g];
  }

  // Bed-load edges: interior, walls, and the boundary-condition edges.
  std::vector<int> conditionOf(mesh.edgeCount, -1);
  // Turns the edge list into a lookup by edge, where -1 means no condition. If an edge was given
  // two conditions, the later one wins.
  for (std::size_t k = 0; k < boundaryEdges_.size(); ++k) conditionOf[boundaryEdges_[k]] = static_cast<int>(k);
  std::vector<int> inner, innerCells, walls, bcEdges, bcCells, bcRecords;
  std::vector<double> bcTypes;
  for (int e = 0; e < mesh.edgeCount; ++e) {
    const int left = mesh.edgeCells[2 * e], right = mesh.edgeCells[2 * e + 1];
    // Interior edges are sorted out first, so a boundary edge is either a condition edge or, by
    // default, a wall. Going through the edges in mesh order keeps each map row aligned with its
    // record and type.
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

  // Fixed beds, sources over them, mass movements.
  std::vector<int> fixedEdges, fixedIndex(static_cast<std::size_t>(cells), -1);
  for (std::size_t k = 0; k < fixedCells_.size(); ++k) {
    const int c = fixedCells_[k];
    fixedIndex[static_cast<std::size_t>(c)] = static_cast<int>(k);
    // Appends the cell's three edges, so row k of the edge map belongs to fixed cell k. Cell 5,
    // for instance, takes entries 15 to 17 of cellEdges.
    fixedEdges.insert(fixedEdges.end(), mesh.cellEdges.begin() + 3 * c, mesh.cellEdges.begin() + 3 * c + 3);
  }
  spec.setSizes[SetID::CellsFix] = static_cast<int>(fixedCells_.size());
  spec.maps[MapID::CellsFix_CellsAll] = fixedCells_;
  spec.maps[MapID::CellsFix_EdgesAll] = fixedEdges;
  spec.arrays[DataID::FixBedEl] = fixedLevels_;
  std::vector<int> sourceFixed;
  // Gives the source cell's position in the fixed-cell list, or -1 where the source does not lie
  // over a fixed bed.
  for (int c : sourceCells_) sourceFixed.push_back(fixedIndex[static_cast<std::size_t>(c)]);
  spec.setSizes[SetID::ClMorSrc] = static_cast<int>(sourceCells_.size());
  spec.maps[MapID::ClMorSrc_CellsAll] = sourceCells_;
  // Each source record has its own region with the same index, so one list serves both this map
  // and the one to CellData.
  spec.maps[MapID::ClMorSrc_ClRegion] = sourceRecords_;
  spec.maps[MapID::ClMorSrc_CellsFix] = sourceFixed;
  spec.maps[MapID::ClMorSrc_CellData] = sourceRecords_;
  spec.arrays[DataID::SinkType_ClMorSrc] = std::vector<double>(sinkTypes_.begin(), sinkTypes_.end());
  spec.setSizes[SetID::ClMassMv] = static_cast<int>(massCells_.size());
  spec.maps[MapID::ClMassMv_CellsAll] = massCells_;
  spec.arrays[DataID::FixBedSF] = massLevels_;
  return spec;
}

// Starts with the water surface parallel to the bed at normal depth, so the flow is uniform from
// the beginning. Cells are 5 m squares split in two, hence ny = 2 gives a width of 10.
Channel::Channel(int nx, int ny, double S, double n, double Q, std::vector<double> diameters)
    : S(S), n(n), Q(Q), width(ny * 5.0), model(nx, ny, 5.0, std::move(diameters)) {
  constexpr int perLength = 1;  // boundary data rules: V[w] = V[r1] / length of node string A
  auto& h = model.hydraulics();
  const double depth = normalDepth();
  h.setBed([=](double x, double) { return -S * x; });
  h.setSurface([=](double x, double) { return -S * x + depth; });
  h.setCellArray(DataID::Friction, std::vector<double>(h.mesh().cellCount, n));
  const int upstream = h.addNodeStringOnSide(Side::West);
  const int inflow = h.addBoundary(Side::West, 100, -1, 0, {0.0, S, 0.0});
  h.addBoundary(Side::East, 104, 1, 0, {S});
  // The constant series writes Q into position 0 of the inflow record, and the rule below stores Q
  // divided by the string's length in position 2. With Q = 20 over 10 m that is 2. The rule reads
  // position 0, so the interpolation has to come first.
  h.interpolateEdge(h.addSeries({{0.0, Q}, {1e6, Q}}), 0, upstream, inflow, 0);
  h.modifyEdge({perLength, 2, 0, 0, 0, 0, 0}, upstream, upstream, inflow);
  for (KernelID id : {KernelID::NodeStringHydStateCalc, KernelID::EdgeDataInterpolation,
                      KernelID::EdgeDataModification, KernelID::HydBoundaryFluxes}) {
    h.plan(id);
  }
}

// Manning's formula for a wide channel, with the depth as hydraulic radius, solved for the depth.
// S must be positive. For n = 0.03, S = 0.0009 and 1 m2/s per metre of width the base is 1, and so
// is the depth.
double Channel::normalDepth() const { return std::pow(n * (Q / width) / std::sqrt(S), 0.6); }

// Volume is counted from level 0 and can be negative, so differences between two beds are what
// carry meaning. One cell of a 5 m mesh has 12.5 m2, and raising it by 0.1 m adds 1.25 m3.
double bedVolume(const MorphologyModel& model, const std::vector<double>& bed) {
  double volume = 0;
  for (double z : bed) volume += z * model.hydraulics().cellArea();
  return volume;
}

}  // namespace simulation::testing
