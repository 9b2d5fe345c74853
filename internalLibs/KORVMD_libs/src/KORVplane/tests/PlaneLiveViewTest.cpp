// The live view of a plane under a virtual X server: what it shows of an element, the one-slot
// hand-over, a non-interactive run that writes its images and closes the view, the keys 1, 2 and
// 5-9, and the blocks it refuses.
#include "PlaneRunSupport.h"
#include "PlaneTestSupport.h"
#include "ReporterTestSupport.h"

#include "FailureReport.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/output/KPOutputVTK2.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <vtkCellData.h>
#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkJPEGReader.h>
#include <vtkPointData.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkScalarBarActor.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

using Korvella::getSettings;
using Korvella::test::json;
using KorvPlane::OutputVTK2;
namespace fs = std::filesystem;

// The view's speed is the length of (u, v), so both are stored as plain velocities and not
// multiplied by the depth.
void setCell(KorvPlane::Element& cell, double h, double u, double v) {
  cell.consVar_.h_ = h;
  cell.consVar_.u_ = u;
  cell.consVar_.v_ = v;
}

// There is no time limit, so call it only once something can clear the flag: a started viewer, or
// a setDataPending(false) from elsewhere.
void waitWhilePending(const OutputVTK2& view) {
  while (view.isDataPending()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

class PlaneLiveView : public Korvella::test::SettingsGuard {
protected:
  void SetUp() override {
    folder = korv::testing::testFolder();
    getSettings().workingDirectory = folder + "/";
    getSettings().nonInteractive = true;
  }
  // Kept without the slash that the setting gets; a test that builds a path from it adds its own.
  std::string folder;
};

// Two triangles over a bed 2 m below sea level.
TEST_F(PlaneLiveView, ElementValuesAndTheOneSlotHandOver) {
  auto grid = planetest::readMesh("low.2dm", planetest::rectangleMesh(1, 1, 1.0, 1.0, true, [](double, double) { return -2.0; }));
  KorvPlane::Element& wet = grid->getElement(0);
  KorvPlane::Element& dry = grid->getElement(1);
  // |v| is 0.5 m/s, from sqrt(0.09 + 0.16), and the water level is -2.0 + 0.5 = -1.5 m.
  setCell(wet, 0.5, 0.3, 0.4);
  wet.setFrictionCoefficient(20.0);
  // No water, but a leftover speed of sqrt(2) * 0.005 = 0.0071 m/s, just under the 0.01 m/s below
  // which the view shows none.
  setCell(dry, 0.0, 0.005, 0.005);
  OutputVTK2 view(grid.get(), "low", false, false, false, -1.0);
  view.setActive(false);
  view.writeIfDue({1.0, 0.1, 10.0, 0.0});
  wet.setCenterElevation(-1.8);  // after the copy: not seen
  // Each row is read from the copy taken at 1.0, so the bed raised after it must still give a bed
  // change of 0. The wet shear stress comes to 1000 * 0.25 / 400 = 0.625 N/m2.
  const struct {
    int quantity;
    std::size_t element;
    double expected;
    const char* what;
  } cases[] = {
      {OutputVTK2::depth, 0, 0.5, "depth"},
      {OutputVTK2::waterElevation, 0, -1.5, "below sea level, not clamped"},
      {OutputVTK2::waterElevation, 1, 0.0, "dry"},
      {OutputVTK2::bedChange, 0, 0.0, "the bed of the copy"},
      {OutputVTK2::shearStress, 0, 1000.0 * 0.25 / 400.0, "rho |v|^2 / cf^2"},
      {OutputVTK2::shearStress, 1, 0.0, "dry"},
      {OutputVTK2::speed, 0, 0.5, "|v|"},
      {OutputVTK2::speed, 1, 0.0, "below 0.01 m/s"},
  };
  for (const auto& c : cases) EXPECT_NEAR(view.getElementValue(c.quantity, c.element), c.expected, 1e-12) << c.what;
  EXPECT_EQ(view.getElementVector(1), (std::array<double, 3>{0.0, 0.0, 0.0}));
  EXPECT_EQ(view.getElementVector(0), (std::array<double, 3>{0.3, 0.4, 0.0}));

  setCell(wet, 0.75, 0.0, 0.0);
  // A state offered while the slot is full is dropped, not queued, so the depth stays at 0.5
  // instead of 0.75.
  view.writeIfDue({2.0, 0.1, 10.0, 0.0});  // the viewer has not drawn the first copy: skipped
  EXPECT_EQ(view.getElementValue(OutputVTK2::depth, 0), 0.5);
  // The view was never initialized here, so the test itself plays the viewer and frees the slot.
  view.setDataPending(false);  // drawn
  view.writeIfDue({3.0, 0.1, 10.0, 0.0});
  EXPECT_EQ(view.getElementValue(OutputVTK2::depth, 0), 0.75);
  // The new copy takes the raised bed along: -1.8 - (-2.0) = 0.2 m.
  EXPECT_NEAR(view.getElementValue(OutputVTK2::bedChange, 0), 0.2, 1e-12);
  view.setDataPending(false);
}

// A view that presses keys from its own thread once the second copy is drawn and notes what
// each shows.
class KeyedView : public OutputVTK2 {
public:
  using OutputVTK2::OutputVTK2;
  // The base class fills the colours first, so the keys act on a complete picture. The keys are
  // pressed on the second draw alone; if a key leads to another update, that call finds draws
  // above 2 and returns without pressing again.
  void updateScalars() override {
    OutputVTK2::updateScalars();
    if (++draws != 2) return;
    // Key 1 comes twice to show that it switches the water surface on and off again; key 2 comes
    // once, so the arrows stay on for the four quantities after it.
    for (char key : {'6', '1', '1', '2', '7', '8', '9', '5'}) {
      // The key code must be set before the event, because handlers read it from the interactor.
      // InvokeEvent runs them before it returns, so the effect can be noted at once.
      pipeline_->interactor->SetKeyCode(key);
      pipeline_->interactor->InvokeEvent(vtkCommand::KeyPressEvent);
      // Fetched again after each key, since a change of quantity may make another array the active
      // one.
      vtkDataArray* colours = pipeline_->grid->GetCellData()->GetScalars();
      seen.push_back({getShownQuantity(), pipeline_->scalarBar->GetTitle(), pipeline_->secondGrid->GetNumberOfCells(),
                      pipeline_->renderer->HasViewProp(arrowActor_) != 0, colours->GetTuple1(0)});
    }
  }
  struct Seen {
    int quantity;
    std::string legend;
    vtkIdType surfaceCells;
    bool arrows;
    double colour;  // of the first element on the bed surface
    // The colour may differ by less than 1e-6; everything else must match exactly.
    bool operator==(const Seen& o) const {
      return quantity == o.quantity && legend == o.legend && surfaceCells == o.surfaceCells && arrows == o.arrows &&
             std::fabs(colour - o.colour) < 1e-6;
    }
  };
  int draws = 0;
  std::vector<Seen> seen;
};

TEST_F(PlaneLiveView, KeysSwitchWaterSurfaceArrowsAndQuantity) {
  // 4 by 2 squares: the left half 1 m deep at 2 m/s, the right half dry.
  auto grid = planetest::readMesh("box.2dm", planetest::rectangleMesh(4, 2, 1.0, 1.0, true));
  // The 8 squares are split into 16 triangles. Those with their centre left of x = 2 are wet,
  // which makes the 8 surface cells expected after the first press of key 1.
  for (std::size_t e = 0; e < grid->getNumElements(); ++e) {
    KorvPlane::Element& cell = grid->getElement(e);
    if (cell.getCenter().x < 2.0) setCell(cell, 1.0, 2.0, 0.0);
  }
  KeyedView view(grid.get(), "box", false, false, false, -1.0);
  view.setActive(false);
  view.setPaused(false);
  view.initialize({});
  // Each state must be drawn before the next is offered. Otherwise the second would be skipped,
  // the second draw would not come and no key would be pressed.
  view.writeIfDue({0.0, 0.1, 1.0, 0.0});
  waitWhilePending(view);
  view.writeIfDue({0.5, 0.1, 1.0, 0.0});
  waitWhilePending(view);
  view.finalize({1.0, 0.1, 1.0, 0.0});
  // The same rho |v|^2 / cf^2 as in the test above, with |v| = 2 m/s: 4000 N/m2.
  const double tau = 1000.0 * 4.0;  // cf 1 of cells the friction never set
  // One row for each key, in the order in which KeyedView presses them.
  const std::vector<KeyedView::Seen> expected = {
      {OutputVTK2::waterElevation, "water elevation (m)", 0, false, 1.0},
      {OutputVTK2::waterElevation, "water elevation (m)", 8, false, 1.0},  // the surface over the wet cells
      {OutputVTK2::waterElevation, "water elevation (m)", 0, false, 1.0},
      {OutputVTK2::waterElevation, "water elevation (m)", 0, true, 1.0},
      {OutputVTK2::bedChange, "delta z_bed (m)", 0, true, 0.0},
      {OutputVTK2::shearStress, "tau (N/m2)", 0, true, tau},
      {OutputVTK2::speed, "velocity (m/s)", 0, true, 2.0},
      {OutputVTK2::depth, "water depth (m)", 0, true, 1.0},
  };
  // Stops here on a different count, because the loop below indexes both lists by the expected
  // size.
  ASSERT_EQ(view.seen.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_TRUE(view.seen[k] == expected[k]) << "key press " << k;
}

// The share of a JPEG image's pixels that are strongly coloured (not grey, black or white).
double colouredShare(const std::string& image) {
  auto reader = vtkSmartPointer<vtkJPEGReader>::New();
  reader->SetFileName(image.c_str());
  reader->Update();
  vtkDataArray* pixels = reader->GetOutput()->GetPointData()->GetScalars();
  vtkIdType coloured = 0;
  for (vtkIdType p = 0; p < pixels->GetNumberOfTuples(); ++p) {
    double rgb[3];
    pixels->GetTuple(p, rgb);
    // The spread between the largest and smallest channel, on a scale of 0 to 255, measures the
    // colour: a grey (128, 128, 128) gives 0, a red (200, 40, 40) gives 160 and counts. The margin
    // of 80 leaves out the faint tints that JPEG compression puts around grey edges.
    if (std::max({rgb[0], rgb[1], rgb[2]}) - std::min({rgb[0], rgb[1], rgb[2]}) > 80.0) ++coloured;
  }
  return static_cast<double>(coloured) / static_cast<double>(pixels->GetNumberOfTuples());
}

// Whether the call fails with a report holding the text (set-up warnings may be printed first).
::testing::AssertionResult refuses(const std::function<void()>& call, const std::string& text) {
  const korv::testing::Failure failure = korv::testing::failureOf(call);
  // Both are needed: a call that fails for another reason does not count as refused, and the
  // message then shows the report it gave.
  if (failure.thrown && failure.report.find(text) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the report\n" << failure.report << "lacks " << text;
}

TEST_F(PlaneLiveView, ANonInteractiveRunWritesImagesOfTheColouredMeshAndClosesTheView) {
  // The outer braces make an array holding one output block, the inner ones that block's object.
  const json view = {{{"type", "KORVviz"},       {"output_time_step", 1.0},   {"variable", "wse"},
                      {"wse3D", "on"},           {"vectors", "on"},           {"write_jpeg_image_time", 0.1},
                      {"value_range", {0.0, 1.0}}}};
  planetest::PlaneRun run(planetest::damBreakBox("box", 8, 4, 1.0, 1.0, 0.25, 0.3, view));
  run.domain->runTimeLoop();  // returns: the view closed itself
  std::vector<std::string> images;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("vtkImage_box_", 0) == 0) images.push_back(name);
  }
  // A directory is listed in no fixed order; sorting puts the image numbered zero first for the
  // check by name.
  std::sort(images.begin(), images.end());
  // Must stop the test when it fails, as front() and back() need a list that is not empty.
  ASSERT_GE(images.size(), 2u);
  EXPECT_EQ(images.front(), "vtkImage_box_00000000_0.jpg");
  const double share = colouredShare(folder + "/" + images.back());
  EXPECT_GT(share, 0.05) << "a coloured mesh, not an empty window";
}

TEST_F(PlaneLiveView, BlocksTheViewCannotShowAreRefusedAndWithoutADisplayTheRunGoesOn) {
  // The block is taken by value, so that the type and time step can be added to it. An empty
  // argument arrives as a null value, which the first key assigned turns into an object.
  const auto region = [](json block) {
    block["type"] = "KORVviz";
    block["output_time_step"] = 1.0;
    return planetest::damBreakBox("box", 2, 2, 1.0, 1.0, 0.5, 0.2, json::array({block}));
  };
  // Building the run is enough to be refused; the time loop is not reached.
  EXPECT_TRUE(refuses([&] { planetest::PlaneRun run(region({{"variable", "bedload"}})); },
                      "cannot show the variable 'bedload'"));
  // Equal bounds are refused too, not just reversed ones.
  EXPECT_TRUE(refuses([&] { planetest::PlaneRun run(region({{"value_range", {0.5, 0.5}}})); },
                      "value_range of the live view needs its minimum below its maximum"));
  {
    // A variable the view does accept, run to its end while the display is still there, as the
    // counterpart to the refusals.
    planetest::PlaneRun run(region({{"variable", "bedelevation"}}));
    run.domain->runTimeLoop();
  }
  // Copied before the variable is removed, since the pointer from getenv may not outlive that.
  // DISPLAY must be set when the test starts, because a string cannot be built from a null
  // pointer.
  const std::string display = std::getenv("DISPLAY");
  unsetenv("DISPLAY");
  const auto console = Korvella::test::consoleOf([&] {
    planetest::PlaneRun run(region({}));
    run.domain->runTimeLoop();
  });
  // The environment belongs to the whole process, so the display is put back for tests that run
  // after this one.
  setenv("DISPLAY", display.c_str(), 1);
  EXPECT_NE(Korvella::test::unwrapped(console.err).find("needs a display; the run goes on without it"),
            std::string::npos)
      << console.err;
}

}  // namespace
