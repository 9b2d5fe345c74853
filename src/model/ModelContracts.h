// The contracts between the setup program and the simulation: every number that one side writes
// into the model-definition file and the other reads back, named once. The setup's process
// functions, the kernel bodies and the tests of both use these names; a raw number for any of
// them is a fault waiting to happen.
//
//   file paths       what the files keep beside the model's entities (those lie at getPath)
//   ContentID        the setup's contents that code asks for by name (the catalogue tables of
//                    src/KORVplane/setup/processing/ define every content by its number)
//   data series      the interpolation keys, the modification entry `ModfInfo` and the
//                    modification codes of boundary and source data records
//   hydraulics       boundary type codes, the boundary type entry `HydBType`, the depth rules
//                    of receiving cells, each boundary type's data record, source (sink) types
//                    and the source data record
//   morphology       the grain fraction groups, the bed layer stack of a cell (`AcLThick`,
//                    `SubLayEl`, `SubLayId`), the active-layer rule codes, `VegState`, the
//                    bed-load boundary type codes, the boundary type entry `MorBType` and each
//                    boundary type's data record, and the morphological source types and their
//                    data record
//   particles        the particle boundary codes, the boundary type entry `LagBType`, the
//                    "particle_in" data record, the particle rows (`LagIds`, `LagVelo`), their
//                    marker values, and the slots of the particle and quad-tree parameters
//   transport        the tracer, temperature, suspended-load and turbulence boundary and
//                    source codes, their type entries and data records; the closure codes and
//                    parameter slots of the suspended load and the turbulence model
//
// A data record (`NumValue` of `EdgeData` or `CellData`) holds one value per record of the
// boundary's or source's composed data row (KORVcommon/setup/parser/DataRow.h), in the order in
// which the setup's composition table lists them (BCData.cpp, SrcData.cpp). So a position named
// here is both the step of the composition that fills it and the `d[...]` the kernel reads;
// RecordContractTest (src/KORVplane/setup/processing/tests/) composes a row of every type and
// holds it against these names.
//
// Extending: a module (morphology, suspended load, tracers, turbulence, temperature, particles)
// gets a namespace beside `hydraulics` with the same parts: an enum of its boundary and source
// codes, one namespace of named positions per type whose record a kernel reads, and rows for
// them in RecordContractTest. New content ids join ContentID in the group of their module.
// Header only, no dependencies: the setup, the simulation, h5io and the fronts include it alike.
#pragma once

#include <cstdint>

namespace model {

// ---- Paths inside the model-definition (setup.h5), run and results files --------------------

inline constexpr const char* ModelDefinitionPath = ".config/model";         // JSON command file
inline constexpr const char* SimulationConfigurationPath = ".config/simulation";
inline constexpr const char* DomainKindPath = ".config/domain";             // "KORVHPC", "KORVMD"
inline constexpr const char* KernelIdsPath = "kernels/ID";                  // N x 1 int32
inline constexpr const char* KernelExecutionPath = "kernels/execution";     // N x 3 float64
inline constexpr const char* ResultsGroup = "/RESULTS/";

// ---- Setup contents asked for by name ------------------------------------------------------

enum ContentID : std::int32_t {
  // mesh and cells
  MeshContent = 0,
  FixedBedMesh = 5,
  CellEdges = 7,
  InitialHydraulicState = 8,
  RestartState = 9,
  BottomElevation = 10,
  CellAreas = 15,
  TracerState = 21,
  TemperatureState = 22,
  CellCentroids = 38,
  CellRegions = 49,
  SourceCells = 50,
  MorphologySourceList = 56,
  MorphologySourceCells = 59,
  FrictionType = 217,

  // edges and their classes per module
  EdgeLengths = 82,
  EdgeNormals = 83,
  EdgeUnitDistances = 85,
  TopologyClasses = 88,
  HydraulicClasses = 89,
  LagrangianClasses = 94,
  HydraulicEdgeCounter = 95,
  TemperatureEdgeCounter = 97,
  EdgeCells = 103,
  InteriorEdges = 106,
  HydraulicBoundarySet = 111,
  HydraulicBoundaryTypes = 112,
  HydraulicBoundaryEdges = 113,
  HydraulicBoundaryDataMap = 115,
  TemperatureBoundarySet = 147,
  LagrangianBoundarySet = 152,
  LagrangianBoundaryTypes = 153,
  LagrangianBoundaryEdges = 154,
  LagrangianParticleMap = 156,

  // node strings and regions
  NodeStringNames = 159,
  NodeStringSizes = 160,
  NodeStringLengths = 161,
  NodeStringEdges = 162,
  NodeStringSigns = 163,
  NodeStringCells = 164,
  RegionNames = 166,

  // series, boundaries and sources
  SeriesFiles = 168,
  SeriesSet = 169,
  SeriesValues = 170,
  BoundaryNames = 172,
  BoundaryInfo = 173,
  BoundaryData = 174,
  SourceNames = 175,
  SourceInfo = 176,
  SourceData = 177,
  BoundaryValues = 179,
  SourceValues = 181,
  BoundaryInterpolations = 182,
  SourceInterpolations = 188,
  BoundaryModifications = 193,
  SourceModifications = 198,

