// Integrity of the model catalogue: every identifier has its record and help text, names and
// sizes keep the rules of their kind, the parameters tile the slot storage, and the flag
// lists and aggregate kernel lists refer only to catalogued entities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"

namespace model {
namespace {

// Checks the catalogue tables against each other and against fixed counts, without building any
// entity. checkKind() applies one KindRules record to a kind's property and help tables, and
// further tests cover name clashes, parameter slots, flag lists and the kernel lists of
// aggregates. This helper turns an identifier into its integer for comparisons and failure
// messages. Several checks walk the tables in iteration order and need that order to be ascending
// by identifier. A deliberate change to the catalogue, such as a new kernel, also needs its count
// changed here.
template <typename ID>
std::int32_t number(ID id) {
  return static_cast<std::int32_t>(id);
}

// What every record of one kind must satisfy.
struct KindRules {
  std::size_t rows;
  bool dense;                         // identifiers 0 .. rows-1
  std::set<std::int32_t> sizes;       // empty: any size of at least 1
  std::set<std::int32_t> types;
  // Must match the whole name, as regex_match is used and not a search; "[A-Za-z]{8}" therefore
  // refuses a name of nine letters.
  std::string namePattern;
};

// Walks the property table and looks up each help text by identifier. Together with the equal row
// counts this proves that both tables hold the same identifiers, so no second walk over the help
// table is needed.
template <typename ID>
void checkKind(const char* kind, const PropsTable<ID>& props, const DescriptionTable<ID>& help,
               const KindRules& rules) {
  SCOPED_TRACE(kind);
  // A failed ASSERT leaves this function but not the calling test, so the remaining kinds are
  // still checked.
  ASSERT_EQ(props.size(), rules.rows);
  ASSERT_EQ(help.size(), rules.rows);
  const std::regex pattern(rules.namePattern);
  std::int32_t expected = 0;
  for (const auto& [id, record] : props) {
    SCOPED_TRACE(number(id));
    if (rules.dense) {
      // For dense kinds the identifier must equal its position, so a gap shows up at the first row
      // after it. Parameters are not dense, because their identifiers are slot numbers and a
      // vector parameter skips several.
      EXPECT_EQ(number(id), expected++);
    }
    // Must stop here on failure, since at() on the next line would throw for an identifier without
    // help text.
    ASSERT_EQ(help.count(id), 1u);
    EXPECT_FALSE(help.at(id).empty());
    EXPECT_TRUE(std::regex_match(record.name, pattern)) << record.name;
    if (rules.sizes.empty())
      EXPECT_GE(record.size, 1);
    else
      EXPECT_EQ(rules.sizes.count(record.size), 1u) << record.size;
    EXPECT_EQ(rules.types.count(record.type), 1u) << record.type;
  }
}

// A multiset keeps repeated names, which both the uniqueness check and the lookups by count depend
// on.
template <typename ID>
std::multiset<std::string> namesOf(const PropsTable<ID>& props) {
  std::multiset<std::string> names;
  for (const auto& [id, record] : props) names.insert(record.name);
  return names;
}

// Copying the names into a set drops repeats, so the two sizes agree only when no name occurs
// twice.
template <typename ID>
void expectUniqueNames(const char* kind, const PropsTable<ID>& props) {
  const auto names = namesOf(props);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << kind;
}

// The initialiser lists follow the field order of KindRules: row count, dense, sizes, types, name
// pattern. The variable kind has zero rows, so its loop never runs and its empty sets and pattern
// are never applied.
TEST(Catalogue, EveryKindHasRecordsAndHelpTextsForExactlyItsIdentifiers) {
  checkKind("aggregate", AggregateProps(), AggregateDescription(),
            {40, true, {0}, {KR_NODATA}, "[a-z0-9_]+"});
  checkKind("kernel", KernelProps(), KernelDescription(),
            {79, true, {3}, {KR_DOUBLE}, "[A-Za-z0-9]{6,24}"});
  checkKind("set", SetProps(), SetDescription(), {36, true, {1}, {KR_INTEGER}, "[A-Za-z]{8}"});
  checkKind("data", DataProps(), DataDescription(),
            {129, true, {}, {KR_INTEGER, KR_DOUBLE, KR_STRING}, "[A-Za-z0-9]{6,9}"});
  checkKind("map", MapProps(), MapDescription(), {71, true, {1, 2, 3, 200}, {KR_INTEGER}, "[A-Za-z]{8}"});
  checkKind("parameter", ParameterProps(), ParameterDescription(),
            {99, false, {1, 2, 4, 5, 10, 29}, {KR_INTEGER, KR_DOUBLE}, "[A-Za-z0-9]{5,20}"});
  checkKind("variable", VariableProps(), VariableDescription(), {0, true, {}, {}, ""});
  checkKind("output", OutputProps(), OutputDescription(),
            {61, true, {1, 2, 7, 10, 20}, {KR_INTEGER, KR_DOUBLE}, "[a-z0-9_]{4,22}"});
}

TEST(Catalogue, NamesAreUniqueWhereTheyNameOneEntity) {
  expectUniqueNames("aggregate", AggregateProps());
  expectUniqueNames("kernel", KernelProps());
  expectUniqueNames("set", SetProps());
  expectUniqueNames("parameter", ParameterProps());
  expectUniqueNames("output", OutputProps());

  // Data and maps repeat names across sets, but never take a set's or each other's name
  // where that would make two paths in one group collide.
  const auto setNames = namesOf(SetProps());
  // An entity's path is its set's name followed by its own, and a map is stored beside the data of
  // its start set. A data item named like a map could thus claim the same path, as with map
  // "CellsAll/EdgesAll".
  for (const auto& [id, record] : DataProps()) EXPECT_EQ(setNames.count(record.name), 0u) << record.name;
  const auto mapNames = namesOf(MapProps());
  for (const auto& [id, record] : DataProps()) EXPECT_EQ(mapNames.count(record.name), 0u) << record.name;
}

TEST(Catalogue, DataNamesHaveEightCharactersExceptTheListedOnes) {
  const std::set<std::string> shorterOrLonger = {"ListIndex", "LagTest", "LagPosi", "LagVelo",
                                                 "LagAttr",   "LagAge",  "LagIds"};
  for (const auto& [id, record] : DataProps()) {
    if (shorterOrLonger.count(record.name) == 0) {
      EXPECT_EQ(record.name.size(), 8u) << record.name;
    }
  }
}

// A parameter's identifier is its first slot and its size the number of slots it fills. Parameter
// 33 has size 10, so it covers slots 33 to 42 and the next identifier must be 43. That is why 34
// and 42 appear below among the slots without a row.
TEST(Catalogue, ParametersTileTheSlotStorageWithoutGapOrOverlap) {
  std::int32_t nextSlot = 0;
  std::int32_t intSlots = 0;
  std::int32_t realSlots = 0;
  for (const auto& [id, record] : ParameterProps()) {
    EXPECT_EQ(number(id), nextSlot) << record.name;
    // Continues from the identifier found, not from the expected one, so a single gap or overlap
    // is reported once and does not repeat for the rows behind it.
    nextSlot = number(id) + record.size;
    (record.type == KR_INTEGER ? intSlots : realSlots) += record.size;
  }
  // The last parameter must end exactly at the dimension. Integer and real slots add up to 47 +
  // 200 = 247.
  EXPECT_EQ(nextSlot, ParameterDimension);
  EXPECT_EQ(intSlots, 47);
  EXPECT_EQ(realSlots, 200);

  // Inner slots of vector parameters have no row of their own, nor has the slot past the end.
  for (std::int32_t inner : {25, 34, 42, 217, 244, ParameterDimension})
    EXPECT_EQ(ParameterProps().count(ParameterID{inner}), 0u) << inner;
}

TEST(Catalogue, DataTypeNames) {
  const struct {
    std::int32_t type;
    const char* name;
  } cases[] = {{KR_NODATA, ""}, {KR_INTEGER, "int"}, {KR_DOUBLE, "double"}, {3, ""},
               {KR_STRING, "string"}, {KR_MESH, ""}, {-1, ""}};
  for (const auto& c : cases) EXPECT_EQ(dataTypeName(c.type), c.name) << c.type;
}

// Checks that a list names catalogued identifiers and holds none twice; the list name is printed
// so a failure can be traced.
template <typename ID>
void expectAllCatalogued(const char* list, const std::vector<ID>& members, const PropsTable<ID>& props) {
  for (ID id : members) EXPECT_EQ(props.count(id), 1u) << list << " " << number(id);
  EXPECT_EQ(std::set<ID>(members.begin(), members.end()).size(), members.size()) << list;
}

TEST(Catalogue, FlagListsReferToCataloguedEntitiesOnly) {
  expectAllCatalogued("DerivedData", DerivedData(), DataProps());
  expectAllCatalogued("SetupData", SetupData(), DataProps());
  expectAllCatalogued("DerivedParameters", DerivedParameters(), ParameterProps());
  expectAllCatalogued("AutoOutputs", AutoOutputs(), OutputProps());
  expectAllCatalogued("GrainOutputs", GrainOutputs(), OutputProps());
  expectAllCatalogued("LagrangianOutputs", LagrangianOutputs(), OutputProps());
  EXPECT_TRUE(SetupParameters().empty());
  EXPECT_TRUE(DerivedVariables().empty());

  EXPECT_EQ(DerivedData().size(), 54u);
  // Vector comparison includes order, so rearranging these identifiers fails even if the members
  // stay the same.
  EXPECT_EQ(SetupData(), (std::vector<DataID>{DataID{42}, DataID{0}, DataID{107}}));
  EXPECT_EQ(DerivedParameters(),
            (std::vector<ParameterID>{ParameterID{6}, ParameterID{10}, ParameterID{14}, ParameterID{15}}));
  EXPECT_EQ(AutoOutputs(), std::vector<OutputID>{OutputID{54}});
  EXPECT_EQ(GrainOutputs().size(), 12u);
  EXPECT_EQ(LagrangianOutputs().size(), 6u);
}

// Keeps the derived and setup lists apart. Items 94 and 0 carry the same name but only 0 is setup
// data, so a lookup by name would flag both.
TEST(Catalogue, DerivedDataIsNumericAndNeverSetupData) {
  for (DataID id : DerivedData()) {
    EXPECT_TRUE(DataProps().at(id).type == KR_INTEGER || DataProps().at(id).type == KR_DOUBLE) << number(id);
    EXPECT_EQ(std::count(SetupData().begin(), SetupData().end(), id), 0) << number(id);
  }
  // Membership is by identifier: the cell centroids share the node coordinates' name.
  EXPECT_EQ(DataProps().at(DataID{94}).name, DataProps().at(DataID{0}).name);
  EXPECT_EQ(std::count(SetupData().begin(), SetupData().end(), DataID{94}), 0);
}

TEST(Catalogue, DerivedParametersAreReals) {
  for (ParameterID id : DerivedParameters()) EXPECT_EQ(ParameterProps().at(id).type, KR_DOUBLE);
}

// Kernels of a model composed from aggregates: the sorted union of their lists.
std::vector<std::int32_t> kernelsOf(std::initializer_list<std::int32_t> aggregates) {
  // The set both sorts the kernels and merges those shared by several aggregates, so the order of
  // the arguments has no effect on the result.
  std::set<std::int32_t> kernels;
  for (std::int32_t aggregate : aggregates)
    for (KernelID kernel : Aggregate2Kernels().at(AggregateID{aggregate})) kernels.insert(number(kernel));
  return {kernels.begin(), kernels.end()};
}

TEST(Aggregates, EveryAggregateListsDistinctCataloguedKernels) {
  // Equal sizes, together with the check below that each key is catalogued, mean that no aggregate
  // lacks a kernel list.
  ASSERT_EQ(Aggregate2Kernels().size(), AggregateProps().size());
  for (const auto& [aggregate, kernels] : Aggregate2Kernels()) {
    SCOPED_TRACE(number(aggregate));
    EXPECT_EQ(AggregateProps().count(aggregate), 1u);
    EXPECT_FALSE(kernels.empty());
    EXPECT_EQ(std::set<KernelID>(kernels.begin(), kernels.end()).size(), kernels.size());
    for (KernelID kernel : kernels) EXPECT_EQ(KernelProps().count(kernel), 1u) << number(kernel);
  }
}

TEST(Aggregates, ComposedModelsHoldTheUnionOfTheirKernelsOnce) {
  const struct {
    std::initializer_list<std::int32_t> aggregates;
    std::vector<std::int32_t> kernels;
  } cases[] = {
      {{0, 1}, {0, 1, 10, 13, 26, 27, 30, 37, 38, 44}},
      {{2, 3, 5}, {3, 7, 8, 9, 12, 29, 31, 32, 47, 57, 58}},
      {{20, 24}, {37, 38, 39, 40, 41, 42, 49}},
  };
  for (const auto& c : cases) EXPECT_EQ(kernelsOf(c.aggregates), c.kernels);
}

// Kernel 59 has a catalogue record, as the kernel identifiers run from 0 to 78, but it must not
// appear in an aggregate's list.
TEST(Aggregates, NoAggregateYieldsTheSuspendedFixedBedKernel) {
  for (const auto& [aggregate, kernels] : Aggregate2Kernels())
    EXPECT_EQ(std::count(kernels.begin(), kernels.end(), KernelID{59}), 0) << number(aggregate);
}

TEST(Aggregates, NamesEndInAggrExceptTheLocalBedSlope) {
  for (const auto& [aggregate, record] : AggregateProps()) {
    // The length test comes first because size() - 5 would wrap around for a shorter name and make
    // compare() throw.
    const bool endsInAggr = record.name.size() > 5 && record.name.compare(record.name.size() - 5, 5, "_aggr") == 0;
    // Works in both directions: aggregate 21 must lack the ending, and the others must have it.
    EXPECT_EQ(endsInAggr, number(aggregate) != 21) << record.name;
  }
  EXPECT_EQ(AggregateProps().at(AggregateID{21}).name, "mor_local_bed_slope");
}

TEST(Aggregates, HelpTextsOpenAsTheBasisOrAsUsed) {
  const std::set<std::int32_t> basis = {0, 1, 2, 3, 4, 5, 34, 38};
  for (const auto& [aggregate, help] : AggregateDescription()) {
    const std::string opening = basis.count(number(aggregate)) ? "This Aggregate is the basis" : "This Aggregate is used";
    // rfind() with position 0 can match only at the start, so it serves as a prefix test.
    EXPECT_EQ(help.rfind(opening, 0), 0u) << number(aggregate) << ": " << help;
  }
}

}  // namespace
}  // namespace model
