// The live 3D view of a running model: a VTK window on a thread of its own that shows the
// geometry of a 1D river chain or a 2D mesh coloured by a chosen quantity, with a legend,
// axes, a help overlay and a time label. The user rotates, pans and zooms, pauses ("p") and
// resumes the run, toggles grid lines ("g") and help ("h") and closes the view ("q", "e" or
// the window's button); optionally the window is saved as a JPEG at fixed simulation-time
// intervals ("vtkImage_<name>_<8-digit count>_<time>.jpg" in the working directory).
//
// The class is abstract: the 1D and 2D live outputs derive from it, fill the scene's grids in
// updatePoints, updateCells and updateScalars (called on the view thread), and hand frames
// over from the simulation thread with handOverFrame and finishRun. The frame arrays of a
// derived output are exchanged through the data-pending flag alone: the writer fills them
// only while it is clear, the view copies them only while it is set. Drawing never makes the
// simulation wait, except while paused and at the end of an interactive run.
//
// Library korv_vtk; only programs with live outputs link it, and a view needs a display only
// once its thread runs.
#pragma once

#include "KORVcore/KorvThread.h"

#include <vtkActor.h>
#include <vtkCubeAxesActor2D.h>
#include <vtkDataSetMapper.h>
#include <vtkLookupTable.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkScalarBarActor.h>
#include <vtkSmartPointer.h>
#include <vtkTextActor.h>
#include <vtkUnstructuredGrid.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class vtkObject;

namespace Korvella {

// The VTK objects of one view's scene.
struct VizScene {
  vtkSmartPointer<vtkRenderer> renderer;
  vtkSmartPointer<vtkRenderWindow> window;
  vtkSmartPointer<vtkRenderWindowInteractor> interactor;
  vtkSmartPointer<vtkUnstructuredGrid> grid;  // the main grid, coloured by the quantity
  vtkSmartPointer<vtkDataSetMapper> mapper;
  vtkSmartPointer<vtkActor> actor;
  vtkSmartPointer<vtkUnstructuredGrid> secondGrid;  // for the derived outputs
  vtkSmartPointer<vtkDataSetMapper> secondMapper;
  vtkSmartPointer<vtkActor> secondActor;
  vtkSmartPointer<vtkUnstructuredGrid> lineGrid;  // grid lines (wireframe)
  vtkSmartPointer<vtkDataSetMapper> lineMapper;
  vtkSmartPointer<vtkActor> lineActor;
  vtkSmartPointer<vtkLookupTable> lookupTable;
  vtkSmartPointer<vtkScalarBarActor> scalarBar;
  vtkSmartPointer<vtkCubeAxesActor2D> axes;
  vtkSmartPointer<vtkTextActor> timeLabel;
  vtkSmartPointer<vtkTextActor> pausedText;
  vtkSmartPointer<vtkTextActor> finishedText;
  std::vector<vtkSmartPointer<vtkTextActor>> helpTexts;
};

class vtkVizualization : public KorvThread {
public:
  // snapshotInterval: simulation seconds between JPEG snapshots; 0 or less writes none.
  vtkVizualization(std::string name, bool updatePoints, bool showGridLines,
                   double snapshotInterval);
  ~vtkVizualization() override;

  // Thread body: builds the scene, waits for the first frame and runs the event loop.
  void run() override;

  // The help text's title ("<model> vtk help ") and the lines of the mouse and the viewer's own
  // keys; a derived view appends the lines of its keys.
  static std::vector<std::string> helpLinesOf(const std::string& model);

  virtual void selectVariable(const std::string& name) = 0;
  // Observer of the interactor's timer, key-press and exit events (view thread).
  virtual void handleEvent(vtkObject* caller, unsigned long eventId, void* callData);
  virtual void buildPipeline();
  // Frees the scene once; returns whether it had been freed already.
  virtual bool closeWindow();
  virtual std::string getLegendTitle() = 0;
  // Copy the shown quantity into the grid and set the time label.
  virtual void updateScalars() = 0;
  virtual void updateCells() = 0;
  virtual void updatePoints() = 0;
  virtual void setUpCamera() {}

  bool isDataPending() const { return dataPending_; }
  void setDataPending(bool pending) { dataPending_ = pending; }
  void setPaused(bool paused) { paused_ = paused; }
  void setActive(bool active) { active_ = active; }
  bool isClosed() const { return closed_; }
  bool isPaused() const { return paused_; }
  bool isFinished() const { return finished_; }

  // Writer side (simulation thread). Waits while paused (unless this is the first frame);
  // skips the frame while the previous one is pending or the view is closed; otherwise runs
  // copyFrame (which fills the derived output's arrays), sets the frame's time and marks it
  // pending. Returns whether the frame was handed over.
  bool handOverFrame(double time, const std::function<void()>& copyFrame);
  // End of the run: waits for a pending frame (unless the view closed), hands over the last
  // one, shows the finished text, closes a non-active view and joins the view thread (for an
  // interactive run: until the user closes the window).
  void finishRun(double time, const std::function<void()>& copyFrame);

protected:
  // The simulation time of the frame handed over last.
  double getCurrentTime() const { return currentTime_; }

  std::string name_;
  bool updateCells_ = false;
  bool updatePoints_;
  std::vector<std::string> helpLines_;
  std::unique_ptr<VizScene> pipeline_;

private:
  void redraw();
  void writeSnapshotIfDue();
  void endEventLoop();
  void showText(vtkTextActor* text, bool shown);

  std::atomic<bool> active_{true};
  bool meshToggle_;
  bool meshShown_ = false;
  bool helpToggle_ = true;
  bool helpShown_ = false;
  bool needsRender_ = true;
  std::atomic<bool> paused_{false};
  std::atomic<bool> finished_{false};
  std::atomic<bool> firstFrame_{true};
  std::atomic<bool> open_{true};
  std::atomic<bool> closed_{false};
  std::int32_t snapshotCount_ = 0;
  double nextSnapshotTime_ = 0.0;
  double snapshotInterval_ = -1.0;
  std::atomic<double> currentTime_{0.0};
  double lastRedraw_;
  std::atomic<bool> dataPending_{false};
};

}  // namespace Korvella
