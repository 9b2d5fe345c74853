// Lateral storage and outflow sources of a river chain: the water each kind takes from a
// channel against its law, where the off-channel sources sit, a bottom opening's share of a
// through-flow, the momentum of a lateral outflow, and their sink files; their water at
// hydro_step 5.
#include "BedloadRunSupport.h"
#include "ChainSubDomainFixture.h"
#include "testing/FailureReport.h"

#include "KORVchain/hydraulics/KCLateralSource.h"
#include "KORVcore/BoundarySerie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace KorvChain {
namespace {

using test::ChainSubDomain;
using test::json;
using test::poleni;
using test::RiverSpec;

// Four cells 10 m long and 10 m wide, walls 1 m high, closed at both ends, at rest at `level`,
// with the sources given.
RiverSpec closedChannel(const std::string& folder, double level, const json& sources) {
  RiverSpec river;
  river.cells = 4;
  river.dx = 10.0;
  river.width = 10.0;
  river.top = 1.0;
  river.runTime = 2.0;
  river.initial = river.restingState(folder, [level](double) { return level; });
  if (!sources.empty()) river.hydraulics["SOURCE"] = {{"EXTERNAL_SOURCE", sources}};
  return river;
}

std::string firstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

struct SourceCase {
  const char* name;
  double level;
  json source;
  double discharge;  // leaving the channel [m3/s]
  std::vector<std::string> files;
};

class StorageSources : public ChainSubDomain, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(StorageSources, TakeTheirLawsDischargeFromTheChannel) {
  const SourceCase& c = GetParam();
  start(closedChannel(folder, c.level, {c.source}));
  const double before = volume();
  run();
  const double t = chain().getCurrentRunTime();
  EXPECT_NEAR((before - volume()) / t, c.discharge, 0.02 * c.discharge + 1e-12);
  for (const std::string& file : c.files)
    EXPECT_TRUE(std::filesystem::exists(folder + "/" + file)) << file;
}

const json sideWeir = {{"name", "spill"},          {"type", "sideweir"},
                       {"cross_section", "C1"},    {"weir_crest_height", 0.7},
                       {"weir_crest_length", 2.0}, {"poleni", 0.6}};
json offChannel(const char* first, const char* second) {
  return {{"name", "polder"}, {"type", "off_channel"}, {"cross_sections", {first, second}},
          {"side", "left"}};
}
const json bottomOpening = {{"name", "hole"},          {"type", "bottom_opening"},
                            {"cross_section", "C1"},   {"opening_width", 1.0},
                            {"contraction_coeff", 0.6}, {"correction_coeff", 1.0}};
// Over the 1 m bank along half of a 10 m reach, 2/3 0.58 L sqrt(2g) H^1.5 for each source.
const double overBank = 2.0 * poleni(0.58, 5.0, 0.1);

INSTANTIATE_TEST_SUITE_P(
    Kinds, StorageSources,
    ::testing::Values(
        SourceCase{"SideWeir", 0.9, sideWeir, poleni(0.6, 2.0, 0.2), {"C1SideweirSink.txt"}},
        SourceCase{"SideWeirBelowItsCrest", 0.6, sideWeir, 0.0, {"C1SideweirSink.txt"}},
        SourceCase{"OffChannelOverTheBank", 1.1, offChannel("C1", "C2"), overBank,
                   {"C1DownSink.txt", "C2UpSink.txt"}},
        SourceCase{"OffChannelAtTheChainsEnd", 1.1, offChannel("C2", "C3"), overBank,
                   {"C2DownSink.txt", "C3UpSink.txt"}},
        SourceCase{"OffChannelBelowTheBank", 0.9, offChannel("C1", "C2"), 0.0,
                   {"C1DownSink.txt", "C2UpSink.txt"}},
        SourceCase{"BottomOpeningInStillWater", 0.9, bottomOpening, 0.0,
                   {"C1BottomOpeningSink.txt"}}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return info.param.name; });

// A closed gravel channel (bed load, hydro_step 1 and 5) fed by a lateral inflow of 1 m3/s while a
// side weir lets water out: over 200 s it gains exactly the inflow's 200 m3 less what the weir's
// law took at the level of every pass (to 1e-9 of its water). Before the water moved between the
// hydraulic steps, the sources gave and took theirs at hydro_step 5 on every 4th pass only. So
// does a bottom opening in its place, whose outflow follows the flow from the inflow to it.
TEST_F(ChainSubDomain, AtHydroStepFiveTheLateralSourcesGiveAndTakeTheirWaterOnEveryPass) {
  std::ofstream(folder + "/brook.txt") << "0 1\n1e6 1\n";
  const json inflow = {
      {"name", "brook"}, {"type", "qlateral"}, {"cross_section", "C1"}, {"file", folder + "/brook.txt"}};
  json weir = sideWeir;
  weir["cross_section"] = "C2";
  weir["weir_crest_height"] = 10.7;  // 0.75 m above the bed at C2, 0.15 m below the water
  json opening = bottomOpening;
  opening["cross_section"] = "C2";
  struct Outflow {
    json block;
    double least;  // [m3] over the 200 s
  };
  for (const auto& [block, least] : {Outflow{weir, 40.0}, Outflow{opening, 20.0}})
  for (const int hydroStep : {1, 5}) {
    test::UniformChannel channel;
    channel.cells = 4;
    RiverSpec river = channel.river(folder);
    river.runTime = 200.0;
    river.upstream = {{"name", "up"}, {"type", "wall"}, {"string", "upstream"}};
    river.downstream = {{"name", "down"}, {"type", "wall"}, {"string", "downstream"}};
    river.initial = river.restingState(folder, [](double) { return 10.85; });
    river.hydraulics["SOURCE"] = {{"EXTERNAL_SOURCE", {inflow, block}}};
    river.morphology = channel.morphology({{"type", "wall"}, {"string", "upstream"}},
                                          {{"type", "IODown"}, {"string", "downstream"}});
    river.morphology["BEDLOAD"]["PARAMETER"]["hydro_step"] = hydroStep;
    start(river);
    const double before = volume();
    double spilled = 0.0;
    const LateralOutflow* spill = nullptr;
    for (const Source* source : chain().getGrid().getElement(2).getSources())
      if (const auto* outflow = dynamic_cast<const LateralOutflow*>(source)) spill = outflow;
    ASSERT_NE(spill, nullptr);
    while (chain().getCurrentRunTime() < river.runTime - 1e-9) {
      const double dt = chain().getTimeStep();
      Korvella::test::consoleOf([&] { chain().runSteps(1); });
      spilled += spill->getDischarge() * dt;
    }
    EXPECT_NEAR(volume() - before, 200.0 - spilled, 1e-9 * before) << block["type"] << " " << hydroStep;
    EXPECT_GT(spilled, least) << block["type"] << " " << hydroStep;
  }
}

// 2 m3/s through the weir river with a bottom opening half way: at the steady state the
// outflow weir passes what the opening leaves.
TEST_F(ChainSubDomain, ABottomOpeningTakesItsShareOfTheThroughFlow) {
  std::ofstream(folder + "/inflow.txt") << "0 2\n10000 2\n";
  RiverSpec river;
  river.cells = 20;
  river.dx = 10.0;
  river.width = 10.0;
  river.runTime = 1500.0;
  river.initial = river.restingState(folder, [](double) { return 1.2; });
  river.upstream = {{"name", "up"}, {"type", "hydrograph"}, {"string", "upstream"},
                    {"file", folder + "/inflow.txt"}, {"slope", 1.0}};
  river.downstream = {{"name", "crest"}, {"type", "weir"}, {"string", "downstream"},
                      {"width", 10.0}, {"weir_level", 1.0}, {"weir_my", 0.65},
                      {"calculation_type", "standard"}};
  json opening = bottomOpening;
  opening["cross_section"] = "C10";
  river.hydraulics["SOURCE"] = {{"EXTERNAL_SOURCE", {opening}}};
  start(river);
  run();
  Element& element = chain().getGrid().getElement(10);
  const auto* source = dynamic_cast<const LateralOutflow*>(element.getSources().front());
  ASSERT_NE(source, nullptr);
  const double taken = source->getDischarge();
  EXPECT_GT(taken, 0.01);
  Element& last = chain().getGrid().getElement(19);
  EXPECT_NEAR(last.consVar_.discharge_, 2.0 - taken, 0.01);
  domain.reset();  // closes the sink files
  EXPECT_EQ(firstLine(folder + "/C10BottomOpeningSink.txt"),
            "Time [s]            Q [m3/s]    Momentum [m4/s2]");
}

// An outflow larger than the water of its element is an error; a run that goes on after errors
// takes the element's water and no more.
TEST_F(ChainSubDomain, AnOutflowBeyondTheWaterPresentIsAnErrorAndEmptiesTheElement) {
  Korvella::getSettings().continueOnError = true;
  std::ofstream(folder + "/drain.txt") << "0 -1000\n100 -1000\n";
  json wideWeir = sideWeir;
  wideWeir["weir_crest_height"] = 0.0;
  wideWeir["weir_crest_length"] = 1000.0;
  const json sources[] = {
      {{"name", "drain"}, {"type", "qlateral"}, {"cross_section", "C1"},
       {"file", folder + "/drain.txt"}},
      wideWeir,
  };
  for (const json& source : sources) {
    RiverSpec river = closedChannel(folder, 0.9, {source});
    river.runTime = 1.0;  // one step, at rest
    start(river);
    const double before = volume();
    const std::string err = Korvella::test::unwrapped(
        Korvella::test::consoleOf([&] { domain->runTimeLoop(); }).err);
    EXPECT_NE(err.find("ERROR -> Lateral outflow too big, there is not enough water available."),
              std::string::npos)
        << source["type"] << err;
    EXPECT_EQ(chain().getGrid().getElement(1).consVar_.area_, 0.0) << source["type"];
    EXPECT_NEAR(before - volume(), 0.9 * 10.0 * 10.0, 1e-9) << source["type"];
  }
}

// A time source with its momentum option on takes the momentum its outflow carries,
// m = q f Qn / A_f dt / dx (A_f the flow area before the outflow: the wetted area of the
// rectangle); an inflow, and a source with the option off, leave the discharge alone.
TEST_F(ChainSubDomain, ALateralOutflowTakesItsMomentumWhenAsked) {
  start(closedChannel(folder, 0.9, json::array()));
  Element& element = chain().getGrid().getElement(1);
  Korvella::BoundarySerie serie(false);
  const struct {
    bool sink;
    double q, qn;  // lateral discharge, discharge of the element
    double expected;
  } cases[] = {
      {false, -2.0, 3.0, 3.0},
      {true, 2.0, 3.0, 3.0},
      {true, -2.0, 3.0, 3.0 - 2.0 * 0.5 * 3.0 / 9.0 * 0.1 / 10.0},
      {true, -2.0, -3.0, -3.0 + 2.0 * 0.5 * 3.0 / 9.0 * 0.1 / 10.0},
  };
  for (const auto& c : cases) {
    serie = Korvella::BoundarySerie(false);
    serie.addValues(0.0, c.q);
    serie.addValues(10.0, c.q);
    serie.getValue(0.0, 0.1);
    LateralSourceTime source(&serie);
    source.setMomentumOption(c.sink, 0.5);
    double qn = c.qn;
    double area = 9.0;  // 0.9 m on 10 m
    source.apply(element, 0.1, qn, area, 0.001);
    EXPECT_NEAR(area, 9.0 + c.q * 0.1 / 10.0, 1e-12);
    EXPECT_NEAR(qn, c.expected, 1e-12) << c.sink << " " << c.q << " " << c.qn;
  }
  // A sink beyond the discharge it acts on: q f dt / (A_f dx) above 1.
  serie = Korvella::BoundarySerie(false);
  serie.addValues(0.0, -800.0);
  serie.addValues(10.0, -800.0);
  serie.getValue(0.0, 0.1);
  LateralSourceTime source(&serie);
  source.setMomentumOption(true, 2.0);
  double qn = 0.05, area = 9.0;
  EXPECT_NE(Korvella::test::unwrapped(
                korv::testing::failureOf([&] { source.apply(element, 0.1, qn, area, 0.001); }).report)
                .find("Lateral momentum outflow too big"),
            std::string::npos);
}

// One line per output interval: the time and the discharge (4 significant digits), and the
// momentum rate, 0 without the momentum sink.
TEST_F(ChainSubDomain, ASideWeirWritesItsDischargeEveryOutputInterval) {
  // A short crest: the level barely falls in 20 s of steps of about 3 s.
  json weir = sideWeir;
  weir["weir_crest_length"] = 0.2;
  weir["momentum_sink"] = "no";
  RiverSpec river = closedChannel(folder, 0.9, {weir});
  river.runTime = 20.0;
  river.outputTimeStep = 5.0;
  start(river);
  run();
  domain.reset();  // closes the sink file
  std::ifstream file(folder + "/C1SideweirSink.txt");
  std::string header;
  std::getline(file, header);
  std::vector<double> times;
  double time = 0.0;
  double discharge = 0.0;
  double momentum = 0.0;
  while (file >> time >> discharge >> momentum) {
    times.push_back(time);
    EXPECT_NEAR(discharge, poleni(0.6, 0.2, 0.2), 0.02 * poleni(0.6, 0.2, 0.2)) << time;
    EXPECT_EQ(momentum, 0.0);
  }
  ASSERT_GE(times.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_GT(times[i], 5.0 * static_cast<double>(i + 1));
    EXPECT_LT(times[i], 5.0 * static_cast<double>(i + 1) + 3.1);
  }
}

TEST_F(ChainSubDomain, SinkFilesThatTwoSourcesWouldShareTakeTheRegionAndSourceName) {
  json other = sideWeir;
  other["name"] = "overflow";
  start(closedChannel(folder, 0.9, {sideWeir, other, offChannel("C2", "C3")}));
  run();
  EXPECT_TRUE(std::filesystem::exists(folder + "/river_spill_C1SideweirSink.txt"));
  EXPECT_TRUE(std::filesystem::exists(folder + "/river_overflow_C1SideweirSink.txt"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/C1SideweirSink.txt"));
  domain.reset();  // closes the sink files
  EXPECT_EQ(firstLine(folder + "/C2DownSink.txt"),
            "            Time [s]            Q [m3/s]");
}

TEST_F(ChainSubDomain, ASinkFileThatCannotBeOpenedIsWarnedAboutOnce) {
  std::filesystem::create_directory(folder + "/C1SideweirSink.txt");
  const auto console = start(closedChannel(folder, 0.9, {sideWeir}));
  run();
  const std::string warning = "' cannot be opened; the source's discharges are not written.";
  const std::string err = Korvella::test::unwrapped(console.err);
  ASSERT_NE(err.find(warning), std::string::npos) << err;
  EXPECT_EQ(err.find(warning), err.rfind(warning));
  EXPECT_EQ(err.find("ERROR"), std::string::npos) << err;
}

}  // namespace
}  // namespace KorvChain
