// Model assembly: the worked examples of single-kernel and aggregate models, the re-run flags,
// outputs by name and the get-or-create operations.
#include <gtest/gtest.h>

#include "Model.h"
#include "ModelTestSupport.h"

namespace model {
namespace {

// Builds models from kernel or aggregate lists and compares the identifiers they hold with worked
// examples. The parameterised suite checks everything a one-kernel model collects; the other tests
// look at one rule each, such as list order, re-run flags, named outputs or creation on demand. A
// model is constructed from its list and a flag for the mesh description, then assembled, and only
// then are outputs defined or entities looked up by identifier. Expected identifiers are written
// as plain numbers and cast to the type in question, which keeps the lists short.
template <typename Id>
std::vector<Id> ids(std::initializer_list<int> values) {
  std::vector<Id> out;
  for (int v : values) out.push_back(static_cast<Id>(v));
  return out;
}

// One worked example: the kernel number and the identifiers its model must hold. The lists are
// compared as vectors, so they must be in the ascending order the model returns, without repeats.
struct KernelModelCase {
  int kernel;
  std::vector<SetID> sets;
  std::vector<MapID> maps;
  std::vector<DataID> data;
  std::vector<ParameterID> parameters;
  std::vector<DataID> rerunData;
};

// gtest finds this overload through the namespace of the argument. Without it a failing case would
// be printed as raw bytes.
void PrintTo(const KernelModelCase& c, std::ostream* os) { *os << "kernel " << c.kernel; }

class SingleKernelModel : public testing::TestWithParam<KernelModelCase> {};

TEST_P(SingleKernelModel, HoldsWhatItsKernelNeeds) {
  const KernelModelCase& c = GetParam();
  // With false the mesh description stays out, so everything found below comes from the kernel
  // itself.
  Model model(std::vector<KernelID>{static_cast<KernelID>(c.kernel)}, false);
  model.assemble();
  EXPECT_EQ(model.getSetIds(), c.sets);
  EXPECT_EQ(model.getMapIds(), c.maps);
  EXPECT_EQ(model.getDataIds(), c.data);
  EXPECT_EQ(model.getPars(), c.parameters);
  // A model built from kernels has no aggregates, and here it has no outputs either, since none
  // were requested.
  EXPECT_TRUE(model.getOutputIds().empty());
  EXPECT_TRUE(model.getAggregateIds().empty());
  EXPECT_EQ(rerunDataIds(model), c.rerunData);
}

// The lambda names the cases k30, k44 and k5. gtest needs these names to be unique and free of
// special characters, so a kernel can appear only once in this list.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, SingleKernelModel,
    testing::Values(
        // HydInternalFluxes on EdgesSWE reaches CellsAll and EdgesAll through maps 14 and 13.
        KernelModelCase{30, ids<SetID>({1, 4, 8}), ids<MapID>({13, 14}), ids<DataID>({1, 4, 29, 30, 39}),
                        ids<ParameterID>({3, 5, 6}), ids<DataID>({29})},
        KernelModelCase{44, ids<SetID>({1, 4}), ids<MapID>({0}), ids<DataID>({2, 4, 29, 30, 39, 40, 41}),
                        ids<ParameterID>({3, 5, 138, 246}), {}},
        // InitHydFlood has no data and no maps.
        KernelModelCase{5, ids<SetID>({1}), {}, {}, ids<ParameterID>({7, 11}), {}}),
    [](const testing::TestParamInfo<KernelModelCase>& info) { return "k" + std::to_string(info.param.kernel); });

TEST(Model, AggregatesKeepTheirOrderKernelsAreSortedOnce) {
  // The kernels of both aggregates are merged into one ascending list, regardless of which
  // aggregate brought them.
  Model model(ids<AggregateID>({0, 1}), false);
  EXPECT_EQ(model.getKernelIds(), ids<KernelID>({0, 1, 10, 13, 26, 27, 30, 37, 38, 44}));
  // Aggregates, by contrast, keep the order in which they were given: 3 stays before 1.
  Model reversed(ids<AggregateID>({3, 1}), false);
  EXPECT_EQ(reversed.getAggregateIds(), ids<AggregateID>({3, 1}));
  // The kernels of both aggregates end up in one list in which no identifier appears twice.
  Model overlapping(ids<AggregateID>({20, 24}), false);
  EXPECT_EQ(overlapping.getKernelIds(), ids<KernelID>({37, 38, 39, 40, 41, 42, 49}));
}

TEST(Model, KernelListIsKeptAsGiven) {
  // A kernel list given directly is neither sorted nor freed of repeats, unlike one derived from
  // aggregates. Assembly has to cope with kernel 44 appearing twice.
  Model model(ids<KernelID>({44, 30, 44}), false);
  EXPECT_EQ(model.getKernelIds(), ids<KernelID>({44, 30, 44}));
  model.assemble();
  EXPECT_EQ(model.getKernel(KernelID::Update)->getSet()->getId(), SetID::CellsAll);
}

TEST(Model, FullFlagAddsTheMeshDescription) {
  // Kernel 5 brings no data and only set 1, so data 0, 42 and 107 and sets 0 and 18 can come only
  // from the flag.
  Model model(ids<KernelID>({5}), true);
  EXPECT_EQ(model.getDataIds(), ids<DataID>({0, 42, 107}));
  EXPECT_EQ(model.getSetIds(), ids<SetID>({0, 1, 18}));
}

TEST(Model, UnknownAggregatesAndKernelsAreRefused) {
  // The constructor itself refuses the identifier; no assemble() is needed. Only the start of the
  // message is searched for, because a source line number follows it.
  EXPECT_NE(test::failureReport([] { Model(ids<AggregateID>({40}), false); })
                .find(" -> aggregate <40> not defined, in file: model/Model on line "),
            std::string::npos);
  EXPECT_NE(test::failureReport([] { Model(ids<KernelID>({79}), false); }).find(" -> kernel <79> not defined"),
            std::string::npos);
}

TEST(Model, RerunFlagNeedsTheArrayFromSomeKernel) {
  // SclInternalFluxes lists TrbState (33) as re-run data; TrbDiffTensors brings the array.
  Model withoutArray(ids<KernelID>({31}), false);
  withoutArray.assemble();
  const std::vector<DataID> data = withoutArray.getDataIds();
  // Naming an array as re-run data does not bring it into the model: data 33 is absent, although
  // kernel 31 lists it.
  EXPECT_EQ(std::find(data.begin(), data.end(), static_cast<DataID>(33)), data.end());
  Model both(ids<KernelID>({8, 31}), false);
  both.assemble();
  // Kernel 8 supplies the array and kernel 31 the re-run mark, so the flag needs both of them.
  EXPECT_TRUE(both.getData(static_cast<DataID>(33))->isRerunData());
  Model onlyDiffusion(ids<KernelID>({8}), false);
  onlyDiffusion.assemble();
  // The array alone is not enough. Without kernel 31 nothing marks it for a re-run.
  EXPECT_FALSE(onlyDiffusion.getData(static_cast<DataID>(33))->isRerunData());
}

TEST(Model, KernelsGetTheirOptionalData) {
  Model model(ids<KernelID>({3}), false);
  model.assemble();
  // All three identifiers are handed to the kernel, although it is the only kernel in this model.
  EXPECT_EQ(model.getKernel(KernelID::InitCellSclFeatures)->getOptionalData(), ids<DataID>({31, 33, 37}));
}

TEST(Model, FloodTrackingIsAddedByTheModelNeverByName) {
  Model model(ids<AggregateID>({0, 10}), false);
  model.assemble();
  // No outputs were requested, so this one was added during the setup of the model.
  EXPECT_EQ(model.getOutputIds(), std::vector<OutputID>{OutputID::flood_tracking});
  EXPECT_TRUE(model.getOutput(OutputID::flood_tracking)->isAutoOutput());
  // Even though the output is present, asking for it by name is refused like an unknown name.
  EXPECT_NE(test::failureReport([&model] { model.defineOutputs({"flood_tracking"}); })
                .find(" -> output <flood_tracking> cannot be defined within this model setup, valid are:\n"),
            std::string::npos);
}

TEST(Model, DefinesRequestedOutputsWithTheirColumns) {
  Model model(ids<AggregateID>({0}), false);
  model.assemble();
  model.defineOutputs({"water_depth", "flow_velocity"});
  EXPECT_EQ(model.getOutputIds(), (std::vector<OutputID>{OutputID::water_depth, OutputID::flow_velocity}));
  api::IOutput* velocity = model.getOutput(OutputID::flow_velocity);
  // These are the arrays behind the columns, each listed once, not the columns themselves. The
  // number of functions is counted separately and gives the two values of the velocity.
  EXPECT_EQ(velocity->getColumnDataIds(), ids<DataID>({29, 30}));
  EXPECT_EQ(velocity->getNrDataFunctions(), 2);
}

TEST(Model, RefusedOutputListsTheValidNamesInIdentifierOrder) {
  Model model(ids<KernelID>({44}), false);
  model.assemble();
  // Defined in a call of its own, to show that later calls add to the outputs and do not replace
  // them.
  model.defineOutputs({"water_surface"});
  // Names are handled one after the other: "bottom_elevation" is accepted before "theta" fails.
  // The list of valid names still includes outputs that are already defined, such as
  // water_surface, and closes with an empty entry.
  const std::string report = test::failureReport([&model] { model.defineOutputs({"bottom_elevation", "theta"}); });
  EXPECT_EQ(report,
            " -> output <theta> cannot be defined within this model setup, valid are:\n"
            " -> water_surface\n -> water_depth\n -> bottom_elevation\n -> spec_discharge\n"
            " -> delta_z\n -> flow_velocity\n -> flow_velocity_abs\n -> \n");
  // Outputs defined before the refused name stay.
  EXPECT_EQ(model.getOutputIds(), (std::vector<OutputID>{OutputID::water_surface, OutputID::bottom_elevation}));
}

TEST(Model, GrainOutputsTakeOnlyThePresentGroups) {
  // Groups 1 and 2: GrFrAcL1 (67) and GrFrAcL2 (68) but not 69, 70.
  Model model(ids<KernelID>({53, 54}), false);
  model.assemble();
  // Both outputs draw on the same candidate columns, of which only those whose arrays are in the
  // model are taken: 67 and 68, each with component 0.
  model.defineOutputs({"active_layer_fractions", "d_50"});
  const std::vector<DataColumn> expected{{static_cast<DataID>(67), 0}, {static_cast<DataID>(68), 0}};
  EXPECT_EQ(model.getOutput(OutputID::active_layer_fractions)->getColumns(), expected);
  EXPECT_EQ(model.getOutput(OutputID::d_50)->getColumns(), expected);

  Model withoutGrains(ids<KernelID>({44}), false);
  withoutGrains.assemble();
  test::failureReport([&withoutGrains] { withoutGrains.defineOutputs({"active_layer_fractions"}); });
}

TEST(Model, LookupOfAMissingEntityIsReported) {
  Model model(ids<KernelID>({5}), false);
  model.assemble();
  // Kernel 5 has no data at all, so any data identifier is missing from this model.
  EXPECT_NE(test::failureReport([&model] { model.getData(static_cast<DataID>(7)); }).find(" -> data <7> not found"),
            std::string::npos);
}

TEST(Model, ProvideCreatesOutsideTheLists) {
  Model model(ids<KernelID>({5}), false);
  model.assemble();
  // The array is created on demand, although no kernel of the model needs it.
  api::IBase* data = model.provideData(static_cast<DataID>(0));  // Coordnts on NodesAll
  EXPECT_EQ(data->getPath(), "NodesAll/Coordnts");
  // A second request returns the same object, not a new one.
  EXPECT_EQ(model.provideData(static_cast<DataID>(0)), data);
  // The set on which the array lies has come into being along with it.
  EXPECT_EQ(model.getSetEntity(SetID::NodesAll)->getPath(), "NodesAll/set");
  // What is created on demand stays out of the identifier lists: there is still no data, and set 1
  // is the only set.
  EXPECT_TRUE(model.getDataIds().empty());
  EXPECT_EQ(model.getSetIds(), ids<SetID>({1}));
  EXPECT_EQ(model.provideMap(static_cast<MapID>(0))->getPath(), "CellsAll/EdgesAll");
  // The path joins the set on which the kernel runs and the name of the kernel.
  EXPECT_EQ(model.provideKernel(KernelID::HydInternalFluxes)->getPath(), "EdgesSWE/HydInternalFluxes");
}

}  // namespace
}  // namespace model
