// What the outputs tell of the boundaries: the console lines (time and step, then per boundary
// its discharge and sediment transport, numbered with inflow boundaries first) and the boundary
// history.
#include "PlaneTestSupport.h"
#include "ProcessRun.h"

#include "FailureReport.h"
#include "KORVplane/output/KPOutputConsole.h"
#include "KORVplane/output/KPOutputSingleBoundary.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace KorvPlane;

struct Hydraulic : HydraulicBoundaryReading {
  Hydraulic(std::string name, bool inflow, double q, bool discharge = true)
      : name(std::move(name)), inflow(inflow), q(q), discharge(discharge) {}
  bool isInflow() const override { return inflow; }
  bool hasDischarge() const override { return discharge; }
  double getSignedDischarge() const override { return q; }
  std::string getFirstEdgeStringName() const override { return name; }
  std::string name;
  bool inflow;
  double q;
  bool discharge;
};

struct Sediment : SedimentBoundaryReading {
  Sediment(std::string name, bool inflow, double q) : name(std::move(name)), inflow(inflow), q(q) {}
  bool isInflow() const override { return inflow; }
  double getTotalTransport() const override { return q; }
  double getClassTransport(std::size_t grainClass) const override { return 0.25 * q * static_cast<double>(grainClass + 1); }
  double getBookedVolume() const override { return booked; }
  double getBookedClassVolume(std::size_t grainClass) const override { return 0.25 * booked * static_cast<double>(grainClass + 1); }
  std::string getEdgeStringName() const override { return name; }
  double booked = 0.0;
  std::string name;
  bool inflow;
  double q;
};

class PlaneConsole : public ::testing::Test {
protected:
  std::string printed(const std::vector<const HydraulicBoundaryReading*>& hydraulic,
                      const std::vector<const SedimentBoundaryReading*>& sediment,
                      const std::vector<OutputTime>& calls) {
    std::ostringstream stream;
    OutputConsole console(grid.get(), nullptr, 50.0, 10.0, "river", hydraulic, sediment, stream);
    console.initialize(calls.front());
    for (const OutputTime& time : calls) console.writeIfDue(time);
    return stream.str();
  }

  std::unique_ptr<Grid> grid = planetest::readMesh("square.2dm", planetest::unitSquareTriangles);
};

TEST_F(PlaneConsole, InflowsComeFirstAndEqualsSignsStandInOneColumn) {
  const Hydraulic out("outlet", false, 19.5), in("inlet", true, 20.0), pore("soil", false, 3.0, false);
  const Sediment sedIn("inlet", true, 1e-3), sedOut("bank", false, -2.5e-4);
  EXPECT_EQ(printed({&out, &pore, &in}, {&sedIn, &sedOut}, {{100.0, 0.5, 200.0, 0.0}}),
            "TIME =  1.000000e+02\thyd. Time Step =   5.000000e-01 (SD: river)\n"
            " Qin[1]      = 2.000000e+01 [m3/s] (inlet)\n"
            " Qsed_in[1]  = 1.000000e-03 [m3/s] (inlet)\n"
            " Qout[2]     = 1.950000e+01 [m3/s] (outlet)\n"
            " Qsed_out[3] = 2.500000e-04 [m3/s] (bank)\n");
}

TEST_F(PlaneConsole, WithoutBoundariesOnlyTheTimeLineAndOnlyWhenDue) {
  // initialize sets the first output to the current time; then every 10 s.
  EXPECT_EQ(printed({}, {}, {{3.0, 0.25, 9.0, 0.0}, {7.0, 0.25, 9.0, 0.0}, {13.5, 0.25, 9.0, 0.0}}),
            "TIME =  3.000000e+00\thyd. Time Step =   2.500000e-01 (SD: river)\n"
            "TIME =  1.350000e+01\thyd. Time Step =   2.500000e-01 (SD: river)\n");
}

TEST_F(PlaneConsole, AStreamsFormatIsLeftAsFound) {
  std::ostringstream stream;
  stream.precision(3);
  const auto flags = stream.flags();
  OutputConsole console(grid.get(), nullptr, 0.0, 1.0, "river", {}, {}, stream);
  console.initialize({0.0, 0.0, 1.0, 0.0});
  console.writeIfDue({0.0, 0.0, 1.0, 0.0});
  EXPECT_EQ(stream.flags(), flags);
  EXPECT_EQ(stream.precision(), 3);
  stream << 0.123456;
  EXPECT_NE(stream.str().find("\n0.123"), std::string::npos) << stream.str();
}