  // morphology: bed material and grain classes (parameters NGrains, MeanGrainSize,
  // LeftGrainSize, RightGrainSize, ActiveFractions, ActiveLayerType, ActiveLayerFactor,
  // ActiveLayerThickness) and the soils of the setup
  MixtureFractions = 203,  // "mixture_fraction_info": 10 fractions of 1 per mixture
  MixtureNames = 204,
  SoilNames = 205,
  SoilLayerCounts = 206,
  SoilLayerElevations = 207,  // "soil_elevation_info": z_rel of the two layer bottoms
  SoilFixedBeds = 208,        // "soil_fixedbedel": z_rel of the lowest layer
  SoilLayerMixtures = 209,    // "soil_mixture_info": mixture of the two layers
  CellSoils = 210,            // "clsoil_info": the soil of every cell
  GrainCount = 270,
  GrainDiameters = 271,
  GrainMeanDiameters = 263,
  GrainLowerBounds = 299,
  GrainUpperBounds = 300,
  ActiveFractionFlags = 274,
  ActiveLayerTypeParameter = 227,
  ActiveLayerFactorParameter = 228,
  ActiveLayerThicknessParameter = 229,

  // morphology: the bed of every cell (data of CellsAll)
  CellVegetationState = 23,       // VegState
  CellMedianGrainSize = 24,       // MSedSize
  CellActiveLayerThickness = 25,  // AcLThick
  CellSublayerElevations = 26,    // SubLayEl
  CellUppermostSublayer = 27,     // SubLayId
  // GrFrAcL1 .. GrFrAcL4, GrFrSL01 .. GrFrSL04, GrFrSL11 .. GrFrSL14: see morphology::
  // ActiveLayerFractionContents and the sublayer lists below

  // morphology: fixed bed (set CellsFix) and mass movement (set ClMassMv)
  FixedBedSet = 43,            // CellsFix
  FixedBedCellMap = 44,        // CellsFix -> CellsAll
  FixedBedEdgeMap = 45,        // CellsFix -> EdgesAll
  FixedBedElevations = 46,     // FixBedEl
  FixedBedCells = 47,          // "cells_fixbed_info" (setup only)
  FixedBedRegions = 48,        // "cellsfix_region_names" (setup only)
  MassMovementCells = 77,      // "cells_massmov_info" (setup only)
  MassMovementSet = 78,        // ClMassMv
  MassMovementElevations = 79, // FixBedSF
  MassMovementCellMap = 80,    // ClMassMv -> CellsAll

  // start times and intervals of the modules (parameter contents)
  MorphologyStart = 223,
  GravitationalTransportInterval = 246,
  SuspendedLoadStart = 257,
  TurbulenceStart = 264,
  TemperatureStart = 265,
  TemperatureSourceInterval = 266,
  TracerStart = 297,
  LagrangianStart = 298,

  // transport: suspended load and turbulence (cell states and parameter contents)
  SuspendedFriction = 17,      // FricSusp
  SuspendedState = 18,         // SusState
  TurbulenceState = 19,        // TrbState
  ReynoldsState = 20,          // ReyState
  TurbulenceParameters = 301,  // TurbulParameters
  SuspendedClosures = 302,     // SusloadClosures
  SuspendedSediment = 303,     // SusloadSediParams
  SuspendedSettling = 304,     // SusloadSetVParams
  SuspendedDeposition = 305,   // SusloadDepoParams
  SuspendedEntrainment = 306,  // SusloadSuspParams

