// The series a coupled boundary offers and receives: the rows of the offered discharges, their
// averaging in two-way couplings, and the received level before the partner's first value.
#include "FailureReport.h"
#include "KORVcoupling/CouplingSeries.h"

#include "CouplingTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace Korvella {
namespace {

struct Row {
  double time;
  double value;
};

struct OfferedCase {
  const char* name;
  bool twoWay;
  bool averagesAlways;
  int averageSteps;
  bool startsAtZero;
  double initialTime;
  std::vector<Row> recorded;  // (run time of the step, discharge of the step)
  std::vector<Row> offered;   // what the partner reads back at those times
};

class StartingRegion : public test::RegionDouble {
public:
  StartingRegion(test::Log& log, double initial) : RegionDouble("plane", log), initial_(initial) {}
  double getInitialTime() const override { return initial_; }

private:
  double initial_;
};

TEST(OfferedDischarge, RowsPerStepNeverNegativeAveragedOnlyInTwoWayCouplings) {
  const OfferedCase cases[] = {
      {"one-way: each step's discharge", false, false, 3, true, 0.0,
       {{1.0, 2.0}, {2.0, 4.0}, {3.0, 6.0}}, {{0.0, 2.0}, {1.0, 2.0}, {2.0, 4.0}, {3.0, 6.0}}},
      {"two-way: mean with the two latest rows", true, false, 2, true, 0.0,
       {{1.0, 3.0}, {2.0, 6.0}}, {{0.0, 3.0}, {1.0, 3.0}, {2.0, 4.0}}},
      {"a negative discharge is offered as 0", false, false, 1, true, 0.0,
       {{1.0, -5.0}}, {{0.0, -5.0}, {1.0, 0.0}}},
      {"the first row at the sub-domain's initial time", false, false, 1, false, 100.0,
       {{101.0, 7.0}}, {{100.0, 7.0}, {101.0, 7.0}}},
      {"a kind that always averages, one-way, with its latest row", false, true, 5, true, 0.0,
       {{1.0, 2.0}, {2.0, 6.0}}, {{0.0, 2.0}, {1.0, 2.0}, {2.0, 4.0}}},
  };
  for (const OfferedCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::Log log;
    StartingRegion own(log, c.initialTime);
    OfferedDischarge offered("plane boundary", c.startsAtZero, c.averagesAlways);
    offered.record(own, 99.0);  // before configuration nothing is kept
    EXPECT_EQ(offered.size(), 0);
    offered.configure(c.twoWay, false, c.averageSteps);
    for (const Row& step : c.recorded) {
      own.time = step.time;
      offered.record(own, step.value);
    }
    ASSERT_EQ(offered.size(), static_cast<int>(c.offered.size()));
    for (const Row& row : c.offered) EXPECT_DOUBLE_EQ(offered.valueAt(row.time), row.value) << row.time;
  }
}

TEST(OfferedDischarge, NoRowAfterTheEndTimeAndAReadBeforeConfigurationIsAnInternalFault) {
  test::Log log;
  test::RegionDouble own("plane", log);
  own.end = 2.0;
  OfferedDischarge offered("GateCoupling", true);
  EXPECT_THAT(korv::testing::failureReport([&] { offered.valueAt(0.0); }),
              ::testing::HasSubstr("QTSerie_ in GateCoupling is not initialized!"));
  offered.configure(false, false, 1);
  EXPECT_DOUBLE_EQ(offered.valueAt(0.0), 0.0);  // nothing offered yet
  for (double t : {1.0, 2.0, 3.0}) {
    own.time = t;
    offered.record(own, t);
  }
  EXPECT_EQ(offered.size(), 3);  // (0, 1), (1, 1), (2, 2): the end time is reached
}

TEST(ReceivedLevel, AStepBeforeThePartnersFirstValueSeesALevelFarBelowAnyBed) {
  std::unique_ptr<BoundarySerie> level = makeReceivedLevelSerie();
  EXPECT_EQ(level->getSize(), 1u);
  EXPECT_DOUBLE_EQ(level->getValue(0.0, 1.0), noReceivedLevel);
  EXPECT_DOUBLE_EQ(level->getNewValue(), noReceivedLevel);
  level->addValues(5.0, 101.5);
  EXPECT_DOUBLE_EQ(level->getValue(5.0, 1.0), 101.5);
  EXPECT_TRUE(level->isChecked());
}

}  // namespace
}  // namespace Korvella