TEST(PlaneBoundaryHistory, OneRowOfDischargeAndTransportPerBoundaryInflowsFirst) {
  auto grid = planetest::readMesh("channel.2dm", planetest::rectangleMesh(4, 2, 1.0, 1.0, false));
  grid->addEdgeString("inlet", std::make_unique<EdgeString>("inlet", *grid, std::vector<int>{1, 6, 11}, ""));
  grid->addEdgeString("outlet", std::make_unique<EdgeString>("outlet", *grid, std::vector<int>{5, 10, 15}, ""));
  const Hydraulic out("outlet", false, 1.75), in("inlet", true, 2.0);
  const Sediment sedOut("outlet", false, -0.5);
  const std::string prefix = korv::testing::testFolder() + "/H";
  OutputSingleBoundary history(grid.get(), nullptr, nullptr, 0.0, 60.0, prefix, true, 0, {&out, &in}, {&sedOut},
                               {"Q", "Qsed", "max[Q]"});
  history.initialize({0.0, 0.0, 60.0, 0.0});
  history.writeIfDue({0.0, 1.0, 60.0, 0.0});
  history.finalize({});
  std::ifstream file(prefix + "_bnd_combined_th.dat", std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str(), "#  Time[s]  \tbnd_inlet[Q [m3/s]] \tbnd_inlet[Qsed tot [m3/s]] \t"
                        "bnd_outlet[Q [m3/s]] \tbnd_outlet[Qsed tot [m3/s]] \t\r\n"
                        "0 \t               2 \t               0 \t            1.75 \t            -0.5\r\n");

  // With two grain classes Qsed has the total and a column per class.
  KorvPlane::SedParameters twoClasses;
  twoClasses.setGrainClasses({2.0, 8.0});
  OutputSingleBoundary classes(grid.get(), nullptr, &twoClasses, 0.0, 60.0, prefix + "2", true, 0, {&out}, {&sedOut},
                               {"Qsed"});
  classes.initialize({0.0, 0.0, 60.0, 0.0});
  classes.writeIfDue({0.0, 1.0, 60.0, 0.0});
  classes.finalize({});
  EXPECT_EQ(korv::testing::readTextFile(prefix + "2_bnd_combined_th.dat"), "#  Time[s]  \tbnd_outlet[Qsed tot [m3/s]] \tbnd_outlet[Qsed d=2 mm [m3/s]] \t"
                           "bnd_outlet[Qsed d=8 mm [m3/s]] \t\r\n"
                           "0 \t            -0.5 \t          -0.125 \t           -0.25\r\n");

  const Hydraulic stray("nowhere", false, 0.0);
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { OutputSingleBoundary(grid.get(), nullptr, nullptr, 0.0, 60.0, prefix, true, 0, {&stray}, {}, {"Q"}); },
      "Stringdef 'nowhere' you are trying to use within the boundary_history output does not exist within grid."));
}

// integrate[Q] is the water that crossed: each step's discharge times the step's length, also
// where the output times cut the steps short and the outflow changes with their length (here
// 10 m3/s over steps of 0.3 s, 20 over those cut to 0.2 s: 14 m3 to 1 s, where the trapezoid
// over the steps' ends gives 12.15), and a row gives the last step's discharge. A run continued
// from the state kept at 0.5 s ends with the same volume; a state kept before the integrals
// were booked by steps (a previous value for each) does not fit.
TEST(PlaneBoundaryHistory, IntegrateQBooksEachStepsDischargeTimesItsLength) {
  auto grid = planetest::readMesh("channel.2dm", planetest::rectangleMesh(4, 2, 1.0, 1.0, false));
  grid->addEdgeString("outlet", std::make_unique<EdgeString>("outlet", *grid, std::vector<int>{5, 10, 15}, ""));
  Hydraulic out("outlet", false, 1.0);
  const std::string prefix = korv::testing::testFolder() + "/H";
  const auto made = [&](const std::string& name) {
    return std::make_unique<OutputSingleBoundary>(grid.get(), nullptr, nullptr, 0.0, 0.5, prefix + name, true, 0,
                                                  std::vector<const HydraulicBoundaryReading*>{&out},
                                                  std::vector<const SedimentBoundaryReading*>{},
                                                  std::vector<std::string>{"Q", "integrate[Q]"});
  };
  const struct {
    double t, step, q;
  } steps[] = {{0.3, 0.3, 10.0}, {0.5, 0.2, 20.0}, {0.8, 0.3, 10.0}, {1.0, 0.2, 20.0}};
  const auto table = [&](const std::string& name) {
    return korv::testing::readTextFile(prefix + name + "_min_max_int_values.dat");
  };

  auto whole = made("whole");
  whole->initialize({0.0, 0.0, 1.0, 0.0});
  whole->writeIfDue({0.0, 0.0, 1.0, 0.0});
  std::vector<double> kept;
  for (const auto& step : steps) {
    out.q = step.q;
    whole->writeIfDue({step.t, step.step, 1.0, 0.0});
    if (step.t == 0.5) kept = whole->keptState();
  }
  whole->finalize({});
  EXPECT_EQ(korv::testing::readTextFile(prefix + "whole_bnd_combined_th.dat"),
            "#  Time[s]  \tbnd_outlet[Q [m3/s]] \t\r\n0 \t               1\r\n0.5 \t              20\r\n"
            "1 \t              20\r\n");
  EXPECT_EQ(table("whole"), planetest::historyColumn("Item\t") + planetest::historyColumn("integrate") +
                                "[Q [m3/s]] \t\r\n" + planetest::historyColumn("bnd_outlet") + " \t14\t\r\n");

  auto continued = made("continued");
  continued->initialize({0.5, 0.0, 1.0, 0.0});
  ASSERT_TRUE(continued->takeUpState(kept));
  out.q = 99.0;  // what the continued run meets before its first step is not taken
  continued->writeIfDue({0.5, 0.0, 1.0, 0.0});
  for (const auto& step : steps)
    if (step.t > 0.5) {
      out.q = step.q;
      continued->writeIfDue({step.t, step.step, 1.0, 0.0});
    }
  continued->finalize({});
  EXPECT_EQ(table("continued"), table("whole"));

  std::vector<double> older = kept;
  older.insert(older.begin() + 6, 10.0);  // the discharge of the step before, after the integral
  EXPECT_FALSE(made("older")->takeUpState(older));
}

}  // namespace
