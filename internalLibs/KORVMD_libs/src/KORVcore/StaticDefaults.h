// Process-wide constant texts that the multi-domain engine and the worker frame share.
//
// The location of the model definition in a run file, the two name sets with which the engine
// turns a JSON model into its command tree, and the initial values of command-file tags: the
// text a tag holds (and writes into the block member bound to it) until the command file sets
// it. Most initial values are recognisable placeholders ("unspecified_file.txt") or numbers out
// of range ("-100.0"), so that a block can tell an unset tag from a set one. Where a value also
// serves as a member's reset value, the block's reset parses or copies the same text.
//
// The constants are defined inline here, so every unit that includes this header sees them
// built before its own static objects; nothing writes them after construction.
#pragma once

#include <string>
#include <unordered_set>

namespace Korvella::defaults {

// Model definition in a run file: dataset modelDefinitionGroup + "/" + modelDefinitionDataset
// holds the model's JSON text; the simulation configuration would lie beside it.
inline const std::string modelDefinitionGroup = ".config";
inline const std::string modelDefinitionDataset = "model";
inline const std::string simulationConfigurationDataset = "simulation";

// Blocks that may appear several times in one parent: a JSON array under one of these names
// becomes one sub-block per element. Names compare bytewise (case matters).
inline const std::unordered_set<std::string> jsonBlockNames = {
    "KORVCHAIN_1D",     "KORVPLANE_2D",       "KORVSUB",         "KORV_EXTERN",
    "BOUNDARY",         "CONTROLLER",         "COUPLING",        "COUPLING_LATERAL",
    "DIRECTION",        "EXTERNAL_SOURCE",    "INNER_BOUNDARY",  "LAYER",
    "MANIPULATED_VARIABLE", "MIXTURE",        "MONITORED_VARIABLE", "SOIL_DEF",
    "SPECIAL_OUTPUT",   "STRINGDEF",          "ZONE"};

// Tags that take one value per element of a JSON array.
inline const std::unordered_set<std::string> jsonListTagNames = {"coefficients", "multiFile"};

// Divisor in the standard deviation of a grain mixture: the sum over the grain classes of the
// class fraction times (ln(d_i / d_m) / ln 2) squared.
inline constexpr double ln2 = 0.693147180559945309417232121458176568;

// Date printed in the engine's start banner.
inline const std::string engineDate = "October-2025";

// 1D river chain (KORVCHAIN_1D).
namespace chain1d {
// HYDRAULICS > BOUNDARY
inline const std::string boundaryName = "unnamed";
inline const std::string boundaryType = "unknown_boundary_type";
inline const std::string boundaryString = "unknown_boundary_string";
inline const std::string boundaryFile = "unspecified_file.txt";  // also "gate_level_file"
inline const std::string boundaryPrecision = "0.0001";
inline const std::string boundaryMaxMomentumFlux = "10000.0";
inline const std::string boundaryWidthFile = "unspecified_widthfile.txt";
inline const std::string boundaryWeirLevelFile = "unspecified_levelfile.txt";
inline const std::string boundaryWeirBottomLevel = "0.0";
inline const std::string boundaryContractionFactor = "-100.0";  // documented default "0.62"
// HYDRAULICS > INNER_BOUNDARY
inline const std::string innerBoundaryGateType = "no_gate_type";
inline const std::string innerBoundaryWeirMy = "-100000.0";  // also "gate_my"; default "0.65"
inline const std::string innerBoundaryA = "0.6559";          // "a1" and "a2"
inline const std::string innerBoundaryB = "-0.1084";         // "b1" and "b2"
// HYDRAULICS > INITIAL
inline const std::string initialFile = "unspecified_initial_condition_file";
// HYDRAULICS > SOURCE > EXTERNAL_SOURCE
inline const std::string externalSourceCrossSection = "unspecified_cross_section";
inline const std::string externalSourceMomentumSink = "unspecified_momentum_sink";
inline const std::string externalSourceType = "unspecified_type_of_external_source";
// OUTPUT and OUTPUT > SPECIAL_OUTPUT
inline const std::string outputTimeStep = "100.0";
inline const std::string specialOutputType = "monitor";
inline const std::string specialOutputVariable = "depth";
inline const std::string specialOutputFlag = "false";
// MORPHOLOGY > BEDLOAD
inline const std::string bedloadVelocityArea = "general";
inline const std::string bedloadFormula = "unsepcified_trsp";
inline const std::string bedloadHidingExponent = "-1E10";  // marks the tag as not set
// MORPHOLOGY > SOURCE > EXTERNAL_SOURCE
inline const std::string morphologySourceCrossSection = "undefinedCrossSection";
inline const std::string morphologySourceFile = "NoFile.txt";
// MORPHOLOGY > SUSPENDED_LOAD > INITIAL
inline const std::string suspendedInitialMixture = "noMixtureDefinedYet";
}  // namespace chain1d

// MORPHOLOGY > BEDMATERIAL > SOIL_DEF (and its LAYER), shared by the 1D and 2D models.
namespace bedMaterial {
inline const std::string soilName = "undefinedName";
inline const std::string layerMixture = "undefinedMixture";
inline const std::string layerBottomElevation = "1000000.0";
}  // namespace bedMaterial

// The BOUNDARY blocks of bed load and suspended load, shared by the 1D and 2D models.
namespace morphologyBoundary {
inline const std::string type = "NoType";
inline const std::string string = "NoBoundary";
inline const std::string file = "NoBoundaryFile.txt";
inline const std::string mixture = "NoMixtureDefined";
}  // namespace morphologyBoundary

// 2D plane (KORVPLANE_2D).
namespace plane2d {
// GEOMETRY and GEOMETRY > STRINGDEF
inline const std::string geometryType = "undefined";
inline const std::string geometryFile = "undefined.xxx";
inline const std::string stringName = "NoStringNameSpecified";
// HYDRAULICS > PARAMETER
inline const std::string riemannSolver = "exact";
inline const std::string dynamicDepthSolverPrecision = "1e-6";
// HYDRAULICS > BOUNDARY; the name, file and slope texts mark the tags as not given
inline const std::string unspecifiedName = "unspecified_name";  // also EXTERNAL_SOURCE
inline const std::string boundaryType = "UndefinedBoundaryType";
inline const std::string boundaryStringName = "UnnamedBoundary";
inline const std::string boundaryFile = "UnspecifiedBoundaryFile";
inline const std::string boundarySlope = "-100.0";
inline const std::string boundaryWeightingType = "conveyance";
inline const std::string boundaryWseCalcMethod = "average";
inline const std::string boundaryConveyanceType = "tables";
// HYDRAULICS > INNER_BOUNDARY
inline const std::string innerBoundaryType = "notype";
inline const std::string innerBoundaryStringName = "unspecified_stringname";  // 1 and 2
inline const std::string innerBoundaryFile = "unspecified_file";
// HYDRAULICS > INITIAL, TURBULENCE_MODEL, SOURCE > EXTERNAL_SOURCE
inline const std::string initialFile = "UnspecifiedInitialFile";
inline const std::string turbulenceBoundaryGradient = "zerogradient";
inline const std::string externalSourceType = "undefinedType";
inline const std::string externalSourceFile = "UnspecifiedSourceFile";
// TIMESTEP
inline const std::string cycleStepFile = "UnspecifiedHydroStepFile";
inline const std::string minimumTimeStep = "0.001";
// MORPHOLOGY > PARAMETER
inline const std::string morphologyControlVolumeInitial = "soildef";
inline const std::string morphologyDensity = "2650.0";
// MORPHOLOGY > BEDMATERIAL
inline const std::string soilAssignmentType = "index_table";
inline const std::string fixedBedFile = "UnnamedFixedBedFile";
inline const std::string retentionAirEntryPressureHead = "-0.001";
// MORPHOLOGY > SOURCE > EXTERNAL_SOURCE
// The file and mixture texts mark the tags as not given.
inline const std::string morphologySourceFile = "UnspecifiedSedimentSourceFile";
inline const std::string morphologySourceMixture = "undefinedMixture";
// MORPHOLOGY > SUSPENDED_LOAD > INITIAL and PARAMETER
inline const std::string suspendedInitialFile = "NoInitialFile.txt";
inline const std::string suspendedScheme = "upwind";
inline const std::string suspendedConcentrationType = "vanrijn";
inline const std::string suspendedLocalSlopeCorrection = "local_slope_vanrijn";
inline const std::string suspendedShearStressDepositionConc = "reference";
inline const std::string suspendedFactorM = "0.00001";
inline const std::string suspendedTk = "0.0018";
}  // namespace plane2d

// Subsurface (KORVSUB).
namespace subsurface {
inline const std::string parameterType = "theta";
inline const std::string initialType = "saturation";
inline const std::string initialFile = "restart_sub.sim";
inline const std::string boundaryFace = "north";
inline const std::string boundaryType = "seepage";
// BOUNDARY's validation compares the file tag with this text to see whether a file was given.
inline const std::string boundaryFile = "UnspecifiedBoundaryFile";
inline const std::string zoneMesh = "undefined_upper";
inline const std::string zoneMeshDirection = "above";
inline const std::string zoneName = "unidentified";
inline const std::string zoneType = "unknown";
inline const std::string soilZone = "whole_lattice";
// Reset value of the coordinates of a cut plane or cut line; a coordinate not greater than
// this counts as not given.
inline const std::string specialOutputCoordinate = "-1E32";
}  // namespace subsurface

// External sub-domain (KORV_EXTERN).
namespace external {
inline const std::string boundaryName = "unspecified_name";
inline const std::string boundaryType = "UndefinedBoundaryType";
}  // namespace external

}  // namespace Korvella::defaults
