// The KORVSUB sub-domain's time keeping: its own fixed step outside the Domain's time levels,
// runs of n steps and to the end (the last step starts at the end time), and the start time.
#include "SubsurfaceSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace KORVsub {
namespace {

using test::ParsedRegion;
using test::Region;

class SubDomainSteps : public test::InTestFolder {
protected:
  KORVsub& region(const std::string& timestep) {
    Region soil;
    soil.endTime = 3.0;
    soil.timestep = timestep;
    parsed_ = std::make_unique<ParsedRegion>(soil);
    region_ = std::make_unique<KORVsub>(nullptr, Korvella::ProgressCallbacks{});
    region_->initialize(parsed_->block());
    return *region_;
  }

  std::unique_ptr<ParsedRegion> parsed_;
  std::unique_ptr<KORVsub> region_;
};

TEST_F(SubDomainSteps, TheRegionKeepsItsOwnStepAndRunsToTheStepAtItsEndTime) {
  KORVsub& soil = region("");
  EXPECT_EQ(soil.getSubDomainName(), "dam");
  EXPECT_EQ(soil.getSubDomainType(), Korvella::SubDomain::subsurfaceType);
  EXPECT_FALSE(soil.hasOwnTimeStep());
  soil.setTimeStep(0.25);
  EXPECT_EQ(soil.getTimeStep(), 1.0);
  EXPECT_EQ(soil.getCurrentRunTime(), 0.0);  // start_time not given
  const struct {
    int steps;
    double time;  // afterwards
  } runs[] = {{0, 0.0}, {2, 2.0}, {-1, 4.0}, {5, 4.0}};
  for (const auto& run : runs) {
    soil.runSteps(run.steps);
    EXPECT_EQ(soil.getCurrentRunTime(), run.time) << run.steps;
  }
  EXPECT_EQ(region("start_time = 2.5\n").getCurrentRunTime(), 2.5);
}

}  // namespace
}  // namespace KORVsub
