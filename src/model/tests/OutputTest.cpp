// The output class: column and function counts, data identifiers, duplicate columns, flags and
// print.
#include <gtest/gtest.h>

#include "Factory.h"
#include "ModelTestSupport.h"

namespace model {
namespace {

// Creates single outputs through the factory, without a model, and hands them column and function
// lists built by hand. setColumns checks the counts against the output's size and stores both
// lists; the getters then derive the data identifiers, the repeated columns and the functions from
// what was stored. Columns are pairs of array and component, written here as plain numbers. The
// outputs lie on the fixture's CellsAll set, except for the Lagrangian one, which needs a Particle
// set.
DataColumn col(int data, int component) { return {static_cast<DataID>(data), component}; }

class OutputTest : public testing::Test {
protected:
  // The output gets a plain pointer to the set, which the fixture owns. The outputs are locals of
  // the tests, so the set outlives them.
  std::unique_ptr<api::IOutput> output(OutputID id) { return Factory::createOutput(id, cells.get()); }
  // Wraps around when more entries are requested than the output has, which is how a list that is
  // too long is made: for water_depth a count of 2 repeats its only function.
  static std::vector<FunctionEntry> functions(OutputID id, std::size_t count) {
    const auto& row = Output2Functions().at(id);
    std::vector<FunctionEntry> entries;
    for (std::size_t i = 0; i < count; ++i) entries.push_back(row.at(i % row.size()));
    return entries;
  }

  std::unique_ptr<api::ISet> cells = Factory::createSet(SetID::CellsAll);
};

TEST_F(OutputTest, SizeChecksApplyToFixedColumnOutputsOnly) {
  // With functions present, the functions are counted and not the columns: two columns and one
  // function fit an output of size 1.
  output(OutputID::water_depth)->setColumns({col(29, 0), col(30, 0)}, functions(OutputID::water_depth, 1));
  // The column count of theta is not fixed: one column passes here, and four pass in the next
  // test.
  output(OutputID::theta)->setColumns({col(49, 0)}, {});
  output(OutputID::trsp_capacity_abs)->setColumns({col(58, 0)}, functions(OutputID::trsp_capacity_abs, 1));

  auto depth = output(OutputID::water_depth);
  depth->setColumns({col(29, 0), col(30, 0)}, functions(OutputID::water_depth, 1));
  const std::string tooMany = test::failureReport(
      [&depth] { depth->setColumns({col(29, 0), col(30, 0)}, functions(OutputID::water_depth, 2)); });
  // rfind with position 0 tests whether the text starts this way. The source line number after it
  // is left open.
  EXPECT_EQ(tooMany.rfind(" -> number of functions must match the output size,, in file: model/Output on line ", 0),
            0u);
  // The refused call left the accepted lists in place, so the checks come before any change.
  EXPECT_EQ(depth->getNrDataFunctions(), 1);  // the previous lists stay

  const std::string wrongColumns =
      test::failureReport([this] { output(OutputID::water_surface)->setColumns({col(29, 0), col(29, 1)}, {}); });
  EXPECT_NE(wrongColumns.find(" -> number of data columns do not match the output size, in file: model/Output"),
            std::string::npos);
}

TEST_F(OutputTest, DataIdentifiersAndDuplicateColumns) {
  auto velocity = output(OutputID::flow_velocity);
  // Three columns come from array 29 but differ in their component, so none is a duplicate, while
  // the identifiers list each array once.
  velocity->setColumns({col(29, 1), col(29, 2), col(29, 0), col(30, 0)}, functions(OutputID::flow_velocity, 2));
  EXPECT_EQ(velocity->getColumnDataIds(), (std::vector<DataID>{static_cast<DataID>(29), static_cast<DataID>(30)}));
  EXPECT_TRUE(velocity->getDuplicateColumns().empty());
  EXPECT_EQ(velocity->getFunction(1).first, "$1/($2-$3)");
  EXPECT_THROW(velocity->getFunction(2), std::out_of_range);
  EXPECT_THROW(velocity->getFunction(-1), std::out_of_range);

  auto change = output(OutputID::delta_z);
  change->setColumns({col(30, 0), col(30, 0)}, functions(OutputID::delta_z, 1));
  EXPECT_EQ(change->getDuplicateColumns(), std::vector<int>{0});

  auto theta = output(OutputID::theta);
  theta->setColumns({col(49, 0), col(49, 0), col(49, 0), col(50, 0)}, {});
  // Columns 0, 1 and 2 are equal and form the pairs 0-1, 0-2 and 1-2. The expected list holds the
  // lower position of each pair.
  EXPECT_EQ(theta->getDuplicateColumns(), (std::vector<int>{0, 0, 1}));
}

TEST_F(OutputTest, FlagsTypesAndPrint) {
  EXPECT_TRUE(output(OutputID::flood_tracking)->isAutoOutput());
  EXPECT_FALSE(output(OutputID::water_depth)->isAutoOutput());
  EXPECT_TRUE(output(OutputID::d_90)->isGrainOutput());
  auto particles = Factory::createSet(SetID::Particle);
  auto age = Factory::createOutput(OutputID::lag_age, particles.get());
  EXPECT_TRUE(age->isLagrangianOutput());
  EXPECT_EQ(age->getDataType(), "int");
  EXPECT_FALSE(age->isRerunData());
  EXPECT_FALSE(age->isDynamic());

  // The printed dimension is the size of the set over the size of the output, hence 100/1.
  cells->setSize(100);
  testing::internal::CaptureStdout();
  output(OutputID::water_depth)->print();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Output: CellsAll/water_depth (dtype=double)\n -> with dimension (100/1)\n");
}

}  // namespace
}  // namespace model
