// The live view of a river chain under a virtual X server: a non-interactive run writes its
// images at their interval and closes the view itself, and so do the programs run without a
// terminal; the keys 5-0 switch the quantity and its legend.
#include "ChainRunSupport.h"
#include "ReporterTestSupport.h"

#include "KORVchain/outputs/KCOutputVTK2.h"
#include "KORVcore/Settings.h"
#include "ProcessRun.h"
#include "h5io/File.h"
#include "h5io/Strings.h"

#include <gtest/gtest.h>

#include <vtkCellData.h>
#include <vtkCommand.h>
#include <vtkDataArray.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace KorvChain {
namespace {

using Korvella::getSettings;
using test::json;
using test::RiverSpec;
namespace fs = std::filesystem;

class ChainLiveView : public Korvella::test::SettingsGuard {
protected:
  void SetUp() override {
    folder = korv::testing::testFolder();
    getSettings().workingDirectory = folder + "/";
    getSettings().nonInteractive = true;
  }
  // Four cross sections on a bed at 1 m, water resting at 1.5 m.
  json region() {
    river.cells = 4;
    river.runTime = 2.0;
    river.bed = [](double) { return 1.0; };
    river.initial = river.restingState(folder, [](double) { return 1.5; });
    return river.region(folder);
  }
  Korvella::Domain& start(const json& chain) {
    Korvella::test::consoleOf([&] {
      domain = Korvella::test::domainFromModel(
          Korvella::test::runfileModel({{"KORVCHAIN_1D", {chain}}}), test::chainKinds(), 1);
      domain->startSimulation();
    });
    return *domain;
  }

  std::string folder;
  RiverSpec river;
  std::unique_ptr<Korvella::Domain> domain;
};

TEST_F(ChainLiveView, ANonInteractiveRunWritesItsImagesAndClosesTheView) {
  json chain = region();
  chain["OUTPUT"]["SPECIAL_OUTPUT"] = {{{"type", "KORVviz"},
                                        {"output_time_step", 1.0},
                                        {"variable", "wse"},
                                        {"write_jpeg_image_time", 1.0}}};
  start(chain);
  Korvella::test::consoleOf([&] { domain->runTimeLoop(); });  // returns: the view closed
  std::vector<std::string> images;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("vtkImage_river_", 0) == 0) images.push_back(name);
  }
  std::sort(images.begin(), images.end());
  ASSERT_GE(images.size(), 2u);
  EXPECT_EQ(images.front(), "vtkImage_river_00000000_0.jpg");
  EXPECT_EQ(images[1].rfind("vtkImage_river_00000001_", 0), 0u);
  EXPECT_GT(fs::file_size(folder + "/" + images.front()), 0u);
}

// A view that presses keys from its own thread once a frame after the first is drawn and
// notes the quantity, the legend and the colour value of the first bottom slice of each.
class KeyedView : public OutputVTK2 {
public:
  using OutputVTK2::OutputVTK2;
  void updateScalars() override {
    OutputVTK2::updateScalars();
    if (++draws != 2) return;
    for (char key : {'6', '7', '0', '8', '9', '5'}) {
      pipeline_->interactor->SetKeyCode(key);
      pipeline_->interactor->InvokeEvent(vtkCommand::KeyPressEvent);
      seen.push_back({getSelectedVariable(), pipeline_->scalarBar->GetTitle(),
                      pipeline_->grid->GetCellData()->GetScalars()->GetTuple1(1)});
    }
  }
  struct Seen {
    int variable;
    std::string legend;
    double value;
  };
  int draws = 0;
  std::vector<Seen> seen;
};

TEST_F(ChainLiveView, KeysFiveToZeroSwitchQuantityAndLegend) {
  start(region());
  auto& chain = dynamic_cast<KORVchain_1d&>(*domain->getSubDomains().front());
  KeyedView view(0.001, "river", false, false, chain.getGrid(), chain.getTimeStepControl(), -1.0);
  view.setActive(false);
  view.setPaused(false);
  view.initialize(0);
  while (view.isDataPending()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  chain.getTimeStepControl().setTime(1.0);
  view.writeIfDue();
  while (view.isDataPending()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  view.finalize(1.0);
  const std::vector<std::tuple<int, std::string, double>> expected = {
      {OutputVTK2::waterSurface, "water elevation (m)", 1.5},
      {OutputVTK2::bedChange, "z bed (m)", 0.0},
      {OutputVTK2::discharge, "discharge (m3/s)", 0.0},
      {OutputVTK2::shearStress, "tau (N/m2)", 0.0},
      {OutputVTK2::velocity, "velocity (m/s)", 0.0},
      {OutputVTK2::depth, "water depth (m)", 0.5}};
  ASSERT_EQ(view.seen.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(view.seen[k].variable, std::get<0>(expected[k])) << k;
    EXPECT_EQ(view.seen[k].legend, std::get<1>(expected[k])) << k;
    EXPECT_NEAR(view.seen[k].value, std::get<2>(expected[k]), 1e-6) << k;
  }
}

// Through the multi-domain program and through the front program, with a display but no
// terminal on the standard input: nobody could resume a paused view, so the run goes through
// without waiting and ends with exit code 0.
TEST_F(ChainLiveView, ARunWithoutATerminalOrFromTheFrontDoesNotWaitForAUser) {
  json chain = region();
  chain["OUTPUT"]["SPECIAL_OUTPUT"] = {{{"type", "KORVviz"}, {"output_time_step", 1.0}, {"variable", "wse"}}};
  const std::string runfile = folder + "/run.h5";
  h5io::writeString(h5io::openFile(runfile, h5io::Truncate), ".config/model",
                    Korvella::test::runfileModel({{"KORVCHAIN_1D", {chain}}}).dump());
  std::ofstream(folder + "/sim.json") << R"({"SIMULATION": {}})";
  korv::testing::ProcessOptions options;
  options.workingFolder = folder;
  const std::string bin = KORV_BIN_DIR;
  const struct {
    std::string program;
    std::vector<std::string> arguments;
  } runs[] = {
      {bin + "/KRv4_KORVMD_omp", {"-f", folder + "/sim.json", "-r", runfile, "-n", "1"}},
      {bin + "/KRv4_simulation", {folder + "/sim.json", runfile, "-n", "1"}},
  };
  for (const auto& run : runs) {
    const korv::testing::ProcessResult result = korv::testing::runProcess(run.program, run.arguments, folder, options);
    EXPECT_EQ(result.exitCode, 0) << run.program << "\n" << result.err << result.out;
  }
}

TEST_F(ChainLiveView, AnUnknownVariableIsAnError) {
  getSettings().continueOnError = true;
  start(region());
  auto& chain = dynamic_cast<KORVchain_1d&>(*domain->getSubDomains().front());
  OutputVTK2 view(0.001, "river", false, false, chain.getGrid(), chain.getTimeStepControl(), -1.0);
  view.setActive(false);
  const auto console = Korvella::test::consoleOf([&] { view.selectVariable("SPEED"); });
  EXPECT_NE(Korvella::test::unwrapped(console.err)
                .find("Unknown type of real time output variable: SPEED."),
            std::string::npos)
      << console.err;
  EXPECT_EQ(view.getSelectedVariable(), OutputVTK2::depth);
  view.initialize(0);
  view.finalize(0.0);
}

}  // namespace
}  // namespace KorvChain
