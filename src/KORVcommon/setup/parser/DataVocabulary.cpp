/*
 * Holds the tables that translate the words of source and boundary blocks into numeric ids, with
 * one entry per module. An entry gives the module's name, its command-file paths, the values of
 * its words and the sets of ids that are accepted. The parsers add up word values (source type +
 * sink, or boundary kind + 2 x type) and accept the sum only if the matching set holds it. A new
 * word therefore needs both a value and its resulting ids in the set. The tables are built once,
 * on first use, and then shared read-only.
 */
#include "KORVcommon/setup/parser/DataVocabulary.h"

#include "model/ModelContracts.h"

namespace setup {

namespace {

namespace hyd = model::hydraulics;

// Paths built from this end in "/"; for boundaries the kind is appended directly, as in
// "BOUNDARY/" + "LINKED".
const std::string plane = "SETUP/KORVHPC/KORVPLANE_2D/";

// These values are added to a source type's value, so type values of one module must lie at least
// 3 apart to keep the sums distinct.
const std::map<std::string, std::int32_t> sinksWithoutConcentration = {
    {"exact", 0}, {"available", 1}, {"infinity", 2}};
// "concentration" has the same value as "exact", so the two sinks lead to the same id.
const std::map<std::string, std::int32_t> sinksWithConcentration = {
    {"exact", 0}, {"available", 1}, {"infinity", 2}, {"concentration", 0}};
// Shared by tracers and suspended. The values are doubled before the kind is added: "internal_on"
// 4 with the tracers kind "INTERNAL" 1700 gives 1708.
const std::map<std::string, std::int32_t> scalarBoundaryTypes = {
    {"discharge_in", 0}, {"discharge_in_warea", 1}, {"concentration_in", 2}, {"zero_gradient_out", 3},
    {"internal_on", 4},  {"internal_off", 5},       {"linked_on", 6},        {"linked_off", 7}};

std::map<std::string, std::int32_t> kindValues(std::int32_t standard, std::int32_t internal, std::int32_t linked) {
  return {{"STANDARD", standard}, {"INTERNAL", internal}, {"LINKED", linked}};
}

std::vector<ModuleVocabulary> makeVocabulary() {
  // One entry for each Family value from 0 to 7. Parsers index this vector by the enum, so an
  // entry moved or left out would give a module the tables of another.
  std::vector<ModuleVocabulary> modules(8);

  // The accepted ids come from the model's constants, so these must equal the sums formed from the
  // words: "STANDARD" 100 with "weir_out_constant" 3 gives 106, which is accepted only if one of
  // the constants has that value. Each of the linked types 13 to 17 has two constants, In and Out,
  // while types 0 to 12 have one each.
  modules[0] = {"hydraulics",
                plane + "HYDRAULICS/SOURCE/",
                plane + "HYDRAULICS/BOUNDARY/",
                {{"total", 10}, {"distributed", 20}},
                sinksWithoutConcentration,
                {hyd::TotalExact, hyd::TotalAvailable, hyd::TotalInfinity, hyd::DistributedExact,
                 hyd::DistributedAvailable, hyd::DistributedInfinity},
                kindValues(100, 200, 300),
                {{"uniform_in", 0},
                 {"froude_in", 1},
                 {"uniform_out", 2},
                 {"weir_out_constant", 3},
                 {"weir_out_dynamic", 4},
                 {"hqrelation_out", 5},
                 {"zero_gradient_out", 6},
                 {"zhydrograph", 7},
                 {"zqhydrograph", 8},
                 {"hqrelation_internal", 9},
                 {"dynamic_wall_internal", 10},
                 {"wall_internal", 11},
                 {"zqhydrograph_internal", 12},
                 {"weir_linked_constant", 13},
                 {"weir_linked_dynamic", 14},
                 {"hqrelation_linked", 15},
                 {"2way_hqrelation_linked", 16},
                 {"zhydrograph_linked", 17}},
                {hyd::UniformIn,
                 hyd::FroudeIn,
                 hyd::UniformOut,
                 hyd::WeirOutConstant,
                 hyd::WeirOutDynamic,
                 hyd::HqRelationOut,
                 hyd::ZeroGradientOut,
                 hyd::ZHydrograph,
                 hyd::ZqHydrograph,
                 hyd::HqRelationInternal,
                 hyd::DynamicWallInternal,
                 hyd::WallInternal,
                 hyd::ZqHydrographInternal,
                 hyd::WeirLinkedConstantIn,
                 hyd::WeirLinkedConstantOut,
                 hyd::WeirLinkedDynamicIn,
                 hyd::WeirLinkedDynamicOut,
                 hyd::HqRelationLinkedIn,
                 hyd::HqRelationLinkedOut,
                 hyd::TwoWayHqRelationLinkedIn,
                 hyd::TwoWayHqRelationLinkedOut,
                 hyd::ZHydrographLinkedIn,
                 hyd::ZHydrographLinkedOut}};

  // The boundary set ties each type to one kind: "wall_internal" 10 gives 520 with "INTERNAL" but
  // 420 with "STANDARD", which is rejected. "equilibrium_linked" 11 gives 622; the odd 623 is
  // listed too, although sums of these even kind values and doubled types never reach it.
  modules[1] = {"morphology",
                plane + "MORPHOLOGY/BEDLOAD/SOURCE/",
                plane + "MORPHOLOGY/BEDLOAD/BOUNDARY/",
                {{"total", 30}},
                sinksWithoutConcentration,
                {30, 31, 32},
                kindValues(400, 500, 600),
                {{"equilibrium_in", 0},
                 {"equilibrium_out", 1},
                 {"sedimentograph", 2},
                 {"sedimentograph_warea", 3},
                 {"sedimentograph_conveyance", 4},
                 {"transport_capacity", 5},
                 {"transport_capacity_warea", 6},
                 {"transport_capacity_conveyance", 7},
                 {"equilibrium_internal", 8},
                 {"dynamic_wall_internal", 9},
                 {"wall_internal", 10},
                 {"equilibrium_linked", 11}},
                {400, 402, 404, 406, 408, 410, 412, 414, 516, 518, 520, 622, 623}};

  // Type "concentration" is valid only with a sink of value 0, since 150 is listed but 151 and 152
  // are not.
  modules[2] = {"tracers",
                plane + "TRACERS/SOURCE/",
                plane + "TRACERS/BOUNDARY/",
                {{"total", 140}, {"concentration", 150}},
                sinksWithConcentration,
                {140, 141, 142, 150},
                kindValues(1600, 1700, 1800),
                scalarBoundaryTypes,
                {1600, 1602, 1604, 1606, 1708, 1710, 1812, 1814}};

  // Has the same words and structure as tracers, with its own id ranges: "total" with "infinity"
  // gives 102, and "STANDARD" with "zero_gradient_out" gives 1006.
  modules[3] = {"suspended",
                plane + "MORPHOLOGY/SUSLOAD/SOURCE/",
                plane + "MORPHOLOGY/SUSLOAD/BOUNDARY/",
                {{"total", 100}, {"concentration", 110}},
                sinksWithConcentration,
                {100, 101, 102, 110},
                kindValues(1000, 1100, 1200),
                scalarBoundaryTypes,
                {1000, 1002, 1004, 1006, 1108, 1110, 1212, 1214}};

  // "k_eps" with its three sinks reaches 120 to 122. No pair of words gives 130, but as a listed
  // id it still makes getFamily return Turbulence. The boundary type "undefined" is a known word
  // whose sums, such as 1300, are not listed, so it ends as type -1.
  modules[4] = {"turbulence",
                plane + "HYDRAULICS/TURBULENCE/SOURCE/",
                plane + "HYDRAULICS/TURBULENCE/BOUNDARY/",
                {{"k_eps", 120}},
                sinksWithoutConcentration,
                {120, 121, 122, 130},
                kindValues(1300, 1400, 1500),
                {{"undefined", 0},
                 {"k_eps_in", 2},
                 {"zero_gradient_out", 3},
                 {"internal_on", 4},
                 {"internal_off", 5},
                 {"linked_on", 6},
                 {"linked_off", 7}},
                {1304, 1306, 1408, 1410, 1512, 1514}};

  // Although three kinds have values, only "STANDARD" leads to listed ids: 2000 for "passive_in"
  // and 2002 for "passive_out". "INTERNAL" with "passive_in" gives 2100 and so type -1.
  modules[5] = {"temperature",
                plane + "TEMPERATURE/SOURCE/",
                plane + "TEMPERATURE/BOUNDARY/",
                {{"meteo", 60}},
                {{"exact", 0}},
                {60},
                kindValues(2000, 2100, 2200),
                {{"passive_in", 0}, {"passive_out", 1}},
                {2000, 2002}};

  // With only a name, the module is recognised by tokenize, but both parse methods then fail on
  // its empty paths. The entry also keeps lagrangian at position 7.
  modules[6].name = "vegetation";

  // The source path stays empty, so a source block of this module ends the setup in
  // SourceParser::parse.
  modules[7].name = "lagrangian";
  modules[7].boundaryPath = plane + "LAGRANGIAN/BOUNDARY/";
  // The values 2000 and 2100 also occur among the temperature kinds. Boundary ids are looked up in
  // the set of their own module, so an id has to be read together with its family.
  modules[7].kinds = kindValues(1900, 2000, 2100);
  modules[7].boundaryTypes = {{"particle_in", 0}, {"particle_out", 1}};
  modules[7].validBoundaryIds = {1900, 1901};
  return modules;
}

}  // namespace

const std::vector<ModuleVocabulary>& moduleVocabulary() {
  // Built on the first call and kept until the program ends, so references into it stay valid. The
  // first call must not come from a static initialiser in another source file, because the
  // constants above might not be constructed yet.
  static const std::vector<ModuleVocabulary> modules = makeVocabulary();
  return modules;
}

const std::vector<std::string>& boundaryKinds() {
  // The spelling must match the keys in kindValues and the array names in the command file, since
  // the kind is both looked up and appended to the path.
  static const std::vector<std::string> kinds = {"STANDARD", "INTERNAL", "LINKED"};
  return kinds;
}

const std::map<std::string, std::int32_t>& downstreamTypes() {
  // Read only for hydraulic boundaries; a word not listed here leaves the downstream type at -1
  // without ending the setup.
  static const std::map<std::string, std::int32_t> types = {
      {"uniform", hyd::NormalDepth},
      {"froude", hyd::FroudeDepth},
      {"froude_downstream", hyd::OwnDepth},
      {"no_momentum", hyd::PressureOnly}};
  return types;
}

}  // namespace setup
