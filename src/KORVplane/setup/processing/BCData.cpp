// Boundary conditions: the checks of every boundary block of the command file, the list of the
// accepted boundaries ("bc_names", whose positions number the boundaries everywhere), their
// types and node strings ("bc_info") and one composed data row per boundary ("bc_data") that
// tells the simulation where each of its values comes from.
#include "DataComposition.h"

#include "ContentCatalogue.h"
#include "IContent.h"
#include "KORVcommon/setup/parser/DataParser.h"
#include "KORVcommon/setup/parser/DataRow.h"
#include "KorvException.h"
#include "Utilities.h"
#include "dataio/ICommandFileReader.h"
#include "model/ModelContracts.h"

#include <iostream>
#include <map>

namespace setup {

namespace {

// The friction block that requireFriction checks for the boundary types whose kernels read
// friction.
const std::string frictionPath = "SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/FRICTION";

using model::EdgeModification;
namespace hyd = model::hydraulics;
namespace mor = model::morphology;

// Records of the data row of every boundary type ("bc_info" [0]; a LINKED type is its id + 1),
// in the order of the positions that ModelContracts.h names for the kernels.
const std::map<std::int32_t, std::vector<CompositionStep>>& boundaryCompositions() {
  using namespace model::hydraulics;
  // Row positions of the three weir values, passed to the modification as its arguments. Both weir
  // compositions below must keep their values in this order, because they share the list.
  static const std::vector<std::int32_t> weirLaw = {weir::crest, weir::coefficient, weir::heightFactor};
  // The constant weir has only two values of its own; the third, with default 0, keeps the
  // three-value layout of the dynamic weir, so that weirLaw fits both.
  static const std::vector<CompositionStep> weirConstant = {
      valueOrSeries("weir_elevation"), withDefault("poleni_factor", 0.75), withDefault("dummy", 0.0),
      modification(EdgeModification::WeirOutflowRate, weirLaw)};
  static const std::vector<CompositionStep> weirDynamic = {
      valueOrSeries("weir_elevation"), withDefault("poleni_a", 0.611), withDefault("poleni_b", 0.075),
      modification(EdgeModification::WeirOutflowRate, weirLaw)};
  // Bed load: the discharge and its fractions, or the factor of the node string's capacity,
  // then the rule that turns the discharge or capacity into a rate per the boundary's weight.
  static const auto sedimentograph = [](EdgeModification perWeight) {
    return std::vector<CompositionStep>{valueOrSeries("sediment_discharge"), fractions(),
                                        modification(perWeight, {mor::sedimentograph::discharge})};
  };
  // The modification gets no positions here, in contrast to the sedimentograph, which names the
  // discharge it converts.
  static const auto capacity = [](EdgeModification perWeight) {
    return std::vector<CompositionStep>{value("boundary_factor"), modification(perWeight, {})};
  };
  // The steps are taken by value, so extending a weir composition for its linked form leaves the
  // shared original unchanged.
  static const auto with = [](std::vector<CompositionStep> steps, std::initializer_list<CompositionStep> more) {
    steps.insert(steps.end(), more);
    return steps;
  };
  // The order of the steps in an entry is part of its meaning: modifications and kernels address
  // the values by position, so a new or moved step shifts the ones after it. An empty list is a
  // valid entry for a type that needs no data, while a type without an entry ends the setup in
  // boundaryData. Entry 1304 shows the filling: k, eps and three padding values make the five that
  // CopyFive takes.
  static const std::map<std::int32_t, std::vector<CompositionStep>> table = {
      {UniformIn,
       {valueOrSeries("discharge"), value("slope"), modification(EdgeModification::PerLengthA, {uniformIn::discharge})}},
      {FroudeIn,
       {valueOrSeries("discharge"), value("froude_number"),
        modification(EdgeModification::PerLengthA, {uniformIn::discharge})}},
      {UniformOut, {value("slope")}},
      {WeirOutConstant, weirConstant},
      {WeirOutDynamic, weirDynamic},
      {HqRelationOut,
       {series("hqrelation_file"), modification(EdgeModification::PerFlowAreaA, {hqRelation::discharge})}},
      {ZeroGradientOut, {}},
      {ZHydrograph, {valueOrSeries("wse"), flag("inflowPossible")}},
      {ZqHydrograph, {valueOrSeries("spec_discharge"), valueOrSeries("wse")}},
      {HqRelationInternal,
       {series("hqrelation_file"), modification(EdgeModification::PerFlowAreaA, {hqRelation::discharge}),
        downstreamValue()}},
      {DynamicWallInternal,
       {withDefault("collapse_time", 1e12), modification(EdgeModification::TimeSwitch, {dynamicWall::collapseTime})}},
      {WallInternal, {}},
      {ZqHydrographInternal,
       {valueOrSeries("spec_discharge"), valueOrSeries("wse"), value("input_duration"),
        modification(EdgeModification::TimeSwitch, {zqHydrograph::inputDuration})}},
      {WeirLinkedConstantOut,
       with(weirConstant, {modification(EdgeModification::FlowAreaAPerLengthB, {}), downstreamValue()})},
      {WeirLinkedDynamicOut,
       with(weirDynamic, {modification(EdgeModification::FlowAreaAPerLengthB, {}), downstreamValue()})},
      {HqRelationLinkedOut,
       {series("hqrelation_file"), modification(EdgeModification::PerFlowAreaA, {hqRelation::discharge}),
        modification(EdgeModification::PerLengthB, {hqRelation::discharge}), downstreamValue()}},
      {TwoWayHqRelationLinkedOut,
       {series("hqrelation_file"), series("hqrelation2_file"), value("wse_up"), value("time_lag"), value("wse_down"),
        modification(EdgeModification::DelayedSwitchPerFlowArea,
                     {twoWayHqRelation::discharge, twoWayHqRelation::switchedDischarge, twoWayHqRelation::switchLevel,
                      twoWayHqRelation::switchDelay, twoWayHqRelation::resetLevel}),
        modification(EdgeModification::FlowAreaAPerLengthB, {}), downstreamValue()}},
      {ZHydrographLinkedOut,
       {valueOrSeries("wse_up"), modification(EdgeModification::DischargeAPerLengthB, {}), downstreamValue()}},
      {mor::EquilibriumIn, {value("reference_bed_elevation"), fractions()}},
      {mor::EquilibriumOut, {value("reference_bed_elevation")}},
      {mor::Sedimentograph, sedimentograph(EdgeModification::SedimentPerLengthA)},
      {mor::SedimentographWettedArea, sedimentograph(EdgeModification::SedimentPerFlowAreaA)},
      {mor::SedimentographConveyance, sedimentograph(EdgeModification::SedimentPerConveyanceA)},
      {mor::TransportCapacity, capacity(EdgeModification::CapacityClassesPerLengthA)},
      {mor::TransportCapacityWettedArea, capacity(EdgeModification::CapacityClassesPerFlowAreaA)},
      {mor::TransportCapacityConveyance, capacity(EdgeModification::CapacityClassesPerConveyanceA)},
      {mor::EquilibriumInternal, {value("reference_bed_elevation")}},
      {mor::DynamicWallInternal,
       {withDefault("collapse_time", 1e12),
        modification(EdgeModification::TimeSwitch, {mor::dynamicWall::collapseTime})}},
      {mor::WallInternal, {}},
      {mor::EquilibriumLinkedUpstream,
       {value("reference_bed_elevation"), modification(EdgeModification::SedimentClassesPerLengthA, {})}},
      {1000, {valueOrSeries("data1"), columns("data"), modification(EdgeModification::TracersPerLengthA, {0})}},
      {1002, {valueOrSeries("data1"), columns("data"), modification(EdgeModification::TracersPerFlowAreaA, {0})}},
      {1004, {valueOrSeries("data1"), columns("data"), modification(EdgeModification::CopyFive, {0})}},
      {1006, {}},
      {1108, {}},
      {1110, {}},
      {1304,
       {valueOrSeries("k"), valueOrSeries("eps"), withDefault("padding", 0.0), withDefault("padding", 0.0),
        withDefault("padding", 0.0), modification(EdgeModification::CopyFive, {0})}},
      {1306, {}},
      {1408, {}},
      {1410, {}},
      {1600, {valueOrSeries("tracer1"), columns("tracer"), modification(EdgeModification::TracersPerLengthA, {0})}},
      {1602, {valueOrSeries("tracer1"), columns("tracer"), modification(EdgeModification::TracersPerFlowAreaA, {0})}},
      {1604, {valueOrSeries("tracer1"), columns("tracer"), modification(EdgeModification::CopyFive, {0})}},
      {1606, {}},
      {1708, {}},
      {1710, {}},
      {1900, {valueOrSeries("data", "rate_file"), modification(EdgeModification::CopyWithEdgeCount, {0})}},
      {2000, {valueOrSeries("value"), withDefault("factor", 1.0)}},
      {2002, {}},
  };
  return table;
}

// Boundary types whose kernels read the friction coefficients of the cells.
// (the bed-load types per conveyance).
bool needsFriction(std::int32_t type) {
  // Compared with the id as the parser returns it, before boundaryInfo adds 1 for LINKED
  // boundaries.
  return type == hyd::UniformIn || type == hyd::UniformOut || type == mor::SedimentographConveyance ||
         type == mor::TransportCapacityConveyance;
}

// The tags that a boundary's kernel divides by or takes the root of, by type and linked inflow type.
std::vector<std::string> positiveTags(std::int32_t type, std::int32_t downstreamType) {
  // A downstream type of -1, for boundaries without a linked inflow type, adds no tag. One
  // boundary can need both tags, one through its own type and the other through its linked inflow
  // type.
  std::vector<std::string> tags;
  if (type == hyd::UniformIn || type == hyd::UniformOut || downstreamType == hyd::NormalDepth) tags.push_back("slope");
  if (type == hyd::FroudeIn || downstreamType == hyd::FroudeDepth) tags.push_back("froude_number");
  return tags;
}

// elementInVector returns the position, or a negative number if the text is not in the list.
bool contains(const std::vector<std::string>& list, const std::string& text) { return elementInVector(list, text) >= 0; }

// Only prints; the caller must clear the valid flag and stop. The identifier is still empty when
// the block has no name, since it is built from the name.
void reportInvalid(const std::string& identifier, const std::vector<std::string>& errors) {
  std::cerr << " -> non-valid boundary definition:" << std::endl << " -> " << identifier << std::endl;
  for (const std::string& error : errors) std::cerr << " -> " << error << std::endl;
}

// Checks every boundary block (both passes); in the writing pass stores their identifiers.
void boundaryNames(ProcessContent content, ProcessReader reader, bool& valid, const bool& write) {
  // These lists span all modules, so a boundary name must be unique in the whole command file and
  // not just within its module.
  std::vector<std::string> accepted, acceptedNames, usedStrings;
  // The nesting of module, kind and block index fixes the order of the accepted boundaries and
  // with it their numbers. Changing it would renumber the boundaries for all data that refers to
  // them by position.
  for (const ModuleVocabulary& module : moduleVocabulary()) {
    if (module.boundaryPath.empty()) continue;
    // Starts empty for each module: a node string may carry one hydraulic and one morphology
    // boundary, but not two of the same module.
    std::vector<std::string> moduleStrings;
    for (const std::string& kind : boundaryKinds()) {
      const std::string path = module.boundaryPath + kind;
      const std::int32_t count = reader->getArraySize(path);
      for (std::int32_t i = 0; i < count; ++i) {
        std::vector<std::string> errors;
        std::string identifier;
        const std::string name = reader->getString(path, i, "name", std::string());
        std::string stringName, downstreamName;
        // Without a name no identifier can be formed, and without that no parser, so the other
        // tags of the block are not looked at.
        if (name.empty()) {
          errors.push_back("mandatory tag <name> not defined");
        } else {
          // Must have the form that BoundaryParser takes apart, for example
          // hydraulics/STANDARD[0]/in. The same text is stored later, and the other two functions
          // find the block again through it.
          identifier = module.name + "/" + reader->indexedPath(kind, i, name);
          const BoundaryParser parser(reader, identifier);
          stringName = parser.getString("string_name", "");
          downstreamName = parser.getString("string_name_downstream", "");
          const std::string type = parser.getString("type", "");
          if (stringName.empty()) errors.push_back("mandatory tag <string_name> not defined");
          if (type.empty()) errors.push_back("mandatory tag <type> not defined");
          // Compares with the blocks accepted so far, so of two blocks with the same name the
          // later one is reported.
          if (contains(acceptedNames, name)) errors.push_back("not unique name");
          if (contains(moduleStrings, stringName)) errors.push_back("multiple BC defined on ns <" + stringName + ">");
          if (!parser.isValidBoundaryType(type)) errors.push_back("non valid boundary type <" + type + ">");
          // Only a LINKED boundary must name a second node string, and that one must be as free
          // within the module as the first.
          if (kind == "LINKED") {
            if (downstreamName.empty()) {
              errors.push_back("missing tag <string_name_downstream>");
            } else if (contains(moduleStrings, downstreamName)) {
              errors.push_back("multiple BC defined on ns <" + downstreamName + ">");
            }
          }
          // Asked only when the tags are fine one by one, so that an unknown type is not reported
          // twice. It catches a known type under a kind that does not allow it, such as
          // "uniform_in" in the LINKED list, where the parser gives -1.
          if (errors.empty() && parser.getType() < 0) errors.push_back("non valid combination of tags");
          // The tags to check depend on the type id, which means nothing after an earlier error;
          // the empty list then skips the loop.
          for (const std::string& tag : errors.empty() ? positiveTags(parser.getType(), parser.getDownstreamType())
                                                       : std::vector<std::string>()) {
            // fillerValue stands for an absent tag, which is no error at this point; the composer
            // reports a missing tag when it writes the row. The negated comparison also refuses
            // NaN, which x <= 0.0 would let through.
            const double x = parser.getReal(tag, fillerValue);
            if (x != fillerValue && !(x > 0.0)) errors.push_back("tag <" + tag + "> must be positive");
          }
        }
        // All errors of one block are printed together, but the first faulty block ends the whole
        // check, so later blocks are examined only after this one has been corrected.
        if (!errors.empty()) {
          reportInvalid(identifier, errors);
          valid = false;
          return;
        }
        accepted.push_back(identifier);
        acceptedNames.push_back(name);
        // Collected without repeats, as boundaries of several modules may share a node string and
        // each needs only one lookup below.
        if (!contains(usedStrings, stringName)) usedStrings.push_back(stringName);
        if (!downstreamName.empty() && !contains(usedStrings, downstreamName)) usedStrings.push_back(downstreamName);
        moduleStrings.push_back(stringName);
        if (!downstreamName.empty()) moduleStrings.push_back(downstreamName);
      }
    }
  }
  // The first pass ends here with only the valid flag as its result; the declared node strings are
  // fetched from the parent content in the writing pass alone.
  if (!write) return;

  const std::vector<std::string> nodeStrings = content->getParent(model::NodeStringNames)->getStrings();
  for (const std::string& used : usedStrings) {
    // boundaryInfo relies on this check: it stores the positions of these node strings without
    // testing them for a negative result.
    if (elementInVector(nodeStrings, used) < 0)
      korv::fail("The node string <" + used + "> of a boundary is not declared in GEOMETRY/STRINGDEF.");
  }
  // The position in this list is the boundary number that boundaryInfo and boundaryData use for
  // their items as well.
  content->allocate(static_cast<std::uint32_t>(accepted.size()));
  for (std::uint32_t b = 0; b < accepted.size(); ++b) {
    content->setString(b, accepted[b]);
    std::cout << " -> found a boundary condition: " << content->getString(b) << std::endl;
  }
}

// The friction block must exist and give positive coefficients.
void requireFriction(api::ICommandFileReader* reader, const std::string& identifier) {
  if (!reader->existAll({frictionPath}))
    korv::fail("Boundary type of <" + identifier + "> requires friction to be activated.");
  // Absent coefficients are read as 0 and so fail the test below. The default coefficient is
  // therefore required even if regions set their own.
  std::vector<double> coefficients = {reader->getDouble(frictionPath + "/default_friction", 0.0)};
  const std::int32_t regions = reader->getArraySize(frictionPath + "/regions");
  for (std::int32_t r = 0; r < regions; ++r) {
    coefficients.push_back(reader->getDouble(frictionPath + "/regions", r, "friction", 0.0));
  }
  for (const double coefficient : coefficients) {
    // Written as a negation so that NaN is refused too.
    if (!(coefficient > 0.0))
      korv::fail("Boundary type of <" + identifier + "> requires positive friction coefficients.");
  }
}

// [type (LINKED: id + 1), node string, downstream node string (else the node string again),
// linked inflow type].
void boundaryInfo(ProcessContent content, ProcessReader reader, bool&, const bool& write) {
  if (!write) return;
  // The names must have been stored before, because this function reads the accepted boundaries
  // from them and does not walk the blocks again.
  api::IContent* names = content->getParent(model::BoundaryNames);
  const std::vector<std::string> nodeStrings = content->getParent(model::NodeStringNames)->getStrings();
  content->allocate(names->getLength());
  for (std::uint32_t b = 0; b < names->getLength(); ++b) {
    // The stored identifier holds module, kind and index, which is all the parser needs to find
    // the block again.
    const BoundaryParser parser(reader, names->getString(b));
    // Friction is demanded only if a boundary depends on it; a model without such boundaries may
    // leave the friction block out.
    if (needsFriction(parser.getType())) requireFriction(reader, names->getString(b));
    const std::int32_t string = elementInVector(nodeStrings, parser.getString("string_name", ""));
    const bool linked = parser.getKind() == "LINKED";
    // Valid LINKED ids such as 326 and 334 are even, so adding 1 keeps them apart from the ids as
    // parsed: 326 is stored as 327. The composition table is searched with this stored value.
    content->setInteger(b, model::boundaryInfo::type, linked ? parser.getType() + 1 : parser.getType());
    content->setInteger(b, model::boundaryInfo::nodeString, string);
    // A boundary with one node string gets the same position in both fields, so a reader of the
    // table finds a valid position there for every kind.
    content->setInteger(b, model::boundaryInfo::downstreamNodeString,
                        linked ? elementInVector(nodeStrings, parser.getString("string_name_downstream", "")) : string);
    // Is -1 for a boundary without a linked inflow type.
    content->setInteger(b, model::boundaryInfo::depthRule, parser.getDownstreamType());
  }
}

void boundaryData(ProcessContent content, ProcessReader reader, bool&, const bool& write) {
  if (!write) return;
  // Both parents must be complete before this runs: the names give the blocks, the info gives the
  // final type and the linked inflow type, and all three share the boundary number b.
  api::IContent* names = content->getParent(model::BoundaryNames);
  api::IContent* info = content->getParent(model::BoundaryInfo);
  CompositionContext context;
  // A series record holds the position of a file in this list and not its name, so the order must
  // stay the one in which the simulation knows the series.
  context.seriesFiles = content->getParent(model::SeriesFiles)->getStrings();
  context.grainCount = content->getParent(model::GrainCount)->getInteger();
  content->allocate(names->getLength());
  for (std::uint32_t b = 0; b < names->getLength(); ++b) {
    // Taken from the stored info and not from the parser, because the table keys include the 1
    // added for LINKED boundaries.
    const std::int32_t type = info->getInteger(b, model::boundaryInfo::type);
    const auto composition = boundaryCompositions().find(type);
    // A type can be valid in the vocabulary and still have no composition; the setup then stops
    // here with the type id in the message.
    if (composition == boundaryCompositions().end()) {
      korv::fail("no implementation of boundary type <" + std::to_string(type) + ">");
    }
    // The mixtures are fetched only for compositions that write grain fractions, so a model
    // without such boundaries needs none.
    if (needsMixtures(composition->second)) readMixtures(content, context);
    // Set anew for each boundary before composeRow, since the context is shared by all of them and
    // would otherwise carry the inflow type of the boundary before.
    context.downstreamType = info->getInteger(b, model::boundaryInfo::depthRule);
    const BoundaryParser parser(reader, names->getString(b));
    DataComposer composer(parser);
    // The composer writes straight into the content's memory for boundary b. The size passed is
    // the row's capacity, which lets the composer refuse records that do not fit.
    composer.setRow(content->editRealItem(b), content->getSize());
    composeRow(composer, composition->second, context);
  }
}

// Ties each function to the content that it fills; the contents each function asks for as parents
// show which of them has to come first.
ContentCatalogue boundaryFunctions() {
  ContentCatalogue part;
  part.processFunctions = {{model::BoundaryNames, boundaryNames}, {model::BoundaryInfo, boundaryInfo}, {model::BoundaryData, boundaryData}};
  return part;
}

// Constructed during static initialization, so the functions are registered without a call from
// elsewhere in this code.
const ContentRegistration registration("boundary conditions", boundaryFunctions);

}  // namespace

}  // namespace setup
