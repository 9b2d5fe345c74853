// The series a coupled boundary offers and receives: the rows of the offered discharges, their
// averaging in two-way couplings, and the received level before the partner's first value; the
// loads a coupled sediment inflow receives and a coupled bed-load outflow offers, and what a
// continued run takes up of them.
#include "FailureReport.h"
#include "KORVcoupling/CouplingSeries.h"
#include "KORVcoupling/SedimentCouplingSeries.h"

#include "CouplingTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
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

// A bed-load inlet of two grain classes, its received series seeded at t = 0.
class BedloadInlet : public ReceivingSedimentInterface {
public:
  BedloadInlet(SeriesList& series, Values values) : ReceivingSedimentInterface(series, 2, nullptr, values) {
    setInterfaceName("b_load");
  }
  void configureCoupling(bool twoWay, bool printSeries, int, SubDomain*) override {
    received_.configure(twoWay, printSeries);
    received_.seedAt(0.0);
  }
  BoundarySerie& serie() const { return *received_.getSerie(); }
  const GrainMixture& mixture() const { return received_.getMixture(); }
};

// Rows (2 s, 4 l/s) and (4 s, 8 l/s), after the seed (0 s, 4 l/s): a one-way coupling gives the
// step from 0 to 4 s their mean over it, 6 l/s; a two-way one the value at 1 s, 4 l/s. A row not
// after the last is dropped; of three fractions sent the inlet keeps its two.
TEST(ReceivedSediment, OneWayTheStepMeanTwoWayTheValueLateRowsDroppedOwnClassesOnly) {
  for (bool twoWay : {false, true}) {
    SCOPED_TRACE(twoWay ? "two-way" : "one-way");
    SeriesList series;
    BedloadInlet inlet(series, ReceivingSedimentInterface::Values::NotNegative);
    inlet.configureCoupling(twoWay, false, 1, nullptr);
    GrainMixture sent(nullptr, {0.75, 0.25, 0.5});
    inlet.setSedimentValues(2.0, 0.004, &sent);
    inlet.setSedimentValues(4.0, 0.008, &sent);
    inlet.setSedimentValues(3.0, 1.0, &sent);
    EXPECT_EQ(inlet.getNumSerieValues(), 3);
    EXPECT_EQ(static_cast<const std::vector<double>&>(inlet.mixture()), (std::vector<double>{0.75, 0.25}));
    series.evaluate(twoWay ? 1.0 : 0.0, twoWay ? 1.0 : 4.0);
    EXPECT_NEAR(inlet.serie().getNewValue(), twoWay ? 0.004 : 0.006, 1e-15);
  }
}

// A bed load is never negative nor infinite: such a total or fraction is an error naming the
// inlet; a suspended-load inlet takes what its partner's scheme gives.
TEST(ReceivedSediment, ABedloadInletRefusesANegativeOrNonFiniteLoadNamingItself) {
  struct Case {
    double total;
    std::vector<double> fractions;
    const char* message;
  };
  const Case cases[] = {
      {std::nan(""), {1.0, 0.0}, "The sediment coupling interface 'b_load' received the total nan at t = 2 s"},
      {-1e-6, {1.0, 0.0}, "received the total -1e-06 at t = 2 s: a bed load and its grain fractions are finite"},
      {0.004, {1.1, -0.1}, "received the fraction of grain class 2 -0.1 at t = 2 s"},
      {0.004, {HUGE_VAL, 0.0}, "received the fraction of grain class 1 inf"},
  };
  for (const Case& c : cases) {
    SeriesList series;
    BedloadInlet inlet(series, ReceivingSedimentInterface::Values::NotNegative);
    inlet.configureCoupling(true, false, 1, nullptr);
    GrainMixture sent(nullptr, c.fractions);
    EXPECT_THAT(korv::testing::failureReport([&] { inlet.setSedimentValues(2.0, c.total, &sent); }),
                ::testing::HasSubstr(c.message));
  }
  SeriesList series;
  BedloadInlet suspended(series, ReceivingSedimentInterface::Values::Any);
  suspended.configureCoupling(true, false, 1, nullptr);
  GrainMixture sent(nullptr, {1.0, 0.0});
  suspended.setSedimentValues(2.0, -1e-9, &sent);
  EXPECT_EQ(suspended.getNumSerieValues(), 2);
}

