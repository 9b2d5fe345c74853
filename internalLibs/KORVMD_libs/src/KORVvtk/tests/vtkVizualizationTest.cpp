// The live view under a virtual X server: snapshots at their interval, the pause that holds
// the writer, and a view closed early that lets the run finish.
#include "KORVcore/Settings.h"
#include "KORVvtk/vtkVizualization.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkCommand.h>
#include <vtkDoubleArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

namespace {

using Korvella::vtkVizualization;
namespace fs = std::filesystem;

// A view of one triangle whose nodes carry a depth; "q" is pressed from the view's own thread
// once a frame at closeAtTime or later is drawn (when closeAtTime is set).
class TriangleView : public vtkVizualization {
public:
  TriangleView(double snapshotInterval, double closeAtTime = -1.0)
      : vtkVizualization("triangle", false, true, snapshotInterval), closeAtTime_(closeAtTime) {
    helpLines_ = {"Triangle view", "q: quit"};
    updateCells_ = true;
  }
  ~TriangleView() override { joinQuietly(); }

  void selectVariable(const std::string&) override {}
  std::string getLegendTitle() override { return "DEPTH"; }
  void updatePoints() override {
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->InsertNextPoint(0.0, 0.0, 0.0);
    points->InsertNextPoint(10.0, 0.0, 0.0);
    points->InsertNextPoint(0.0, 10.0, 1.0);
    pipeline_->grid->SetPoints(points);
  }
  void updateCells() override {
    const vtkIdType nodes[] = {0, 1, 2};
    pipeline_->grid->Reset();
    pipeline_->grid->InsertNextCell(VTK_TRIANGLE, 3, nodes);
  }
  void updateScalars() override {
    auto values = vtkSmartPointer<vtkDoubleArray>::New();
    for (double value : depths) values->InsertNextValue(value);
    pipeline_->grid->GetPointData()->SetScalars(values);
    pipeline_->mapper->SetScalarRange(0.0, 2.0);
    ++drawn;
    if (closeAtTime_ >= 0.0 && getCurrentTime() >= closeAtTime_) {
      pipeline_->interactor->SetKeyCode('q');
      pipeline_->interactor->InvokeEvent(vtkCommand::KeyPressEvent);
    }
  }

  // Written by the simulation thread only while no frame is pending.
  double depths[3] = {0.0, 0.0, 0.0};
  std::atomic<int> drawn{0};

private:
  double closeAtTime_;
};

class LiveView : public ::testing::Test {
protected:
  void SetUp() override { Korvella::getSettings().workingDirectory = korv::testing::testFolder(); }

  // Hands the frame over once the previous one is drawn, so that every frame is drawn.
  static void handOverDrawn(TriangleView& view, double time) {
    while (view.isDataPending()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(view.handOverFrame(time, [&] { view.depths[1] = time / 100.0; }));
  }
};

// Width and height of a baseline or progressive JPEG, from its start-of-frame marker.
std::pair<int, int> jpegSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (std::size_t i = 2; i + 9 < bytes.size();) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    if (byte(i) != 0xFF) return {-1, -1};
    const unsigned marker = byte(i + 1);
    const std::size_t length = byte(i + 2) * 256 + byte(i + 3);
    if (marker == 0xC0 || marker == 0xC2)
      return {byte(i + 7) * 256 + byte(i + 8), byte(i + 5) * 256 + byte(i + 6)};
    i += 2 + length;
  }
  return {-1, -1};
}

TEST_F(LiveView, SnapshotsAtTheirIntervalAreNumberedFromZero) {
  TriangleView view(100.0);
  view.setActive(false);
  view.setPaused(false);
  view.start();
  for (double time : {0.0, 50.0, 100.0, 150.0}) handOverDrawn(view, time);
  while (view.isDataPending()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  view.finishRun(250.0, [&] { view.depths[1] = 2.5; });
  EXPECT_GE(view.drawn, 5);

  std::vector<std::string> images;
  for (const auto& entry : fs::directory_iterator(korv::testing::testFolder()))
    images.push_back(entry.path().filename().string());
  std::sort(images.begin(), images.end());
  const std::vector<std::string> expected = {"vtkImage_triangle_00000000_0.jpg",
                                             "vtkImage_triangle_00000001_100.jpg",
                                             "vtkImage_triangle_00000002_250.jpg"};
  EXPECT_EQ(images, expected);
  for (const std::string& image : images)
    EXPECT_EQ(jpegSize(korv::testing::testFolder() + "/" + image), std::make_pair(800, 600));
}

TEST_F(LiveView, APausedViewHoldsTheWriterUntilResumed) {
  TriangleView view(0.0);
  view.setActive(false);
  view.setPaused(true);
  view.start();
  handOverDrawn(view, 0.0);  // the first frame passes while paused
  while (view.isDataPending()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  auto writer = std::async(std::launch::async, [&] { return view.handOverFrame(10.0, [] {}); });
  EXPECT_EQ(writer.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  view.setPaused(false);
  EXPECT_TRUE(writer.get());
  view.finishRun(20.0, [] {});
  EXPECT_TRUE(view.isClosed());
  EXPECT_TRUE(fs::is_empty(korv::testing::testFolder()));  // no snapshot interval
}

TEST_F(LiveView, AViewClosedEarlyLetsTheRunFinish) {
  TriangleView view(0.0, 100.0);
  view.setActive(true);  // an interactive view would wait for the user at the end
  view.setPaused(false);
  view.start();
  for (double time : {0.0, 50.0, 100.0}) handOverDrawn(view, time);
  while (!view.isClosed()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  for (double time = 150.0; time < 1000.0; time += 50.0)
    EXPECT_FALSE(view.handOverFrame(time, [] {}));
  const auto start = std::chrono::steady_clock::now();
  view.finishRun(1000.0, [] {});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
