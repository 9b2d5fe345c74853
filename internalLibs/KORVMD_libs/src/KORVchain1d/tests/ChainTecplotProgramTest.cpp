// The Tecplot files of a river chain through the multi-domain program: the text profile, flux
// and cross-section files of a channel at uniform flow against its normal depth and the result
// file, the binary files against the text files of the same run, and binary files written side
// by side.
#include "ChainProgramSupport.h"
#include "TecplotFileReader.h"
#include "TecplotTextReader.h"

#include <gtest/gtest.h>

#include <cmath>

namespace KorvChain {
namespace {

using korv::testing::ProcessResult;
using test::ChainProgram;
using test::json;
using test::RiverSpec;
using test::steadyChannel;

double timeOf(const tecio::ReadZone& zone) { return std::stod(zone.title); }

// Text and binary files of the channel at its normal depth, every 100 s of 400 s; a result
// block every 100 s too.
TEST_F(ChainProgram, TecplotFilesOfAChannelAtUniformFlow) {
  RiverSpec river = steadyChannel(folder);
  json region = river.region(folder);
  region["OUTPUT"]["output_time_step"] = 100.0;
  region["OUTPUT"]["SPECIAL_OUTPUT"] = {
      {{"type", "tecplot_all"}, {"output_time_step", 100.0}},
      {{"type", "tecplot_flux"}, {"output_time_step", 100.0}},
      {{"type", "tecplot_all_bin"}, {"output_time_step", 100.0}},
      {{"type", "monitor"}, {"cross_sections", {"CS05"}}, {"geometry", {"time"}},
       {"geometry_bin", {"max"}}, {"output_time_step", 100.0}}};
  const ProcessResult result = run({{"KORVCHAIN_1D", {region}}});
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;

  // The reader refuses a zone whose numbers do not fill its variables.
  const tecio::ReadFile profile = tecio::readTecplotTextFile(folder + "/river_tec.dat");
  ASSERT_EQ(profile.variables.size(), 12u);  // no soils: no fractions
  EXPECT_EQ(profile.variables[5], "WSE");
  ASSERT_GE(profile.zones.size(), 5u);
  EXPECT_EQ(profile.zones.front().title, "0");
  for (const tecio::ReadZone& zone : profile.zones) ASSERT_EQ(zone.iMax, 20);
  // The first and the last zone hold the result file's start and end states.
  const std::pair<const tecio::ReadZone*, std::vector<double>> states[] = {
      {&profile.zones.front(), firstElementBlock("wse_[m_asl]")},
      {&profile.zones.back(), lastElementBlock("wse_[m_asl]")}};
  for (const auto& [zone, wse] : states)
    for (std::size_t i = 0; i < 20; ++i) EXPECT_NEAR(zone->values[5][i], wse[i], 1e-6) << i;
  EXPECT_NEAR(timeOf(profile.zones.back()), lastBlockHeading("time_[s]:"), 1e-9);

  // Normal depth (Manning, 1 %) and the velocity head of v = Q / (b h).
  const double normal = test::normalDepth(5.0, 10.0, 0.001, 30.0);
  const std::vector<std::vector<double>>& last = profile.zones.back().values;
  for (std::size_t i = 0; i < 20; ++i) {
    const double depth = last[5][i] - last[1][i];
    EXPECT_NEAR(depth, normal, 0.01 * normal);
    const double v = last[7][i] / (10.0 * depth);
    EXPECT_NEAR(last[6][i] - last[5][i], v * v / (2.0 * 9.81), 1e-6);
  }

  const tecio::ReadFile flux = tecio::readTecplotTextFile(folder + "/rivertecFlux.dat");
  EXPECT_EQ(flux.variables,
            (std::vector<std::string>{"distance ", "Q", "Q2/A", "sedimentFlux",
                                      "Susp Flux tot advect", "Susp Flux tot diff"}));
  ASSERT_FALSE(flux.zones.empty());
  for (const tecio::ReadZone& zone : flux.zones) ASSERT_EQ(zone.iMax, 21);
  for (double q : flux.zones.back().values[1]) EXPECT_NEAR(q, 5.0, 0.05);

  // Three slices: four points, the water surface on each.
  const tecio::ReadFile section = tecio::readTecplotTextFile(folder + "/riverCS05_tec.dat");
  EXPECT_EQ(section.variables, (std::vector<std::string>{"y", "wse", "z"}));
  const double bed = river.bed(river.x(5));
  const std::vector<std::pair<double, double>> points = {
      {0.0, bed + river.top}, {0.0, bed}, {10.0, bed}, {10.0, bed + river.top}};
  ASSERT_GE(section.zones.size(), 5u);
  for (const tecio::ReadZone& zone : section.zones) {
    ASSERT_EQ(zone.iMax, 4);
    for (std::size_t p = 0; p < 4; ++p) {
      EXPECT_NEAR(zone.values[0][p], points[p].first, 1e-12);
      EXPECT_NEAR(zone.values[2][p], points[p].second, 1e-9);
      EXPECT_EQ(zone.values[1][p], zone.values[1][0]);
    }
  }

  // The binary files hold the zones of the text files: the profile in single precision with
  // its time as the solution time, the cross section in double precision.
  const tecio::ReadFile binaryProfile = tecio::readTecplotFile(folder + "/riverTecBin.plt");
  EXPECT_EQ(binaryProfile.title, "Longitudinal Profile");
  ASSERT_EQ(binaryProfile.variables.size(), 12u);
  EXPECT_EQ(binaryProfile.variables[4], "meanBottomLevel");
  ASSERT_EQ(binaryProfile.zones.size(), profile.zones.size());
  for (std::size_t z = 0; z < profile.zones.size(); ++z) {
    const tecio::ReadZone& zone = binaryProfile.zones[z];
    EXPECT_EQ(zone.iMax, 20);
    if (z > 0) {
      EXPECT_NEAR(zone.solutionTime, timeOf(profile.zones[z]), 1e-9);
    }
    for (std::size_t v = 0; v < 12; ++v)
      for (std::size_t i = 0; i < 20; ++i) {
        const double expected = profile.zones[z].values[v][i];
        EXPECT_NEAR(zone.values[v][i], expected, 1e-6 * std::max(1.0, std::abs(expected)))
            << "zone " << z << " variable " << v << " element " << i;
      }
  }
  // A binary cross section writes only past its due time, a text one at it: where a step lands
  // on the due time the binary zone follows a step later. Zones of the same time agree.
  const tecio::ReadFile binarySection = tecio::readTecplotFile(folder + "/riverCS05tecBin.plt");
  EXPECT_EQ(binarySection.variables, (std::vector<std::string>{"y", "wse", "z"}));
  std::size_t matched = 0;
  for (const tecio::ReadZone& zone : binarySection.zones) {
    const double t = std::stod(zone.title);
    for (std::size_t z = 0; z < section.zones.size(); ++z) {
      if (std::abs(timeOf(section.zones[z]) - t) > 1e-5 * std::max(1.0, t)) continue;
      ++matched;
      const double digits = z == 0 ? 1e-7 : 1e-13;  // the text's zone 0 has 8 digits, then 15
      for (std::size_t v = 0; v < 3; ++v)
        for (std::size_t p = 0; p < 4; ++p) {
          const double expected = section.zones[z].values[v][p];
          EXPECT_NEAR(zone.values[v][p], expected, digits * std::max(1.0, std::abs(expected)))
              << zone.title;
        }
    }
  }
  EXPECT_GE(matched, 3u);  // the start, the first pass and the end
}

// Binary files due in the same output passes: a profile and a cross section in either order of
// their blocks, and four cross sections written by 15 threads at every step. Each file holds
// only its own zones: the profile's distances, or the bed of its own cross section.
TEST_F(ChainProgram, BinaryTecplotFilesDueTogetherKeepTheirOwnZones) {
  RiverSpec river = steadyChannel(folder);
  river.runTime = 50.0;
  const json profile = {{"type", "tecplot_all_bin"}, {"output_time_step", 10.0}};
  const auto sections = [](std::vector<std::string> names, double interval) {
    return json{{"type", "monitor"}, {"cross_sections", names}, {"geometry_bin", {"time"}},
                {"output_time_step", interval}};
  };
  const struct {
    json specials;
    int threads;
    std::vector<std::string> sections;
  } cases[] = {
      {{profile, sections({"CS03"}, 10.0)}, 1, {"CS03"}},
      {{sections({"CS03"}, 10.0), profile}, 1, {"CS03"}},
      {{profile, sections({"CS02", "CS05", "CS07", "CS10"}, 0.0)}, 15,
       {"CS02", "CS05", "CS07", "CS10"}},
  };
  for (const auto& c : cases) {
    json region = river.region(folder);
    region["OUTPUT"]["SPECIAL_OUTPUT"] = c.specials;
    const ProcessResult result = run({{"KORVCHAIN_1D", {region}}}, c.threads);
    ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
    const tecio::ReadFile file = tecio::readTecplotFile(folder + "/riverTecBin.plt");
    ASSERT_GE(file.zones.size(), 6u);
    for (const tecio::ReadZone& zone : file.zones) {
      ASSERT_EQ(zone.values.size(), 12u);
      for (int i = 0; i < 20; ++i) ASSERT_NEAR(zone.values[0][i], river.x(i), 1e-4);
    }
    std::size_t zones = 0;
    for (const std::string& name : c.sections) {
      const tecio::ReadFile section =
          tecio::readTecplotFile(folder + "/river" + name + "tecBin.plt");
      if (zones == 0) zones = section.zones.size();
      EXPECT_EQ(section.zones.size(), zones) << name;
      const double bed = river.bed(river.x(std::stoi(name.substr(2))));
      for (const tecio::ReadZone& zone : section.zones)
        ASSERT_EQ(zone.values[2], (std::vector<double>{bed + river.top, bed, bed, bed + river.top}))
            << name << " at " << zone.title;
    }
    EXPECT_GE(zones, 3u);
  }
}

}  // namespace
}  // namespace KorvChain
