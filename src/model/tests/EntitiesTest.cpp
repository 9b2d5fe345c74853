// Entities built from the catalogue: paths, sizes, flags, data types, prints and the refusal
// of identifiers without a catalogue record.
#include <gtest/gtest.h>

#include <functional>

#include "Factory.h"
#include "ModelTestSupport.h"

namespace model {
namespace {

using test::failureReport;

// An entity's path starts with the set it was created on, while parameters use the fixed group
// "Parameters" and aggregates have no group. Sets are passed as plain pointers and the map hands
// back the same target pointer, so keep the sets alive as long as the entities on them.
TEST(Entities, PathsFollowTheSetTheEntityLivesOn) {
  auto cells = Factory::createSet(SetID::CellsAll);
  auto edges = Factory::createSet(SetID::EdgesAll);
  EXPECT_EQ(cells->getPath(), "CellsAll/set");
  EXPECT_EQ(Factory::createData(static_cast<DataID>(45), cells.get(), false)->getPath(), "CellsAll/ChezyCoe");
  EXPECT_EQ(Factory::createParameter(ParameterID::MinWaterDepth)->getPath(), "Parameters/MinWaterDepth");
  // Map 0 is named after its target set but stored under the set it starts from.
  auto map = Factory::createMap(static_cast<MapID>(0), cells.get(), edges.get());
  EXPECT_EQ(map->getPath(), "CellsAll/EdgesAll");
  EXPECT_EQ(map->getTargetSet(), edges.get());
  EXPECT_EQ(Factory::createKernel(KernelID::Update, cells.get())->getPath(), "CellsAll/Update");
  EXPECT_EQ(Factory::createAggregate(AggregateID::hydraulics_aggr)->getPath(), "hydraulics_aggr");
}

// Data does not copy the set's size at creation: the same object reports 0 rows before setSize(12)
// and 12 after. The second dimension, 3, is the record size from the catalogue.
TEST(Entities, DimensionsReadTheSetSizeWhenAsked) {
  auto nodes = Factory::createSet(SetID::NodesAll);
  auto coordinates = Factory::createData(static_cast<DataID>(0), nodes.get(), false);
  EXPECT_EQ(nodes->getSize(), 0);
  EXPECT_EQ(coordinates->getDimensions(), (std::vector<int>{0, 3}));
  nodes->setSize(12);
  EXPECT_EQ(coordinates->getDimensions(), (std::vector<int>{12, 3}));
  EXPECT_TRUE(coordinates->isSetupData());
  EXPECT_EQ(coordinates->getDataType(), "double");
}

TEST(Entities, FlagsByKind) {
  auto cells = Factory::createSet(SetID::CellsAll);
  auto state = Factory::createData(static_cast<DataID>(29), cells.get(), false);  // HydState
  // The last argument marks the data as rerun data. That alone makes it dynamic without making it
  // derived, whereas derived data such as item 39 is dynamic even when the argument is false.
  auto rerunState = Factory::createData(static_cast<DataID>(29), cells.get(), true);
  auto wetted = Factory::createData(static_cast<DataID>(39), cells.get(), false);  // IsWetted, derived
  EXPECT_FALSE(state->isDynamic());
  EXPECT_TRUE(rerunState->isDynamic());
  EXPECT_FALSE(rerunState->isDerived());
  EXPECT_TRUE(wetted->isDerived());
  EXPECT_TRUE(wetted->isDynamic());
  EXPECT_EQ(wetted->getDataType(), "int");

  auto invGravity = Factory::createParameter(ParameterID::InvGravity);
  // Unlike derived data, a derived parameter is not dynamic.
  EXPECT_TRUE(invGravity->isDerived());
  EXPECT_FALSE(invGravity->isRerunData());
  EXPECT_FALSE(invGravity->isDynamic());
  EXPECT_EQ(Factory::createParameter(static_cast<ParameterID>(33))->getSize(), 10);  // MeanGrainSize

  auto strings = Factory::createSet(SetID::NodeStrg);
  EXPECT_EQ(Factory::createData(static_cast<DataID>(107), strings.get(), false)->getDataType(), "string");
  auto kernel = Factory::createKernel(KernelID::Update, cells.get());
  EXPECT_EQ(kernel->getSize(), 0);
  EXPECT_TRUE(kernel->getOptionalData().empty());
}

TEST(Entities, PrintWritesKindPathAndSizes) {
  auto cells = Factory::createSet(SetID::CellsAll);
  cells->setSize(12);
  auto state = Factory::createData(static_cast<DataID>(29), cells.get(), false);
  // Starts after the entities on sets exist, so their creation cannot add to the compared text.
  // The dimension "12/3" joins the set size and the record size of HydState.
  testing::internal::CaptureStdout();
  cells->print();
  state->print();
  Factory::createParameter(ParameterID::Gravity)->print();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Set: CellsAll/set (N=12)\n"
            "Data: CellsAll/HydState (dtype=double)\n -> with dimension (12/3)\n"
            "Parameter: Parameters/Gravity (dtype=double)\n -> with size 1\n");
}

TEST(Entities, IdentifiersWithoutRecordAreRefused) {
  struct Case {
    std::function<void()> create;
    const char* message;
  };
  // The identifiers lie just outside the valid ones or inside a gap. Parameter 34 is an inner slot
  // of parameter 33, which fills ten slots, and 247 is the slot past the end; kernels stop at 78,
  // and the variable kind has no records at all. Kernel and data are given a null set, so the
  // refusal must come from the missing record.
  const Case cases[] = {
      {[] { Factory::createParameter(static_cast<ParameterID>(34)); }, "parameter property definition not found"},
      {[] { Factory::createParameter(static_cast<ParameterID>(247)); }, "parameter property definition not found"},
      {[] { Factory::createAggregate(static_cast<AggregateID>(41)); },
       "aggregate property definition not found (id = 41)"},
      {[] { Factory::createKernel(static_cast<KernelID>(79), nullptr); }, "kernel property definition not found"},
      {[] { Factory::createData(static_cast<DataID>(200), nullptr, false); }, "data property definition not found"},
      {[] { Factory::createVariable(static_cast<VariableID>(0)); }, "variable property definition not found"},
  };
  for (const Case& c : cases) {
    const std::string report = failureReport(c.create);
    // The prefix check stops before the line number, so edits that shift lines in the factory do
    // not break this test.
    EXPECT_EQ(report.rfind(std::string(" -> ") + c.message + ", in file: model/Factory on line ", 0), 0u)
        << report;
    EXPECT_NE(report.find(", version v4.2.0\n"), std::string::npos) << report;
  }
}

}  // namespace
}  // namespace model