  // particles and their search grid (quad-tree)
  CellNodeCoordinates = 39,
  QuadTreeLeafSet = 307,
  QuadTreeEntrySet = 308,
  QuadTreeDefinition = 309,
  QuadTreeDimensions = 310,
  QuadTreeCellList = 311,
  QuadTreeListIndex = 312,
  ParticleLeafMap = 313,
  ParticleEntryMap = 314,
  ParticleSet = 315,
  LagrangianParameters = 316,
  ParticleParameters = 317,
  ParticleTest = 318,
  ParticleAge = 319,
  ParticleIds = 320,
  ParticlePositions = 321,
  ParticleVelocities = 322,
  ParticleAttributes = 323,
  ParticleCellMap = 324,
};

// The boundary definitions "bc_info" (BoundaryInfo): one entry per boundary.
namespace boundaryInfo {
inline constexpr int type = 0;                  // a linked boundary's outflow code (odd)
inline constexpr int nodeString = 1;
inline constexpr int downstreamNodeString = 2;  // the node string again unless linked
inline constexpr int depthRule = 3;             // hydraulics::DepthRule, -1 when not given
}  // namespace boundaryInfo

// The source definitions "src_info" (SourceInfo): one entry per source.
namespace sourceInfo {
inline constexpr int type = 0;
inline constexpr int region = 1;
}  // namespace sourceInfo

// ---- Data series -----------------------------------------------------------------------------

// Values per data record, per series and per modification entry.
inline constexpr std::int32_t BoundaryRecordSize = 17;
inline constexpr std::int32_t SourceRecordSize = 12;
inline constexpr std::int32_t SeriesCapacity = 12000;

// What a series is evaluated over: the key of a series record and of `KeyPostn` = (key,
// position). Sources know only the time.
enum InterpolationKey : std::int32_t {
  OverTime = 0,
  OverNodeStringDepth = 1,
  OverNodeStringLevel = 2,  // relation files ("hqrelation_file")
  OverNodeStringDischarge = 3,
};
namespace interpolationEntry {
inline constexpr int key = 0;
inline constexpr int position = 1;  // written in the data record
}  // namespace interpolationEntry

// `ModfInfo`: (code, written position, five read positions r1 .. r5); read k is [firstRead + k].
namespace modificationEntry {
inline constexpr int code = 0;
inline constexpr int written = 1;
inline constexpr int firstRead = 2;
inline constexpr int reads = 5;
inline constexpr int size = 7;
}  // namespace modificationEntry

// The rules of the boundary data modifications. A and B are the node strings of the boundary
// (B the downstream one of a linked boundary); "flow area" is A's wetted cross-section.
enum class EdgeModification : std::int32_t {
  PerLengthA = 1,                 // V[r1] / length of A
  PerLengthB = 2,                 // V[r1] / length of B
  WeirOutflowRate = 3,            // weir law: crest V[r1], coefficients V[r2], V[r3]; per flow area
  PerFlowAreaA = 4,               // V[r1] / flow area of A
  TimeSwitch = 5,                 // 1 once the time passes V[r1], else -1
  DelayedSwitchPerFlowArea = 8,   // level switch between V[r1] and V[r2] (EdgeModification.h)
  FlowAreaAPerLengthB = 9,
  SedimentPerLengthA = 10,
  SedimentPerFlowAreaA = 11,
  SedimentPerConveyanceA = 12,
  CapacityClassesPerLengthA = 13,  // A's transport capacity of the ten grain classes
  CapacityClassesPerFlowAreaA = 14,
  CapacityClassesPerConveyanceA = 15,
  DischargeAPerLengthB = 16,
  SedimentClassesPerLengthA = 17,  // A's sediment discharge of the ten grain classes
  TracersPerLengthA = 20,         // NumTracers values from V[r1]
  TracersPerFlowAreaA = 21,
  CopyFive = 23,                  // five values from V[r1]
  CopyWithEdgeCount = 24,         // V[r1], and A's edge count into V[NodeStringSizePosition]
};
inline constexpr int NodeStringSizePosition = 10;

// The rules of the source data modifications; "area" is the source region's area.
enum class CellModification : std::int32_t {
  PerRegionArea = 6,              // a total inflow into a rate per area
  MillimetresPerHour = 7,         // mm/h into m/s
  SaturationVapourPressure = 16,  // of the air temperature V[r1]
  TracersPerRegionArea = 22,
  CopyFive = 23,
};

// ---- Hydraulics ----------------------------------------------------------------------------

namespace hydraulics {

// Boundary type codes: a category (100 standard, 200 internal, 300 linked) plus twice the
// position of the type's keyword. Of a linked pair the side where the water leaves the domain
// has the odd code (the one "bc_info" holds). Any other code acts as a one-sided wall.
enum BoundaryType : std::int32_t {
  UniformIn = 100,                  // "uniform_in"
  FroudeIn = 102,                   // "froude_in"
  UniformOut = 104,                 // "uniform_out"
  WeirOutConstant = 106,            // "weir_out_constant"
  WeirOutDynamic = 108,             // "weir_out_dynamic"
  HqRelationOut = 110,              // "hqrelation_out"
  ZeroGradientOut = 112,            // "zero_gradient_out"
  ZHydrograph = 114,                // "zhydrograph"
  ZqHydrograph = 116,               // "zqhydrograph"
  HqRelationInternal = 218,         // "hqrelation_internal"
  DynamicWallInternal = 220,        // "dynamic_wall_internal"
  WallInternal = 222,               // "wall_internal"
  ZqHydrographInternal = 224,       // "zqhydrograph_internal"
  WeirLinkedConstantIn = 326,       // "weir_linked_constant"
  WeirLinkedConstantOut = 327,
  WeirLinkedDynamicIn = 328,        // "weir_linked_dynamic"
  WeirLinkedDynamicOut = 329,
  HqRelationLinkedIn = 330,         // "hqrelation_linked"
  HqRelationLinkedOut = 331,
  TwoWayHqRelationLinkedIn = 332,   // "2way_hqrelation_linked"
  TwoWayHqRelationLinkedOut = 333,
  ZHydrographLinkedIn = 334,        // "zhydrograph_linked"
  ZHydrographLinkedOut = 335,
};

// `HydBType` of a boundary edge: (type, direction t1, depth rule t2). t1 is the orientation of
// the node string against the edge normal.
namespace boundaryTypeEntry {
inline constexpr int type = 0;
inline constexpr int direction = 1;
inline constexpr int depthRule = 2;
}  // namespace boundaryTypeEntry

// How a cell receives the water of an internal or linked boundary ("type_downstream").
enum DepthRule : std::int32_t {
  NormalDepth = 0,   // "uniform": the normal depth for the slope given
  FroudeDepth = 1,   // "froude": the depth of the Froude number given
  OwnDepth = 2,      // "froude_downstream": the cell's own depth, with its tangential momentum
  PressureOnly = 3,  // "no_momentum"
};

// Positions in the boundary data record of each type (`d` in the boundary kernel). A position
// filled by a modification holds what the modification writes there.
namespace uniformIn {  // also "froude_in", with the Froude number in place of the slope
inline constexpr int discharge = 0;
inline constexpr int slope = 1;
inline constexpr int froudeNumber = 1;
inline constexpr int dischargePerLength = 2;
}  // namespace uniformIn
namespace uniformOut {
inline constexpr int slope = 0;
}  // namespace uniformOut
namespace weir {  // standard and linked; coefficients "poleni_factor" (and 0) or "poleni_a", "poleni_b"
inline constexpr int crest = 0;
inline constexpr int coefficient = 1;
inline constexpr int heightFactor = 2;
inline constexpr int outflowRate = 3;  // per depth of the cell
inline constexpr int flowAreaPerLength = 4;  // linked: A's flow area per length of B
inline constexpr int depthRuleParameter = 5;  // linked
}  // namespace weir
namespace hqRelation {  // "hqrelation_out", "hqrelation_internal" and "hqrelation_linked"
inline constexpr int discharge = 0;  // the relation at the node string's level
inline constexpr int outflowRate = 1;  // per depth of the upstream cell
inline constexpr int internalDepthRuleParameter = 2;
inline constexpr int inflowPerLength = 2;  // linked: the discharge per length of B
inline constexpr int linkedDepthRuleParameter = 3;
}  // namespace hqRelation
namespace twoWayHqRelation {
inline constexpr int discharge = 0;
inline constexpr int switchedDischarge = 1;
inline constexpr int switchLevel = 2;  // "wse_up"
inline constexpr int switchDelay = 3;  // "time_lag"
inline constexpr int resetLevel = 4;   // "wse_down"
inline constexpr int outflowRate = 5;
inline constexpr int flowAreaPerLength = 6;
inline constexpr int depthRuleParameter = 7;
}  // namespace twoWayHqRelation
namespace zHydrograph {
inline constexpr int level = 0;
inline constexpr int inflowPossible = 1;  // exactly 1 when "inflowPossible" is "true"
}  // namespace zHydrograph
namespace zqHydrograph {  // standard and internal
inline constexpr int dischargePerLength = 0;  // "spec_discharge"
inline constexpr int level = 1;
inline constexpr int inputDuration = 2;  // internal
inline constexpr int open = 3;           // internal: positive once the input has ended
}  // namespace zqHydrograph
namespace dynamicWall {
inline constexpr int collapseTime = 0;
inline constexpr int open = 1;  // positive once the wall has collapsed
}  // namespace dynamicWall
namespace zHydrographLinked {
inline constexpr int level = 0;  // "wse_up"
inline constexpr int inflowPerLength = 1;  // A's discharge per length of B
inline constexpr int depthRuleParameter = 2;
}  // namespace zHydrographLinked

// Source types: the kind ("total" 10, "distributed" 20) plus the sink ("exact" 0: removes the
// rate even below the bed, "available" 1: at most the water present, "infinity" 2: all of it).
enum SourceType : std::int32_t {
  TotalExact = 10,
  TotalAvailable = 11,
  TotalInfinity = 12,
  DistributedExact = 20,
  DistributedAvailable = 21,
  DistributedInfinity = 22,
};

// Positions in the source data record (`CellData`).
namespace sourceRecord {
inline constexpr int value = 0;  // the total inflow (m3/s) or the intensity (mm/h)
inline constexpr int rate = 1;   // rise of the water surface, m/s (negative: a sink)
}  // namespace sourceRecord

}  // namespace hydraulics

// ---- Morphology ----------------------------------------------------------------------------

namespace morphology {

inline constexpr int MaxGrainClasses = 10;
inline constexpr int FractionGroups = 4;

// Per-class data live in four fraction groups; group g (1 to 4) holds g classes. A class count
// uses one fixed set of groups whose sizes add up to it (5: groups 1 and 4, 8: 1, 3 and 4, ...),
// classes numbered group by group in ascending group order. Bit g - 1 of the mask is group g;
// a count outside 1 to MaxGrainClasses uses none.
constexpr int fractionGroupMask(int count) {
  constexpr int masks[MaxGrainClasses + 1] = {0, 0b0001, 0b0010, 0b0100, 0b1000, 0b1001,
                                              0b1010, 0b1100, 0b1101, 0b1110, 0b1111};
  return count >= 1 && count <= MaxGrainClasses ? masks[count] : 0;
}
constexpr bool usesFractionGroup(int count, int group) { return (fractionGroupMask(count) >> (group - 1)) & 1; }

// The class (0-based) in the first slot of a group, or -1 when the count does not use it.
constexpr int firstClassOfGroup(int count, int group) {
  if (group < 1 || group > FractionGroups || !usesFractionGroup(count, group)) return -1;
  int first = 0;
  for (int lower = 1; lower < group; ++lower)
    if (usesFractionGroup(count, lower)) first += lower;
  return first;
}

// The setup contents of the fraction groups, group g at [g - 1]: data GrFrAcL1 .. GrFrAcL4 of the
// active layer, GrFrSL01 .. GrFrSL04 of sublayer 0 and GrFrSL11 .. GrFrSL14 of sublayer 1; each
// holds g fractions of 1 per cell.
inline constexpr std::int32_t ActiveLayerFractionContents[FractionGroups] = {28, 29, 30, 31};
inline constexpr std::int32_t Sublayer0FractionContents[FractionGroups] = {32, 33, 34, 35};
inline constexpr std::int32_t Sublayer1FractionContents[FractionGroups] = {36, 37, 40, 41};

// The bed layer stack of a cell (SubLayEl), bottom to top: the floor at the bottom of sublayer 1
// (nothing below it takes part in exchange), sublayer 1 up to the bottom of sublayer 0,
// sublayer 0 up to the active-layer bottom BottomEl - AcLThick, the active layer up to
// BottomEl. Elevations in m; the setup writes bottomOfSublayer1 <= bottomOfSublayer0 <=
// BottomEl - AcLThick <= BottomEl.
namespace sublayerElevation {
inline constexpr int bottomOfSublayer0 = 0;
inline constexpr int bottomOfSublayer1 = 1;  // the floor
}  // namespace sublayerElevation

// SubLayId: the uppermost sublayer that holds material.
enum UppermostSublayer : std::int32_t {
  BothSublayers = 0,  // sublayer 0 lies between the active layer and sublayer 1
  OnSublayer1 = 1,    // the active layer lies on sublayer 1; sublayer 0 is empty (fractions 0)
};

// ActiveLayerType: how the active-layer thickness follows the bed.
enum ActiveLayerRule : std::int32_t {
  ConstantThickness = 1,  // "constant": ActiveLayerThickness
  GrainSizeMultiple = 2,  // "d90": ActiveLayerFactor x max(d90, MeanGrainSize[0])
};

// BedloadFluxType: how the edges' bed-load fluxes are solved.
enum BedloadSolver : std::int32_t {
  HllBedloadSolver = 1,     // "HLLC": the approximate HLL solver, one grain class only
  UpwindBedloadSolver = 2,  // "Upwind": the cells' capacities weighted by BedloadUpwindFactor
};

// VegState of a cell.
namespace vegetationState {
inline constexpr int abovegroundBiomass = 0;  // dimensionless, 0 to 1
inline constexpr int belowgroundBiomass = 1;  // dimensionless, 0 to 1
inline constexpr int rootingDepth = 2;        // m, positive downwards from the bed
}  // namespace vegetationState

// Boundary type codes: a category (400 standard, 500 internal, 600 linked) plus twice the
// position of the type's keyword. Of a linked pair the upstream node string has the odd code.
// Any other code gives zero bed-load fluxes.
enum BoundaryType : std::int32_t {
  EquilibriumIn = 400,                 // "equilibrium_in"
  EquilibriumOut = 402,                // "equilibrium_out"
  Sedimentograph = 404,                // "sedimentograph"
  SedimentographWettedArea = 406,      // "sedimentograph_warea"
  SedimentographConveyance = 408,      // "sedimentograph_conveyance"
  TransportCapacity = 410,             // "transport_capacity"
  TransportCapacityWettedArea = 412,   // "transport_capacity_warea"
  TransportCapacityConveyance = 414,   // "transport_capacity_conveyance"
  EquilibriumInternal = 516,           // "equilibrium_internal"
  DynamicWallInternal = 518,           // "dynamic_wall_internal"
  WallInternal = 520,                  // "wall_internal"
  EquilibriumLinkedDownstream = 622,   // "equilibrium_linked"
  EquilibriumLinkedUpstream = 623,
};

// `MorBType` of a boundary edge: (type, direction). The direction is +1 where the edge normal
// points downstream along the boundary's node string, -1 where it points upstream.
namespace boundaryTypeEntry {
inline constexpr int type = 0;
inline constexpr int direction = 1;
}  // namespace boundaryTypeEntry

// Positions in the boundary data record of each type. Per-class values take the classes of the
// model in order from their first position.
namespace equilibrium {  // "equilibrium_in", "_out", "_internal" and the linked upstream string
inline constexpr int referenceLevel = 0;
inline constexpr int firstFraction = 1;  // "equilibrium_in": the composition of the inflow
}  // namespace equilibrium
namespace sedimentograph {  // also "_warea" and "_conveyance"
inline constexpr int discharge = 0;  // the total sediment discharge, m3/s
inline constexpr int firstFraction = 1;
// The discharge per unit of the boundary's weight (length, wetted area or conveyance).
constexpr int dischargePerWeight(int classes) { return firstFraction + classes; }
}  // namespace sedimentograph
namespace transportCapacity {  // also "_warea" and "_conveyance"
inline constexpr int factor = 0;
inline constexpr int firstClassCapacity = 1;  // the node string's capacity per weight, per class
}  // namespace transportCapacity
namespace dynamicWall {
inline constexpr int collapseTime = 0;
inline constexpr int open = 1;  // positive once the wall has collapsed
}  // namespace dynamicWall
namespace equilibriumLinked {
inline constexpr int referenceLevel = 0;
inline constexpr int firstClassDischarge = 1;  // the upstream string's discharge per length, per class
}  // namespace equilibriumLinked

// Morphological source types: "total" (30) plus the sink ("exact" 0, "available" 1,
// "infinity" 2); SinkType of ClMorSrc holds the full code.
enum SourceType : std::int32_t {
  TotalExact = 30,
  TotalAvailable = 31,
  TotalInfinity = 32,
};

// Positions in the morphological source data record (`CellData`).
namespace sourceRecord {
inline constexpr int value = 0;          // the total source of the region, m3/s
inline constexpr int rate = 1;           // rise of the bed, m/s (negative: a sink)
inline constexpr int firstFraction = 2;  // fraction of class k at firstFraction + k, k < NGrains
}  // namespace sourceRecord

}  // namespace morphology

// ---- Particles -----------------------------------------------------------------------------

namespace particles {

// Particle boundary codes: particles enter through "particle_in" edges; every other code,
// "particle_out" among them, injects nothing (a particle leaving the mesh is parked).
enum BoundaryType : std::int32_t {
  ParticleIn = 1900,   // "particle_in"
  ParticleOut = 1901,  // "particle_out"
};

// `LagBType` of a particle boundary edge: (type, first fresh row of the edge's particles in the
// running injection, the edge's random state).
namespace boundaryTypeEntry {
inline constexpr int type = 0;
inline constexpr int firstSlot = 1;
inline constexpr int randomState = 2;
}  // namespace boundaryTypeEntry

// The data record of "particle_in": particles per second through the node string, spread
// evenly over its edges.
namespace particleIn {
inline constexpr int rate = 0;
inline constexpr int edgeCountRule = 1;  // the modification that writes the edge count
inline constexpr int edgeCount = NodeStringSizePosition;  // A's edge count + 0.1
}  // namespace particleIn

// `LagIds` of a particle row.
namespace ids {
inline constexpr int id = 0;
inline constexpr int marker = 1;
inline constexpr int cell = 2;  // -1 while no cell is assigned
}  // namespace ids
enum Marker : std::int32_t { EmptySlot = -1, Parked = 0, Active = 1 };

// `LagVelo` of a particle row.
namespace velocity {
inline constexpr int u = 0;
inline constexpr int v = 1;
inline constexpr int w = 2;      // vertical
inline constexpr int flowU = 3;  // of the particle's cell at its last locate
inline constexpr int flowV = 4;
}  // namespace velocity

// A parked particle: this id and age, lying one unit below and left of the search grid's origin.
// An empty slot, made by the row shift, holds emptyValue in its age, position and velocity and
// -1 in its ids.
inline constexpr std::int32_t parkedId = 99999999;
inline constexpr double parkedAge = 99999999.0;
inline constexpr double emptyValue = 99999999.0;

// Slots of `LagParameters` (integers).
namespace lagParameters {
inline constexpr int capacity = 0;           // "max_active_particles"
inline constexpr int injectionInterval = 1;  // "injection_interval", s
inline constexpr int locateMode = 2;         // "locate_kernel_mode"
inline constexpr int size = 5;
}  // namespace lagParameters

// Slots of `LagParticlePars` (reals).
namespace particlePars {
inline constexpr int liftFactor = 10;     // "vertical_param_a"
inline constexpr int liftExponent = 11;   // "vertical_param_b"
inline constexpr int liftThreshold = 12;  // "vertical_param_c"
inline constexpr int stopDepth = 20;      // "stop_depth_threshold"
inline constexpr int freeDepth = 21;      // "free_depth_threshold"
inline constexpr int vertical = 22;       // "enable_1DV"
inline constexpr int inertia = 24;        // "enable_2DH"
inline constexpr int diameter = 25;       // "particle_diameter"
inline constexpr int density = 26;        // "particle_density"
inline constexpr int dragCoefficient = 27;  // "particle_dcoef"
inline constexpr int randomWalk = 28;     // "particle_tcoef"
inline constexpr int size = 29;
}  // namespace particlePars

// Slots of `QtreeDefinition` (reals) and `QtreeDimensions` (integers): the search grid of
// square leaves, numbered row by row (leaf = row x columns + column).
namespace quadTreeDefinition {
inline constexpr int resolution = 0;  // side of a leaf
inline constexpr int originX = 1;
inline constexpr int originY = 2;
inline constexpr int width = 3;
inline constexpr int height = 4;
inline constexpr int size = 10;
}  // namespace quadTreeDefinition
namespace quadTreeDimensions {
inline constexpr int levels = 0;
inline constexpr int rows = 1;
inline constexpr int columns = 2;
inline constexpr int leaves = 3;
inline constexpr int leafCount = 8;
inline constexpr int size = 10;
}  // namespace quadTreeDimensions

// `ListIndex` of a leaf: where its cells start in `CellList`, and how many there are.
namespace listIndex {
inline constexpr int offset = 0;
inline constexpr int count = 1;
}  // namespace listIndex

}  // namespace particles

// ---- Transport: tracers, water temperature, suspended load, turbulence ----------------------

namespace transport {

inline constexpr int maxTracers = 5;  // scalar triples in `TrcState`, `FluxesTr`, `TrTensor`

// Tracer boundary codes: a category (1600 standard, 1700 internal, 1800 linked) plus twice the
// position of the type's keyword. Any other code leaves the edge's fluxes as they are.
enum TracerBoundaryType : std::int32_t {
  DischargeIn = 1600,          // "discharge_in": a load per length that only enters
  DischargeInWithArea = 1602,  // "discharge_in_warea": a load per flow area times the depth
  ConcentrationIn = 1604,      // "concentration_in": the inflow at the given concentrations
  ZeroGradientOut = 1606,      // "zero_gradient_out": the outflow at the cell's concentrations
  InternalOn = 1708,           // "internal_on": upwind across the edge
  InternalOff = 1710,          // "internal_off": closed
  LinkedOn = 1812,             // "linked_on"
  LinkedOff = 1814,            // "linked_off"
};

// `TrcBType` and `TemBType` of a boundary edge: (type, direction), the direction +1 where the
// edge runs along its node string, -1 against it.
namespace boundaryTypeEntry {
inline constexpr int type = 0;
inline constexpr int direction = 1;
}  // namespace boundaryTypeEntry

// Positions in the boundary data record of a tracer boundary: the five tracer values as the
// type's modification writes them (per length, per flow area, or copied).
namespace tracerBoundaryRecord {
inline constexpr int given = 0;  // the configured values "tracer1" .. "tracer5"
inline constexpr int value = 5;  // tracer k at value + k
}  // namespace tracerBoundaryRecord

// Tracer source types: "total" (140) plus the sink ("exact" 0: removes nothing when the sink
// exceeds the content, "available" 1: at most the content, "infinity" 2: all of it), and
// "concentration" (150), which imposes depth times the value.
enum TracerSourceType : std::int32_t {
  TotalExact = 140,
  TotalAvailable = 141,
  TotalInfinity = 142,
  Concentration = 150,
};

// Positions in the source data record of a tracer source.
namespace tracerSourceRecord {
inline constexpr int given = 0;  // the configured "data1" .. "data5"
inline constexpr int value = 5;  // tracer k at value + k: a total per region area, or the concentration
}  // namespace tracerSourceRecord

// Temperature boundary codes: 2000 plus twice the position of the type's keyword.
enum TemperatureBoundaryType : std::int32_t {
  PassiveIn = 2000,   // "passive_in": the water crossing the edge has the given temperature
  PassiveOut = 2002,  // "passive_out": the water crossing the edge has the cell's temperature
};

namespace temperatureBoundaryRecord {
inline constexpr int temperature = 0;  // "value"
inline constexpr int factor = 1;       // "factor"
}  // namespace temperatureBoundaryRecord

// The temperature source type: the heat exchange with the atmosphere and the bed.
enum TemperatureSourceType : std::int32_t { Meteo = 60 };

// Positions in the source data record of a "meteo" source.
namespace meteoRecord {
inline constexpr int airTemperature = 0;      // degrees Celsius
inline constexpr int windSpeed = 1;           // m/s
inline constexpr int radiation = 2;           // total incoming short-wave radiation, W/m2
inline constexpr int shadeFactor = 3;         // 0 .. 1
inline constexpr int relativeHumidity = 4;    // %
inline constexpr int bedTemperature = 5;      // degrees Celsius
inline constexpr int saturationPressure = 6;  // kPa, at the air temperature (a modification)
}  // namespace meteoRecord

// The suspended load: one grain size carried as a volume per area (`SusState`).
namespace suspended {

// Boundary codes: a category (1000 standard, 1100 internal, 1200 linked) plus twice the position
// of the type's keyword, as the tracers'. `SusBType` is (type, direction) as `TrcBType`.
enum BoundaryType : std::int32_t {
  DischargeIn = 1000,          // "discharge_in": a load per length that only enters
  DischargeInWithArea = 1002,  // "discharge_in_warea": a load per flow area times the depth
  ConcentrationIn = 1004,      // "concentration_in": the inflow at the given volume concentration
  ZeroGradientOut = 1006,      // "zero_gradient_out"
  InternalOn = 1108,
  InternalOff = 1110,
  LinkedOn = 1212,
  LinkedOff = 1214,
};

// Positions in the boundary data record of a suspended-load boundary.
namespace boundaryRecord {
inline constexpr int given = 0;  // "data1"
inline constexpr int value = 5;  // per length, per flow area, or the concentration
}  // namespace boundaryRecord

// Source types: "total" (100) plus the sink ("exact" 0, "available" 1, "infinity" 2), and
// "concentration" (110), which imposes depth times the value.
enum SourceType : std::int32_t {
  TotalExact = 100,
  TotalAvailable = 101,
  TotalInfinity = 102,
  Concentration = 110,
};

// Positions in the source data record of a suspended-load source.
namespace sourceRecord {
inline constexpr int given = 0;  // "data1": the total of the region (m3/s) or the concentration
inline constexpr int value = 1;  // a rate per area of the region (m/s), or the concentration
}  // namespace sourceRecord

// `SusloadClosures`: the closure of each process, 0 where the command file chooses none.
namespace closureSlot {
inline constexpr int settling = 0;
inline constexpr int entrainment = 1;
inline constexpr int deposition = 2;
inline constexpr int adaptation = 3;
}  // namespace closureSlot
enum class SettlingClosure : std::int32_t { VanRijn = 1, WuWang = 2, Zhang = 3 };
// 9 and 10 are reached only through the parameter value.
enum class EntrainmentClosure : std::int32_t { VanRijn = 1, ZysermanFredsoe = 2, Power = 9, Exponential = 10 };
enum class DepositionClosure : std::int32_t { AdaptedSettling = 3 };  // "DEPOSITION_RATE" given
enum class AdaptationClosure : std::int32_t { Lin = 1, Xu = 2 };

// Slots of `SusloadSediParams`, `SusloadSetVParams`, `SusloadSuspParams` and `SusloadDepoParams`.
namespace sedimentParameter {
inline constexpr int betaFactor = 0;  // "suspended_beta_factor", on the entrainment of closures 1 and 2
inline constexpr int diameter = 1;    // the first grain class's, m
}  // namespace sedimentParameter
namespace settlingParameter {
inline constexpr int shapeFactor = 0;
}  // namespace settlingParameter
namespace entrainmentParameter {
inline constexpr int criticalShields = 0;
inline constexpr int a = 1;
inline constexpr int b = 2;
inline constexpr int c = 3;
inline constexpr int d = 4;
}  // namespace entrainmentParameter
namespace depositionParameter {
inline constexpr int criticalShields = 0;
inline constexpr int n = 1;
inline constexpr int o = 2;
inline constexpr int p = 3;
inline constexpr int m = 4;
}  // namespace depositionParameter

}  // namespace suspended

// The turbulence model: k and epsilon (`TrbState`), the Reynolds terms (`ReyState`).
namespace turbulence {

// `TurbulClosure`.
enum class Closure : std::int32_t { KEpsilon = 1, AlgebraicStress = 2, MixingLength = 3, Constant = 4 };

// Slots of `TurbulParameters`; their meaning depends on the closure.
namespace parameter {
inline constexpr int cMu = 0;             // k-epsilon
inline constexpr int cEps1 = 1;
inline constexpr int cEps2 = 2;
inline constexpr int cEps3 = 3;
inline constexpr int cK = 4;              // bed production of k
inline constexpr int sigmaK = 5;
inline constexpr int sigmaEps = 6;
inline constexpr int maxProduction = 7;   // production limit, times epsilon
inline constexpr int karman = 0;          // mixing length
inline constexpr int lengthScale = 1;     // negative: 0.267 karman h
inline constexpr int viscosity = 0;       // constant
inline constexpr int maxViscosity = 9;    // every closure
inline constexpr int size = 10;
}  // namespace parameter

// Boundary codes: a category (1300 standard, 1400 internal, 1500 linked) plus twice the
// position of the type's keyword in the scalar boundary vocabulary ("k_eps_in" stands where the
// tracers have "concentration_in"). `TrbBType` is (type, direction).
enum BoundaryType : std::int32_t {
  KEpsIn = 1304,           // "k_eps_in": the inflow carries the given k and epsilon
  ZeroGradientOut = 1306,  // "zero_gradient_out"
  InternalOn = 1408,
  InternalOff = 1410,
  LinkedOn = 1512,
  LinkedOff = 1514,
};

// Positions in the boundary data record of "k_eps_in": species i at value + i.
namespace boundaryRecord {
inline constexpr int given = 0;  // "k", then "eps"
inline constexpr int value = 5;
}  // namespace boundaryRecord

// Source types: "k_eps" (120) plus the sink ("exact" 0, "available" 1, "infinity" 2); 130 holds
// the values fixed.
enum SourceType : std::int32_t {
  Exact = 120,
  Available = 121,
  Infinity = 122,
  FixedValue = 130,
};

// Positions in the source data record: species i (k, epsilon) at value + i, per second.
namespace sourceRecord {
inline constexpr int value = 0;
}  // namespace sourceRecord

}  // namespace turbulence

}  // namespace transport

}  // namespace model
