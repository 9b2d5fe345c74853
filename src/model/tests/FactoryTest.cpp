// The model factory: definition texts, the archive and command-file variants, and the file
// name helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DefinitionText.h"
#include "Factory.h"
#include "ModelDefinitionFile.h"
#include "ModelTestSupport.h"
#include "h5io/h5io.h"

namespace model {
namespace {

// Checks which model each kind of definition text produces, by comparing the status lines printed
// during creation and the aggregates or kernels the model then holds. The fixture moves into a
// temp folder and stores the same command text twice, as a JSON file and inside an archive, so
// both routes can be held against one expected result. Refused texts and missing files are
// observed through the failure report or an exception. The suites without the fixture need no
// folder and cover the string helpers for splitting, digit checks and file names.
const char* const commandText =
    R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{"HYDRAULICS":{"FRICTION":{"type":1}}}}}})";

// Runs in a fresh folder, so that definitions can name files without further dots.
class FactoryTest : public testing::Test {
protected:
  void SetUp() override {
    // tempPath only creates the parent and clears the path itself, so the folder still has to be
    // created below.
    folder = test::tempPath("factory");
    std::filesystem::create_directories(folder);
    // The working directory belongs to the whole process. It is saved before the change so that
    // TearDown can restore it; otherwise later tests would run in this folder.
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::ofstream("model.json") << commandText;
    // The file handle is a temporary that ends with this statement, so no test starts with it
    // still held.
    writeModelDefinition(h5io::openFile("setup.h5", h5io::Truncate), commandText);
  }
  void TearDown() override { std::filesystem::current_path(previous); }

  std::string folder;
  std::filesystem::path previous;
};

std::vector<AggregateID> aggregates(std::initializer_list<int> values) {
  std::vector<AggregateID> out;
  for (int v : values) out.push_back(static_cast<AggregateID>(v));
  return out;
}

TEST_F(FactoryTest, DefinitionTexts) {
  struct Case {
    const char* definition;
    const char* status;
    std::vector<AggregateID> aggregates;
    std::vector<KernelID> kernels;  // checked when no aggregate is expected
  };
  const std::vector<AggregateID> full = Factory::fullModelAggregates();
  // Both files carry commandText, whose HYDRAULICS block with its FRICTION entry yields aggregates
  // 0 and 8, in the order of the status lines.
  const std::vector<AggregateID> fromFile = aggregates({0, 8});
  const Case cases[] = {
      {"", " -> composing the full model\n", full, {}},
      {".", " -> composing the full model\n", full, {}},
      {"model.json",
       " -> composing the model from the input file\n -> found aggregate <hydraulics_aggr>\n"
       " -> found aggregate <hyd_friction_aggr>\n",
       fromFile, {}},
      {"setup.h5",
       " -> composing the model from archive\n -> found aggregate <hydraulics_aggr>\n"
       " -> found aggregate <hyd_friction_aggr>\n",
       fromFile, {}},
      {"a.12", " -> composing the model for aggregate <12>\n", aggregates({12}), {}},
      {"k.5", " -> composing the model for kernel <5>\n", {}, {KernelID::InitHydFlood}},
  };
  for (const Case& c : cases) {
    // gtest allows one stdout capture at a time, so each round must fetch its text before the next
    // one starts.
    testing::internal::CaptureStdout();
    const std::unique_ptr<api::IModel> model = Factory::createModel(c.definition);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.status) << c.definition;
    EXPECT_EQ(model->getAggregateIds(), c.aggregates) << c.definition;
    // An empty aggregate list marks the kernel case: "k.5" gives no aggregates, so its single
    // kernel is compared instead.
    if (c.aggregates.empty()) {
      EXPECT_EQ(model->getKernelIds(), c.kernels) << c.definition;
    }
  }
}

TEST_F(FactoryTest, FullModelHoldsTheMeshDescriptionAndAssembles) {
  testing::internal::CaptureStdout();
  const std::unique_ptr<api::IModel> model = Factory::createModel("");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(model->getAggregateIds().size(), 38u);
  EXPECT_TRUE(model->getData(static_cast<DataID>(42))->isSetupData());  // Topology
  for (DataID id : model->getDataIds()) EXPECT_EQ(model->getData(id)->getId(), id);
}

TEST_F(FactoryTest, RefusedDefinitions) {
  // The form of the text alone decides here: digits followed by a letter, a missing number, wrong
  // case, three dot-separated parts and a minus sign are all refused.
  for (const char* definition : {"a.12b", "a.", "a", "A.12", "model.JSON", "my.setup.h5", "k.x", "x.y.z", "k.-1"}) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(test::failureReport([definition] { Factory::createModel(definition); }),
              " -> no model definition found\n")
        << definition;
    testing::internal::GetCapturedStdout();
  }
}

TEST_F(FactoryTest, MissingFilesAreReported) {
  testing::internal::CaptureStdout();
  // Both names are well formed, so the lookup of the file is what fails: the JSON route gives a
  // report, the archive route lets the h5io exception through.
  EXPECT_EQ(test::failureReport([] { Factory::createModel("x.json"); }), " -> input file <x.json> not found.\n");
  EXPECT_THROW(Factory::createModel("x.h5"), h5io::OpenFileFailed);
  // An archive that exists but holds no definition opens normally and fails only at the reading
  // step.
  h5io::openFile("empty.h5", h5io::Truncate);
  EXPECT_NE(test::failureReport([] { Factory::createModel("empty.h5"); })
                .find(" -> Reading the model definition from file failed: "),
            std::string::npos);
  testing::internal::GetCapturedStdout();
}

TEST(DefinitionText, SplitAndDigits) {
  // Empty pieces before, between and after the delimiters are dropped, so a text of delimiters
  // alone gives an empty list.
  EXPECT_EQ(splitAtDelimiters("..a..b.", "."), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(splitAtDelimiters("...", ".").empty());
  EXPECT_TRUE(isDigitsOnly("012", "0123456789"));
  // An empty text does not count as digits, although it contains no wrong character.
  EXPECT_FALSE(isDigitsOnly("", "0123456789"));
  EXPECT_FALSE(isDigitsOnly("12b", "0123456789"));
}

TEST(DefinitionText, TruncateAfterH5Extension) {
  const std::pair<const char*, const char*> cases[] = {
      {"run.h5.bak", "run.h5"}, {"out.h5", "out.h5"}, {"a.h5x", "a.h5"}};
  for (const auto& c : cases) EXPECT_EQ(truncateAfterH5Extension(c.first), c.second);
  // None of these contains ".h5" with its dot: in "results.hdf5" the dot is followed by "hd".
  for (const char* name : {"results.hdf5", "h5", ""}) {
    EXPECT_EQ(test::failureReport([name] { truncateAfterH5Extension(name); }),
              " -> no filename with '.h5' extension.\n")
        << name;
  }
}

}  // namespace
}  // namespace model
