// The bed-load parameters of the setup: the critical Shields approaches give the codes the
// kernels test (1 Yalin and da Silva, 2 constant), and the approximate HLL solver of the
// bed-load fluxes, which carries one grain class, is refused for several, naming "Upwind".
#include "MorphologyTestSupport.h"

#include "model/ModelContracts.h"

#include <gtest/gtest.h>

namespace {

using namespace boundarytest;

const std::string parameters = "/SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/PARAMETER";

TEST(BedloadParameters, CriticalShieldsApproachesGiveTheKernelsCodes) {
  constexpr std::int32_t criticalShieldsApproach = 235;  // the content of ThetaCriticalType
  for (const auto& [keyword, code] : {std::pair<const char*, int>{"yalin", 1}, {"constant", 2}}) {
    nlohmann::json command = morphologyCommand();
    at(command, "/SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDLOAD/FORMULA/theta_critical_approach") = keyword;
    const ProcessedGraph graph = processGraph(command);
    ASSERT_TRUE(graph.valid) << keyword;
    EXPECT_EQ(graph.content(criticalShieldsApproach)->getInteger(), code) << keyword;
  }
}

TEST(BedloadParameters, HllSolverIsRefusedForSeveralGrainClasses) {
  const std::string message =
      " -> SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/PARAMETER/morphodynamic_solver: the solver \"HLLC\" carries one "
      "grain class, the bed material has 2; choose the solver \"Upwind\".";
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "named" : "the default");
    const fs::path folder = testFolder() / (named ? "named" : "default");
    fs::create_directories(folder);
    nlohmann::json command = morphologyCommand();
    if (named) {
      at(command, parameters + "/morphodynamic_solver") = "HLLC";
    } else {
      at(command, parameters).erase("morphodynamic_solver");
    }
    const auto run = runSetupProgram(folder, command);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(folder / "setup.h5"));
  }
}

}  // namespace
