// The balance file of a plane sub-domain: its header and rows of the hydraulic step and the
// water volume with the water the repair of negative depths made, its last line with the run
// time, and the values it refuses.
#include "PlaneTestSupport.h"

#include "FailureReport.h"
#include "KORVplane/output/KPOutputBalance.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace KorvPlane;

TEST(PlaneBalance, RowsOfStepLimitingCellAndWaterVolumeThenTheRunTime) {
  // Two cells of 0.5 m2 each with depths 1 and 3: 2 m3.
  auto grid = planetest::readMesh("square.2dm", planetest::unitSquareTriangles);
  grid->getElementByExternIdx(1).consVar_.h_ = 1.0;
  grid->getElementByExternIdx(2).consVar_.h_ = 3.0;
  const std::string prefix = korv::testing::testFolder() + "/B";
  OutputBalance balance(grid.get(), nullptr, 0.0, 10.0, "basin", prefix, {"timestep", "water_volume", "timestep"});
  balance.initialize({0.0, 0.0, 20.0, 0.0});
  balance.writeIfDue({0.0, 0.0, 20.0, 0.0});
  // The water the repair made is summed over every step, also those without a row.
  OutputTime step{5.0, 0.125, 20.0, 0.0, 2, 1};
  step.waterMadeByRepair = 0.25;
  balance.writeIfDue(step);
  grid->getElementByExternIdx(2).consVar_.h_ = 1.0 / 3.0;
  step.time = 10.0;
  step.waterMadeByRepair = 0.5;
  balance.writeIfDue(step);
  balance.finalize({10.0, 0.125, 20.0, 4.5});

  std::ifstream file(prefix + "_balance.dat", std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str(),
            "# time[s]   \thydraulic_timestep[s] \tElement    \tEdge       \twater_vol[m3] \t"
            "water_made_by_repair[m3] \thydraulic_timestep[s] \tElement    \tEdge      \r\n"
            "0 \t         0 \t        -1 \t        -1 \t         2 \t         0 \t         0 \t        -1 \t        -1\r\n"
            "10 \t     0.125 \t         2 \t         1 \t0.666666667 \t      0.75 \t     0.125 \t         2 \t"
            "         1\r\n"
            "\r\n# Run Time of the simulation= 4.5 sec\r\n");
}

TEST(PlaneBalance, UnknownAndSedimentValuesAreRefused) {
  auto grid = planetest::readMesh("square.2dm", planetest::unitSquareTriangles);
  const auto make = [&](const std::string& value) {
    OutputBalance(grid.get(), nullptr, 0.0, 1.0, "basin", "B", {value});
  };
  EXPECT_TRUE(korv::testing::failsWith([&] { make("water_vol"); }, "value 'water_vol' is unknown!"));
  EXPECT_TRUE(korv::testing::failsWith([&] { make("sediment"); },
                                       "'sediment' needs the bed-load model, which the region 'basin' does not run"));
}

}  // namespace
