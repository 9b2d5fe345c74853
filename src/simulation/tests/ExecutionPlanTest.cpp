// Execution plans: due times of interval, every-call and once plans, and the lowered step.
#include "ExecutionPlan.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using simulation::ExecutionPlan;

struct DueCase {
  const char* name;
  double start, interval, end;
  // Asked in this order on one plan; `due` needs an entry for each, since the loop indexes both by
  // the same i.
  std::vector<double> asked;
  std::vector<bool> due;
};

// Each due answer uses up one event: asked at 35, the events 0, 10, 20 and 30 give four true
// answers, then 40 is still ahead.
TEST(ExecutionPlan, IsDueFollowsTheEventGrid) {
  const DueCase cases[] = {
      {"interval", 0, 10, 100, {0, 3, 10, 25, 27, 30}, {true, false, true, true, false, true}},
      {"every call within bounds", 0, 0, 100, {-1, 0, 50, 100, 100.5}, {false, true, true, true, false}},
      {"once only exactly at its time", 5, 2, 5, {4.9, 5, 5, 5.1}, {false, true, false, false}},
      {"past the end never due", 0, 10, 100, {100.5}, {false}},
      {"a jump over events stays due until caught up", 0, 10, 100, {35, 35, 35, 35, 35}, {true, true, true, true, false}},
  };
  for (const DueCase& c : cases) {
    // A fresh plan for each case, because isDue changes the plan's state.
    ExecutionPlan plan(c.start, c.interval, c.end);
    for (std::size_t i = 0; i < c.asked.size(); ++i) {
      EXPECT_EQ(plan.isDue(c.asked[i]), c.due[i]) << c.name << ", asked at " << c.asked[i];
    }
  }
}

TEST(ExecutionPlan, DueTestWithStepLandsOnTheNextEvent) {
  ExecutionPlan plan(0, 10, 100);
  double dt = 1e12;
  EXPECT_TRUE(plan.isDue(0, dt));
  EXPECT_EQ(dt, 10);
  // Reset because the call before lowered dt to 10; from time 4 the event at 10 leaves 6.
  dt = 1e12;
  EXPECT_FALSE(plan.isDue(4, dt));
  EXPECT_EQ(dt, 6);
  dt = 3;
  EXPECT_FALSE(plan.isDue(5, dt));
  EXPECT_EQ(dt, 3) << "a smaller step is kept";
  EXPECT_EQ(plan.getInterval(), 10);
}

}  // namespace
