// The relation tables against the catalogue: every relation names existing entities, kernels
// reach foreign arrays through maps from their own set, output columns lie on the output's
// set, and single-kernel models need exactly what the catalogue says they need.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "ColumnFunctions.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Relations.h"

namespace model {
namespace {

// Checks the relation tables of the catalogue against its property tables, without building a
// model. The first tests settle that keys, row counts and named identifiers fit together; later
// ones follow the relations from kernel to map to set and from output to column, and rely on
// lookups with at(), which throw if a row is missing. needsOf then recomputes from the tables
// alone what a model of given kernels has to hold, and compares that with worked examples.
// Identifiers are turned into plain integers, so that sets of them can be compared and printed.
template <typename ID>
int num(ID id) {
  return static_cast<int>(id);
}

// Gives the keys of two tables with different value types a common form. Comparing these sets
// shows missing and surplus rows alike.
template <typename Table>
std::set<int> keysOf(const Table& table) {
  std::set<int> keys;
  for (const auto& row : table) keys.insert(num(row.first));
  return keys;
}

template <typename ID>
bool contains(const std::vector<ID>& list, ID id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// A missing row means an empty list, because the tables hold no rows for kernels without entries:
// Kernel2Data has 74 rows for 79 kernels. The static empty list keeps the returned reference valid
// in that case.
template <typename ID, typename Value>
const std::vector<Value>& rowOf(const std::map<ID, std::vector<Value>>& table, ID id) {
  static const std::vector<Value> none;
  const auto it = table.find(id);
  return it == table.end() ? none : it->second;
}

// Maps have a direction: one that leads from the second set to the first does not count.
bool someMapLeads(SetID from, SetID to) {
  for (const auto& row : Map2Sets()) {
    if (row.second == std::make_pair(from, to)) return true;
  }
  return false;
}

TEST(Relations, RowCountsAndKeysCoverTheCatalogue) {
  EXPECT_EQ(keysOf(Kernel2Set()), keysOf(KernelProps()));
  EXPECT_EQ(keysOf(Map2Sets()), keysOf(MapProps()));
  EXPECT_EQ(keysOf(Output2Set()), keysOf(OutputProps()));
  // FluxesMm has properties but lies on no set, so it is removed before comparing.
  std::set<int> dataButFluxesMm = keysOf(DataProps());
  dataButFluxesMm.erase(num(DataID::FluxesMm));
  EXPECT_EQ(keysOf(Data2Set()), dataButFluxesMm);

  // Pinned row counts, as pairs of actual and expected number. They catch a lost or added row even
  // where the keys are not compared, so a deliberate change to a table has to be entered here too.
  const std::pair<std::size_t, std::size_t> counts[] = {
      {Kernel2Set().size(), 79},         {Kernel2Data().size(), 74},
      {Kernel2Maps().size(), 51},        {Kernel2Parameters().size(), 63},
      {Kernel2OptionalData().size(), 15}, {Kernel2RerunData().size(), 21},
      {Kernel2Variables().size(), 0},    {Map2Sets().size(), 71},
      {Data2Set().size(), 128},          {Output2Set().size(), 61},
      {Output2DataColumns().size(), 49}, {Output2OptionalDataColumns().size(), 12},
  };
  for (const auto& count : counts) EXPECT_EQ(count.first, count.second);
}

TEST(Relations, EveryRelationNamesExistingEntities) {
  // The property table is passed in, so one check serves lists of data, maps, parameters and
  // variables. The message names the table, the kernel and the identifier.
  const auto checkKernelList = [](const auto& table, const auto& props, const char* what) {
    for (const auto& row : table) {
      EXPECT_EQ(KernelProps().count(row.first), 1u) << what << " kernel " << num(row.first);
      for (const auto id : row.second) {
        EXPECT_EQ(props.count(id), 1u) << what << " of kernel " << num(row.first) << ": " << num(id);
      }
    }
  };
  checkKernelList(Kernel2Data(), DataProps(), "Kernel2Data");
  checkKernelList(Kernel2Maps(), MapProps(), "Kernel2Maps");
  checkKernelList(Kernel2Parameters(), ParameterProps(), "Kernel2Parameters");
  checkKernelList(Kernel2OptionalData(), DataProps(), "Kernel2OptionalData");
  checkKernelList(Kernel2RerunData(), DataProps(), "Kernel2RerunData");
  checkKernelList(Kernel2Variables(), VariableProps(), "Kernel2Variables");

  for (const auto& row : Kernel2Set()) EXPECT_EQ(SetProps().count(row.second), 1u);
  for (const auto& row : Data2Set()) EXPECT_EQ(SetProps().count(row.second), 1u);
  for (const auto& row : Output2Set()) EXPECT_EQ(SetProps().count(row.second), 1u);
  std::set<std::pair<SetID, SetID>> pairs;
  for (const auto& row : Map2Sets()) {
    EXPECT_EQ(SetProps().count(row.second.first), 1u) << "map " << num(row.first);
    EXPECT_EQ(SetProps().count(row.second.second), 1u) << "map " << num(row.first);
    // insert reports false when the pair is already there, so there is at most one map for each
    // ordered pair of sets.
    EXPECT_TRUE(pairs.insert(row.second).second) << "map " << num(row.first) << " repeats a pair";
  }
  // Setup data must lie on a set, because a model that takes in the array takes in its set as
  // well.
  for (const auto id : SetupData()) EXPECT_EQ(Data2Set().count(id), 1u) << num(id);
}

TEST(Relations, KernelsReachOtherSetsThroughMapsFromTheirOwnSet) {
  for (const auto& row : Kernel2Maps()) {
    const SetID own = Kernel2Set().at(row.first);
    for (const auto map : row.second) {
      // A map must start at the set on which its kernel runs, since the kernel reaches other sets
      // from its own elements.
      EXPECT_EQ(Map2Sets().at(map).first, own) << "kernel " << num(row.first) << " map " << num(map);
    }
  }
  // Any map of the catalogue serves, not only the kernel's own ones.
  for (const auto& row : Kernel2Data()) {
    const SetID own = Kernel2Set().at(row.first);
    for (const auto data : row.second) {
      // at() throws for an array without a set, so a kernel that listed FluxesMm would fail the
      // test here.
      const SetID set = Data2Set().at(data);
      EXPECT_TRUE(set == own || someMapLeads(own, set))
          << "kernel " << num(row.first) << " reaches data " << num(data) << " on set " << num(set);
    }
  }
  // The worked example for the rule above: this kernel does not list the map from cells to edges,
  // yet the catalogue has a map from CellsAll to the set of FluxesSu, and that is enough.
  EXPECT_FALSE(contains(rowOf(Kernel2Maps(), KernelID::SusDiffTensors), MapID::CellsAll_EdgesAll));
  EXPECT_TRUE(someMapLeads(SetID::CellsAll, Data2Set().at(DataID::FluxesSu)));
}

TEST(Relations, OptionalRerunAndUnusedEntitiesComeFromKernelLists) {
  // Collected over all kernels first, because the array that one kernel names as optional may be
  // brought by another.
  std::set<int> usedData, usedMaps;
  for (const auto& row : Kernel2Data()) {
    for (const auto id : row.second) usedData.insert(num(id));
  }
  for (const auto& row : Kernel2Maps()) {
    for (const auto id : row.second) usedMaps.insert(num(id));
  }
  // An optional or re-run array has an effect only when some kernel brings it into a model.
  for (const auto* table : {&Kernel2OptionalData(), &Kernel2RerunData()}) {
    for (const auto& row : *table) {
      for (const auto id : row.second) {
        EXPECT_EQ(usedData.count(num(id)), 1u) << "kernel " << num(row.first) << " data " << num(id);
      }
    }
  }
  // The reverse view: entities that have properties but appear in no kernel's list.
  std::set<int> unusedData, unusedMaps;
  for (const auto& row : DataProps()) {
    if (!usedData.count(num(row.first))) unusedData.insert(num(row.first));
  }
  for (const auto& row : MapProps()) {
    if (!usedMaps.count(num(row.first))) unusedMaps.insert(num(row.first));
  }
  // 0, 42 and 107 are the arrays that ModelTest expects from the full-model flag alone. A kernel
  // that starts to use one of these five must be reflected here.
  EXPECT_EQ(unusedData, (std::set<int>{0, 28, 42, 54, 107}));
  EXPECT_EQ(unusedMaps, (std::set<int>{5, 30, 53, 59, 62, 65}));
}

TEST(Relations, OutputColumnsLieOnTheOutputsSet) {
  std::set<int> optional;
  for (const auto& row : Output2Set()) {
    const OutputID output = row.first;
    // Each output has its columns in exactly one of the two tables, fixed or optional. This agrees
    // with the row counts, 49 + 12 = 61 outputs.
    const int rows = static_cast<int>(Output2DataColumns().count(output) +
                                      Output2OptionalDataColumns().count(output));
    EXPECT_EQ(rows, 1) << "output " << num(output);
    if (Output2OptionalDataColumns().count(output)) optional.insert(num(output));
    // A copy, because the optional candidates are appended to it. One of the two parts is empty
    // for a valid output, so both kinds pass through the same loop.
    std::vector<DataColumn> columns = rowOf(Output2DataColumns(), output);
    const auto& candidates = rowOf(Output2OptionalDataColumns(), output);
    columns.insert(columns.end(), candidates.begin(), candidates.end());
    for (const auto& column : columns) {
      // ASSERT leaves the test here, as the lookup in the next statement would throw for an array
      // without a set.
      ASSERT_EQ(Data2Set().count(column.dataId), 1u) << "output " << num(output);
      EXPECT_EQ(Data2Set().at(column.dataId), row.second)
          << "output " << num(output) << " column " << num(column.dataId);
      EXPECT_GE(column.component, 0);
      // Components count from 0, so an array with three of them allows 0, 1 and 2.
      EXPECT_LT(column.component, DataProps().at(column.dataId).size)
          << "output " << num(output) << " column " << num(column.dataId);
    }
  }
  std::set<int> grain;
  for (const auto id : GrainOutputs()) grain.insert(num(id));
  // Optional columns and grain outputs must be the same group, so a new grain output needs its row
  // in the optional table.
  EXPECT_EQ(optional, grain);
  // Outputs that the model adds by itself need fixed columns.
  for (const auto id : AutoOutputs()) EXPECT_EQ(Output2DataColumns().count(id), 1u) << num(id);
}

TEST(Relations, FixedColumnsOrFunctionsMatchTheOutputSize) {
  for (const auto& row : Output2DataColumns()) {
    const int size = OutputProps().at(row.first).size;
    const auto functions = Output2Functions().find(row.first);
    // Without functions each column is one value; with functions each function is one, however
    // many columns it reads. flow_velocity, for example, has two functions and so needs size 2.
    // Outputs with optional columns are not visited, since their number of columns depends on the
    // model.
    const int values = functions == Output2Functions().end()
                           ? static_cast<int>(row.second.size())
                           : static_cast<int>(functions->second.size());
    EXPECT_EQ(values, size) << "output " << num(row.first);
  }
}

// What a model made of one kernel needs, following the collection rules of a model built
// without the setup data: the kernel's set, both ends of its maps, the sets of its arrays.
struct Needs {
  // Ordered sets, so an entity that is reached in several ways is counted once and the order of
  // the kernels does not matter.
  std::set<int> sets, maps, data, parameters, rerun;
};

// Works in two passes. The first gathers sets, maps, data and parameters of all kernels and only
// notes the re-run candidates; the second keeps those candidates whose array is really present.
// Deciding within the first loop would make the result depend on the order of the kernels, because
// a later one may bring the array.
Needs needsOf(const std::vector<KernelID>& kernels) {
  Needs needs;
  std::set<int> rerunCandidates;
  for (const auto kernel : kernels) {
    needs.sets.insert(num(Kernel2Set().at(kernel)));
    // Example for HydInternalFluxes: its own set is 8, and maps 13 and 14 add the sets at their
    // far ends, 4 and 1.
    for (const auto map : rowOf(Kernel2Maps(), kernel)) {
      needs.maps.insert(num(map));
      needs.sets.insert(num(Map2Sets().at(map).first));
      needs.sets.insert(num(Map2Sets().at(map).second));
    }
    for (const auto data : rowOf(Kernel2Data(), kernel)) {
      needs.data.insert(num(data));
      needs.sets.insert(num(Data2Set().at(data)));
    }
    for (const auto parameter : rowOf(Kernel2Parameters(), kernel)) {
      needs.parameters.insert(num(parameter));
    }
    for (const auto data : rowOf(Kernel2RerunData(), kernel)) rerunCandidates.insert(num(data));
  }
  for (const int data : rerunCandidates) {
    if (needs.data.count(data)) needs.rerun.insert(data);
  }
  return needs;
}

TEST(Relations, SingleKernelModelsNeedWhatTheCatalogueSays) {
  struct Case {
    std::vector<KernelID> kernels;
    Needs expected;
  };
  // The numbers are the same as in the worked examples of ModelTest for kernels 30, 44 and 5, so
  // the tables and the assembled model are held to one expectation. The fields are sets, maps,
  // data, parameters and re-run data, in this order.
  const Case cases[] = {
      {{KernelID::HydInternalFluxes}, {{1, 4, 8}, {13, 14}, {1, 4, 29, 30, 39}, {3, 5, 6}, {29}}},
      {{KernelID::Update}, {{1, 4}, {0}, {2, 4, 29, 30, 39, 40, 41}, {3, 5, 138, 246}, {}}},
      {{KernelID::InitHydFlood}, {{1}, {}, {}, {7, 11}, {}}},
  };
  for (const auto& c : cases) {
    const Needs got = needsOf(c.kernels);
    const int kernel = num(c.kernels.front());
    EXPECT_EQ(got.sets, c.expected.sets) << "kernel " << kernel;
    EXPECT_EQ(got.maps, c.expected.maps) << "kernel " << kernel;
    EXPECT_EQ(got.data, c.expected.data) << "kernel " << kernel;
    EXPECT_EQ(got.parameters, c.expected.parameters) << "kernel " << kernel;
    EXPECT_EQ(got.rerun, c.expected.rerun) << "kernel " << kernel;
  }
}

TEST(Relations, RerunEntryTakesEffectOnlyWhenAnotherKernelBringsTheArray) {
  const int turbulence = num(DataID::TrbState);
  // Named as re-run data, but no kernel in the list brings the array.
  EXPECT_EQ(needsOf({KernelID::SclInternalFluxes}).rerun.count(turbulence), 0u);
  EXPECT_EQ(needsOf({KernelID::SclInternalFluxes, KernelID::TrbDiffTensors}).rerun.count(turbulence),
            1u);
  // The array is present, but no kernel asks for it in a re-run, so the second kernel cannot cause
  // the flag by itself.
  EXPECT_EQ(needsOf({KernelID::TrbDiffTensors}).rerun.count(turbulence), 0u);
}

TEST(Relations, OptionalDataKeepsItsOrder) {
  // Compared as a vector, because the order of the list counts here. In ModelTest the assembled
  // kernel returns the same three as 31, 33 and 37.
  EXPECT_EQ(rowOf(Kernel2OptionalData(), KernelID::InitCellSclFeatures),
            (std::vector<DataID>{DataID::SusState, DataID::TrbState, DataID::TrcState}));
}

}  // namespace
}  // namespace model
