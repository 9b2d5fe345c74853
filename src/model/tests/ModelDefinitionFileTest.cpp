// The model-definition file: a model written with the documented layout and read back through
// h5io, and the shapes and types a reader refuses.
#include <gtest/gtest.h>

#include "Model.h"
#include "ModelDefinitionFile.h"
#include "ModelTestSupport.h"
#include "h5io/h5io.h"

namespace model {
namespace {

// The model of kernel 30 (HydInternalFluxes) on a small mesh: 12 cells, 20 edges, 9 of them
// internal.
class ModelDefinitionFileTest : public testing::Test {
protected:
  // The sizes set here fix the table shapes used below: an array on CellsAll has 12 rows and a map
  // starting at EdgesSWE has 9.
  void SetUp() override {
    model.assemble();
    model.getSet(SetID::CellsAll)->setSize(12);
    model.getSet(SetID::EdgesAll)->setSize(20);
    model.getSet(SetID::EdgesSWE)->setSize(9);
  }

  h5io::File create() { return h5io::openFile(path, h5io::Truncate); }
  h5io::File open() { return h5io::openFile(path, h5io::ReadOnly); }
  // Data 29 is HydState on CellsAll with three components, so its table is 12 x 3.
  api::IData& hydState() { return *model.getData(static_cast<DataID>(29)); }

  Model model{std::vector<KernelID>{KernelID::HydInternalFluxes}, false};
  std::string path = test::tempPath("runfile.h5");
};

TEST_F(ModelDefinitionFileTest, WrittenModelReadsBack) {
  // The 36 values are all different, so a swapped row or column would show. Multiples of 0.5 are
  // exact in binary, which permits comparing with == after reading.
  std::vector<double> state(12 * 3);
  for (std::size_t i = 0; i < state.size(); ++i) state[i] = 0.5 * static_cast<double>(i);
  std::vector<std::int32_t> edgeToCell(9 * 2);  // map 14: EdgesSWE -> CellsAll, two cells per edge
  // The remainder keeps each entry a valid cell index: the 18 entries run from 0 to 11 and then
  // from 0 to 5.
  for (std::size_t i = 0; i < edgeToCell.size(); ++i) edgeToCell[i] = static_cast<std::int32_t>(i % 12);
  {
    // The inner block ends the writing handle before the same path is opened read-only.
    h5io::File file = create();
    for (SetID id : model.getSetIds()) writeSetSize(file, *model.getSet(id));
    writeTable(file, hydState(), state);
    writeTable(file, *model.getMap(static_cast<MapID>(14)), edgeToCell);
    writeParameter(file, *model.getParameter(ParameterID::Gravity), std::vector<double>{9.81});
    // The rows are given out of identifier order, 44 before 30, so that the order seen after
    // reading is a real check.
    writeKernelPlans(file, {{KernelID::Update, 0, 1, 10}, {KernelID::HydInternalFluxes, 0, 0.5, 10}});
    writeModelDefinition(file, R"({"SETUP":{}})");
  }

  Model reread{std::vector<KernelID>{KernelID::HydInternalFluxes}, false};
  reread.assemble();
  h5io::File file = open();
  // This model gets no sizes by hand. They come from the file, before the tables that depend on
  // them are read.
  for (SetID id : reread.getSetIds()) readSetSize(file, *reread.getSet(id));
  EXPECT_EQ(reread.getSet(SetID::CellsAll)->getSize(), 12);
  EXPECT_EQ(reread.getSet(SetID::EdgesSWE)->getSize(), 9);
  // A single number is stored as a 1 x 1 table, not as a scalar or a one-dimensional array.
  EXPECT_EQ(h5io::readSize(file, "CellsAll/set"), (h5io::Dimensions{1, 1}));
  EXPECT_EQ(readTable<double>(file, *reread.getData(static_cast<DataID>(29))), state);
  EXPECT_EQ(h5io::readSize(file, "EdgesSWE/CellsAll"), (h5io::Dimensions{9, 2}));
  EXPECT_EQ(readTable<std::int32_t>(file, *reread.getMap(static_cast<MapID>(14))), edgeToCell);
  EXPECT_EQ(h5io::readSize(file, "Parameters/Gravity"), (h5io::Dimensions{1, 1}));
  EXPECT_EQ(h5io::readModelDefinition(file), R"({"SETUP":{}})");

  const std::vector<KernelPlanRow> plans = readKernelPlans(file);
  ASSERT_EQ(plans.size(), 2u);
  // Rows come back in ascending kernel identifier, and each interval has stayed with its kernel:
  // 0.5 belongs to kernel 30.
  EXPECT_EQ(plans[0].id, KernelID::HydInternalFluxes);
  EXPECT_EQ(plans[0].interval, 0.5);
  EXPECT_EQ(plans[1].id, KernelID::Update);
  // The two plans are split over two datasets with one row each: the identifier in one column, the
  // other three numbers in the second dataset.
  EXPECT_EQ(h5io::readSize(file, KernelIdsPath), (h5io::Dimensions{2, 1}));
  EXPECT_EQ(h5io::readSize(file, KernelExecutionPath), (h5io::Dimensions{2, 3}));
}

TEST_F(ModelDefinitionFileTest, ReadersRefuseOtherShapesAndTypes) {
  {
    h5io::File file = create();
    const std::vector<double> transposed(36, 1.0);
    // 3 x 12 holds the same 36 values as the expected 12 x 3, so comparing the total count would
    // not notice it; the shape itself must be compared.
    h5io::write(file, "CellsAll/HydState", transposed.data(), {3, 12});
    // Two identifiers in one row instead of one column.
    const std::vector<std::int32_t> ids{30, 44};
    h5io::write(file, KernelIdsPath, ids.data(), {1, 2});
    // Shape and value would be right for 20 edges; only the real type is wrong, which makes this
    // the type check.
    h5io::write(file, "EdgesAll/set", std::vector<double>{20.0}.data(), {1, 1});
  }
  h5io::File file = open();
  // Caught by hand, because the message has to name both the dataset and the file.
  try {
    readTable<double>(file, hydState());
    FAIL() << "a 3 x 12 dataset must be refused";
  } catch (const h5io::InvalidDataSetSize& e) {
    EXPECT_EQ(e.what(), "The size of the HDF5 dataset 'CellsAll/HydState' of the file '" + file.getName() +
                            "' is invalid.");
  }
  EXPECT_THROW(readKernelPlans(file), h5io::InvalidDataSetSize);
  EXPECT_THROW(readSetSize(file, *model.getSet(SetID::EdgesAll)), h5io::InvalidDataSetType);
  const h5io::File other = h5io::openFile(test::tempPath("short.h5"), h5io::Truncate);
  // The writer checks as well: 12 values cannot fill the 36 places of a 12 x 3 table.
  EXPECT_THROW(writeTable(other, hydState(), std::vector<double>(12)), h5io::InvalidDataSetSize);
}

}  // namespace
}  // namespace model
