// The time loop in process, with a stand-in kernel bound in place of a launch function: the
// state a kernel leaves is what the outputs and a re-run carry on, and a broken time step ends
// the run instead of corrupting it.
#include "KORVcommon.h"
#include "ModelGenerator.h"
#include "ProgramRunner.h"

#include "FailureReport.h"
#include "KorvException.h"
#include "dataio/ResultReader.h"
#include "h5io/h5io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

namespace {

using model::DataID;
using model::KernelID;

// A domain whose only kernel is the given stand-in, bound under the Update kernel's identifier.
class StandInDomain : public simulation::KORVcommon {
public:
  StandInDomain(const std::string& configuration, const std::string& runfile,
                std::function<void(StandInDomain&)> kernel)
      : KORVcommon(configuration, runfile) {
    // The base constructor has already run, so this entry replaces whatever it bound to Update.
    // The lambda holds this, so the domain must stay where it was built; simulate() keeps it as a
    // local.
    kernelTable[KernelID::Update] = [this, kernel] { kernel(*this); };
  }
};

// Raises every cell's water surface by 1 mm per second, in steps of at most 7 s.
void raiseWaterSurface(StandInDomain& domain) {
  // Only lowers the step the loop offers, so a shorter step that lands on an output time survives:
  // with outputs every 10 s the steps are 7, 3, 7, 3.
  domain.timeStep = std::min(domain.timeStep, 7.0);
  parloop::Dat* state = domain.dat(DataID::HydState_CellsAll);
  double* values = state->hostAs<double>();
  // Each cell has three consecutive values and the water surface comes first, hence the stride of
  // 3.
  for (int cell = 0; cell < state->set().size(); ++cell) values[3 * cell] += 0.001 * domain.timeStep;
}

// Gives each test its own folder, named after the test, with one run file that all of its
// simulations share.
struct TimeLoop : ::testing::Test {
  void SetUp() override {
    folder = simulation::testing::freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    simulation::testing::RunfileSpec spec;
    spec.commandText = R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{"HYDRAULICS":{"PARAMETER":{"minimum_depth":0.001}}}}}})";
    spec.plans.push_back({KernelID::Update, 0, 0, 1e30});
    simulation::testing::writeRunfile(folder + "/run.h5", spec);
  }

  std::string configuration(const std::string& name, double start, double end, double out) const {
    const std::string path = folder + "/" + name;
    // The temporary stream is destroyed at the end of this statement, so the file is complete and
    // closed before its path is returned.
    std::ofstream(path) << R"({"SIMULATION":{"TIME":{"start":)" << start << R"(,"end":)" << end << R"(,"out":)" << out
                        << R"(},"OUTPUT":[]}})";
    return path;
  }

  void simulate(const std::string& configurationFile, const std::string& results,
                std::function<void(StandInDomain&)> kernel = raiseWaterSurface) const {
    // The domain lives only for this call, so two calls share nothing in memory and a second run
    // can continue only from the files.
    StandInDomain domain(configurationFile, folder + "/run.h5", std::move(kernel));
    domain.initialize(-1, false, false, results);
    domain.run();
  }

  std::vector<double> stored(const std::string& results, int index) const {
    h5io::ArrayBuffer<double> table =
        h5io::openDataset(h5io::openFile(results, h5io::ReadOnly), dataio::resultDatasetPath("CellsAll/HydState", index))
            .readArray<double>();
    return std::vector<double>(table.data(), table.data() + table.count());
  }

  std::string folder;
};

TEST_F(TimeLoop, RestartAtAStoredTimeGivesTheSameFinalState) {
  const std::string whole = folder + "/whole.h5", parts = folder + "/parts.h5";
  simulate(configuration("whole.json", 0, 200, 10), whole);
  simulate(configuration("first.json", 0, 100, 10), parts);
  simulate(configuration("second.json", 100, 200, 10), parts);

  // With an output every 10 s from t = 0, index 20 is t = 200 s. The 24 values are 8 cells with 3
  // values each.
  const std::vector<double> end = stored(whole, 20);
  ASSERT_EQ(end.size(), 24u);
  EXPECT_NEAR(end[0], 0.2, 1e-12) << "1 mm per second over 200 s";
  const std::vector<double> continued = stored(parts, 20);
  for (std::size_t i = 0; i < end.size(); ++i) EXPECT_NEAR(continued[i], end[i], 1e-12) << i;
}

TEST_F(TimeLoop, BrokenTimeStepEndsTheRunNamingTimeAndStep) {
  const double broken[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 0.0,
                           -1.0};
  // Steps of 7, 3, 7 and 3 s reach t = 20 s, and only then does the kernel leave the broken value.
  // That is where the 20 s and the 4 steps in the expected message come from.
  for (double step : broken) {
    const std::string results = folder + "/broken.h5";
    const std::string message = korv::testing::failureReport([&] {
      simulate(configuration("broken.json", 0, 100, 10), results, [step](StandInDomain& domain) {
        domain.timeStep = domain.currentTime < 20 ? std::min(domain.timeStep, 7.0) : step;
      });
    });
    EXPECT_NE(message.find("the time step at t = 20 s after 4 steps is not a positive finite step"), std::string::npos)
        << message;
  }
}

}  // namespace
