/*
 * Defines a small block tree for the parser tests: TOY holds P and L, P holds B, and B holds C.
 * Each class has two constructors. The one with a logical parent builds the definition and
 * attaches the definitions of its child blocks; the one with a logical master builds an actual
 * block and attaches none. Both call defineTags, which binds the tags to the members of the object
 * being built, so a parsed value lands in its own block. Tests rely on the names, ranges, initial
 * values and order given here, so a change shows up in their expected texts.
 */
#include "ToyVocabulary.h"

namespace KORVparse::toy {

namespace {
// Shared by the tags that take any text; what they refuse comes from their range or validator
// instead.
const RestrictedValues anyValue = initRestrictedValues(false);
}

ToyC::ToyC(InputBlock* logicalParent) : InputBlock("C", logicalParent, false, false) {
  defineTags();
}

// Defines the tags again with pointers to this object's depth; without that call the actual block
// would have no tags tied to its own member.
ToyC::ToyC(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

// A lower bound of 0, inclusive, and no upper one: -1 is refused with 'is not in range x >= 0'.
// The reasonable range is unbounded, so depth never causes a warning.
void ToyC::defineTags() {
  addLogicalTag(std::make_unique<InputTagNumber<double>>(
      "depth", "water depth", "", "0", this, false, false, anyValue, &depth,
      makeRealRange(true, true, 0.0, false, false, 0.0), "m", makeUnboundedRealRange()));
}

ToyB::ToyB(InputBlock* logicalParent) : InputBlock("B", logicalParent, false, true) {
  defineTags();
  addLogicalBlock(std::make_unique<ToyC>(this));
  // The key is given by name and must match the tag in defineTags. The other constructor names it
  // too, so definitions and actual blocks have the same key.
  addKeyTagName("id");
}

ToyB::ToyB(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
  addKeyTagName("id");
}

// id is mandatory, so a B without it fails validation. value is optional and shows that default
// and initial value are separate: the default text is 0.5, while the initial value is 0.
void ToyB::defineTags() {
  addLogicalTag(std::make_unique<InputTagNumber<int>>("id", "identifier", "", "0", this, true,
                                                      false, anyValue, &id, makeUnboundedIntRange(),
                                                      "", makeUnboundedIntRange()));
  addLogicalTag(std::make_unique<InputTagNumber<double>>(
      "value", "a value", "0.5", "0", this, false, false, anyValue, &value,
      makeUnboundedRealRange(), "", makeUnboundedRealRange()));
}

ToyP::ToyP(InputBlock* logicalParent) : InputBlock("P", logicalParent, false, false) {
  defineTags();
  addLogicalBlock(std::make_unique<ToyB>(this));
}

// No B is attached here: the definition of P already holds it.
ToyP::ToyP(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

void ToyP::defineTags() {
  // The hard range is x >= 0 and the reasonable one 0 to 100, so -1 is an error and 101 only a
  // warning. The initial value 7 differs from 0, so a test can tell a reset from a cleared member.
  addLogicalTag(
      std::make_unique<InputTagNumber<int>>("a", "a count", "", "7", this, false, false, anyValue,
                                            &a, makeIntRange(true, true, 0, false, false, 0), "",
                                            makeIntRange(true, true, 0, true, true, 100)));
  // The tag takes ownership of the validator, so each P gets a new one. It also refuses an empty
  // name.
  addLogicalTag(std::make_unique<InputTagString>("name", "a name", "", "", this, false, false,
                                                 anyValue, &name,
                                                 std::make_unique<InputTagValidatorOneWord>()));
  // No member is bound, so the value can be read only through the tag.
  addLogicalTag(std::make_unique<InputTagStringStd>(
      "mode", "velocity option", "depth", "", this, false, false,
      makeRestrictedValues(2, "volume_area", "depth"), nullptr));
  // No allowed values are passed; the boolean tag brings 'no' and 'yes' itself.
  addLogicalTag(
      std::make_unique<InputTagBoolean>("flag", "a switch", "", "no", this, false, false, &flag));
  // The reasonable range lies inside the hard one: 0.95 is accepted with a warning, 1.5 is
  // refused. The empty initial value resets the member to 0.0.
  addLogicalTag(std::make_unique<InputTagNumber<double>>(
      "real", "a fraction", "", "", this, false, false, anyValue, &real,
      makeRealRange(true, true, 0.0, true, true, 1.0), "-",
      makeRealRange(true, true, 0.1, true, true, 0.9)));
  // The initial value is taken as it stands, while input is read per mill. -100.0 marks 'no
  // slope'.
  addLogicalTag(std::make_unique<InputTagSlope>("slope", "bed slope", "", "-100.0", this, false,
                                                false, anyValue, &slope, makeUnboundedRealRange(),
                                                "per mill"));
  // Two members of the same kind are bound, the place first and the region second; swapping them
  // would still compile. 'river.CS12' gives region 'river' and position 'CS12'.
  addLogicalTag(std::make_unique<InputTagPosition>("position", "monitored place", "", "", this,
                                                   false, &position, &region, nullptr));
  addLogicalTag(std::make_unique<InputTagFile>("file", "connections", "", "", this, false, false,
                                               anyValue, &file, "Data files (*.dat *.txt)",
                                               nullptr));
  // Fills two members from one value: the name as written and the rows read from the file.
  addLogicalTag(std::make_unique<InputTagSeriesFile>(
      "series", "hydrograph", "", "", this, false, false, anyValue, &seriesName, &series, nullptr));
}

ToyL::ToyL(InputBlock* logicalParent) : InputBlock("L", logicalParent, false, false) {
  defineTags();
}

ToyL::ToyL(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

namespace {

// Builds an optional or mandatory length in metres for the conditional tags below, which take
// ownership of it. The name serves as description too, and a reset gives 0 whatever the default
// is. member must outlive the tag; here it is a field of the parent block.
std::unique_ptr<InputTag> realTag(const char* name, const char* defaultValue, bool mandatory,
                                  InputBlock* parent, double* member) {
  return std::make_unique<InputTagNumber<double>>(name, name, defaultValue, "0", parent, mandatory,
                                                  false, anyValue, member, makeUnboundedRealRange(),
                                                  "m", makeUnboundedRealRange());
}

// The text counterpart: optional, unrestricted and without a validator.
std::unique_ptr<InputTag> textTag(const char* name, InputBlock* parent, std::string* member) {
  return std::make_unique<InputTagString>(name, name, "", "", parent, false, false, anyValue,
                                          member, nullptr);
}

using RealLists = InputTagMultiple<InputTagList<double>, std::vector<double>>;
using IntLists = InputTagMultiple<InputTagList<int>, std::vector<int>>;

}  // namespace

void ToyL::defineTags() {
  // The conditions below refer to this tag and its values by their text, so a renamed tag or value
  // must be changed there as well.
  addLogicalTag(std::make_unique<InputTagString>("type", "structure", "", "", this, false, false,
                                                 makeRestrictedValues(3, "weir", "gate", "pump"),
                                                 &type, nullptr));
  // The condition lists weir and gate, so a pump is the one type left out.
  addLogicalTag(std::make_unique<InputTagCondUsedIf>(realTag("width", "2", false, this, &width),
                                                     "type", makeStringVector(2, "weir", "gate"),
                                                     true));
  // The inner tag is marked mandatory, while the wrapper ties that to the type weir.
  addLogicalTag(std::make_unique<InputTagCondRequiredIf>(realTag("height", "", true, this, &height),
                                                         "type", "weir", true));
  // The exclusion is stated on this side only: crest names its partner, and crest_file below is a
  // plain optional tag.
  addLogicalTag(std::make_unique<InputTagCondExclusive>(realTag("crest", "", true, this, &crest),
                                                        "crest_file"));
  addLogicalTag(textTag("crest_file", this, &crestFile));
  // Conditions can be nested: the inner wrapper ties opening to the type weir, the outer one sets
  // it against opening_file. Each wrapper owns the tag inside it.
  addLogicalTag(std::make_unique<InputTagCondExclusive>(
      std::make_unique<InputTagCondUsedIf>(realTag("opening", "1", false, this, &opening), "type",
                                           "weir", true),
      "opening_file"));
  addLogicalTag(textTag("opening_file", this, &openingFile));
  addLogicalTag(std::make_unique<InputTagList<std::string>>(
      "names", "output kinds", "", "", this, false, false, &names, "",
      makeStringVector(3, "time", "max", "min"), "",
      std::make_unique<WhiteSpaceListParser<std::string>>(0)));
  // The one list in this block given a comma parser; the other list parsers passed here split at
  // white space.
  addLogicalTag(std::make_unique<InputTagList<double>>(
      "values", "values", "", "", this, false, false, &values, "", std::vector<std::string>{}, "m",
      std::make_unique<CommaListParser<double>>(0, 0)));
  // The parser gets 2 to match the 'two counts' of the description, where the other white space
  // lists pass 0.
  addLogicalTag(std::make_unique<InputTagList<int>>(
      "counts", "two counts", "", "", this, false, false, &counts, "", std::vector<std::string>{},
      "", std::make_unique<WhiteSpaceListParser<int>>(2)));
  addLogicalTag(std::make_unique<InputTagListOfList<double>>("pairs", "pairs", "", "", this, false,
                                                             false, &pairs, "", "m"));
  addLogicalTag(std::make_unique<InputTagListOfList<int>>("int_pairs", "pairs", "", "", this, false,
                                                          false, &intPairs, "", ""));
  addLogicalTag(std::make_unique<InputTagNodeCoordList>("nodes", "cross section", "", "", this,
                                                        false, false, &nodes, "", "m"));
  addLogicalTag(std::make_unique<RealLists>(
      "hydrograph", "hydrograph", "", "", this, false, &hydrographs,
      std::make_unique<WhiteSpaceListParser<double>>(0), "", std::vector<std::string>{}, "m3/s"));
  addLogicalTag(std::make_unique<IntLists>("steps", "steps", "", "", this, false, &steps,
                                           std::make_unique<WhiteSpaceListParser<int>>(0), "",
                                           std::vector<std::string>{}, ""));
  addLogicalTag(std::make_unique<InputTagList<int>>(
      "plain", "plain", "", "", this, false, true, &plain, "", std::vector<std::string>{}, "",
      std::make_unique<WhiteSpaceListParser<int>>(0)));
  // The map ties each input text to its enumerator, so a further value needs an entry here before
  // it can be read.
  addLogicalTag(std::make_unique<InputTagEnum<MonitorVarType>>(
      "kind", "monitored variable", "", "", this, false, false,
      std::map<std::string, MonitorVarType>{{"wse", MonitorVarType::wse}, {"Q", MonitorVarType::Q}},
      &kind));
  addLogicalTag(std::make_unique<InputTagEnum<RootValueType>>(
      "root_value_type", "root value", "", "", this, false, false,
      std::map<std::string, RootValueType>{
          {"fixed_value", RootValueType::fixed_value},
          {"time_series", RootValueType::time_series},
          {"discharge_series", RootValueType::discharge_series},
          {"discharge_time_table", RootValueType::discharge_time_table}},
      &rootValue));
  addLogicalTag(std::make_unique<InputTagTaggedList<double>>(
      "coefficients", "PID coefficients", "", "", this, false, true, &coefficients,
      std::make_unique<WhiteSpaceListParser<double>>(0), ""));
  addLogicalTag(std::make_unique<InputTagSpecialOutputValueList>(
      "output", "output values", "", "", this, false, false, &output, "",
      makeStringVector(3, "depth", "wse", "velocity")));
}

// The root has no logical parent. It attaches P and L, whose constructors attach the blocks below
// them, so creating a ToyRoot builds the whole definition tree.
ToyRoot::ToyRoot() : InputBlock("TOY", nullptr, true, false) {
  defineTags();
  addLogicalBlock(std::make_unique<ToyP>(this));
  addLogicalBlock(std::make_unique<ToyL>(this));
}

ToyRoot::ToyRoot(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

}  // namespace KORVparse::toy