// Class rates of 3 and 1 l/s offer the fractions 0.75 and 0.25; no outflow offers 0 and no
// fractions; the first row lies at the sub-domain's initial time, a second update at one time
// adds none.
TEST(OfferedSediment, TheTotalPerStepAndTheFractionsOfItsClassRates) {
  test::Log log;
  StartingRegion own(log, 10.0);
  OfferedSediment offered("coupling_IODown", 2);
  offered.configure(false, false, 1);
  own.time = 11.0;
  offered.record(own, 0.004, {0.003, 0.001});
  offered.record(own, 0.0, {0.0, 0.0});
  EXPECT_EQ(offered.size(), 2);
  double total = -1.0;
  GrainMixture fractions(nullptr, {0.0, 0.0});
  offered.offer(10.0, &total, &fractions);
  EXPECT_DOUBLE_EQ(total, 0.004);
  offered.offer(11.0, &total, &fractions);
  EXPECT_DOUBLE_EQ(total, 0.004);
  EXPECT_DOUBLE_EQ(fractions[0], 0.75);
  EXPECT_DOUBLE_EQ(fractions[1], 0.25);
  own.time = 12.0;
  offered.record(own, 0.0, {0.0, 0.0});
  offered.offer(12.0, &total, &fractions);
  EXPECT_EQ(total, 0.0);
  EXPECT_EQ(fractions[0] + fractions[1], 0.0);
}

// Kept after the step to 2 s (before its update) and taken up by fresh series, the offer and the
// inlet of a continued run go on as the uninterrupted ones: the averaged total and the fractions
// offered at 3 s, the value received over the step from 5 s and the received fractions.
TEST(SedimentSeries, AContinuedExchangeTakesUpTheLatestRowsAndFractions) {
  test::Log log;
  StartingRegion own(log, 0.0);
  const auto offeredAt3 = [&](OfferedSediment& offered) {
    own.time = 3.0;
    offered.record(own, 0.008, {0.002, 0.006});
    double total = -1.0;
    GrainMixture fractions(nullptr, {0.0, 0.0});
    offered.offer(3.0, &total, &fractions);
    return std::vector<double>{total, fractions[0], fractions[1]};
  };
  OfferedSediment whole("coupling_IODown", 2);
  whole.configure(true, false, 2);
  own.time = 1.0;
  whole.record(own, 0.002, {0.001, 0.001});
  own.time = 2.0;
  const KeptSeries kept = whole.kept(own, 0.004, {0.003, 0.001});
  whole.record(own, 0.004, {0.003, 0.001});
  const std::vector<double> expected = offeredAt3(whole);
  OfferedSediment continued("coupling_IODown", 2);
  continued.configure(true, false, 2);
  continued.takeUp(kept);
  EXPECT_EQ(offeredAt3(continued), expected);

  GrainMixture sent(nullptr, {0.75, 0.25});
  const auto receivedFrom5 = [&sent](BedloadInlet& inlet, SeriesList& series) {
    GrainMixture later(nullptr, {0.5, 0.5});
    inlet.setSedimentValues(6.0, 0.012, &later);
    series.evaluate(5.0, 1.0);
    return inlet.serie().getNewValue();
  };
  SeriesList wholeSeries;
  BedloadInlet wholeInlet(wholeSeries, ReceivingSedimentInterface::Values::NotNegative);
  wholeInlet.configureCoupling(true, false, 1, nullptr);
  wholeInlet.setSedimentValues(2.0, 0.004, &sent);
  wholeInlet.setSedimentValues(4.0, 0.008, &sent);
  const KeptSeries received = wholeInlet.keptSeries(nullptr);
  SeriesList series;
  BedloadInlet inlet(series, ReceivingSedimentInterface::Values::NotNegative);
  inlet.configureCoupling(true, false, 1, nullptr);
  inlet.takeUpSeries(received);
  EXPECT_EQ(static_cast<const std::vector<double>&>(inlet.mixture()), (std::vector<double>{0.75, 0.25}));
  EXPECT_EQ(receivedFrom5(inlet, series), receivedFrom5(wholeInlet, wholeSeries));
  EXPECT_NEAR(receivedFrom5(inlet, series), 0.01, 1e-15);
}

}  // namespace
}  // namespace Korvella
