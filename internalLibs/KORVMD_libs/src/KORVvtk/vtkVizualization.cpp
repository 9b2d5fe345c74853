/*
 * Runs the live view on its own thread and passes frames to it from the simulation thread. run()
 * builds the scene, waits for the first pending frame, fills the grids through the derived class's
 * update methods and enters the interactor's loop, from which timer, key and exit events reach
 * handleEvent. Timer events redraw a pending frame, and redraw() clears dataPending_, which lets
 * handOverFrame fill the arrays again. The writer signals the view through atomic flags and leaves
 * the scene alone. Closing goes through open_: once it is clear, the next event ends the loop and
 * run() frees the scene.
 */
#include "KORVvtk/vtkVizualization.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"

#include <vtkAutoInit.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkInteractorStyleTrackballCamera.h>
#include <vtkJPEGWriter.h>
#include <vtkObjectFactory.h>
#include <vtkProperty.h>
#include <vtkTextProperty.h>
#include <vtkWindowToImageFilter.h>

#include <filesystem>
#include <iomanip>
#include <sstream>

// Registers the rendering, interaction and text implementations with VTK's object factories;
// without them New() of abstract classes such as vtkRenderWindow finds nothing to create.
VTK_MODULE_INIT(vtkRenderingOpenGL2)
VTK_MODULE_INIT(vtkInteractionStyle)
VTK_MODULE_INIT(vtkRenderingFreeType)
VTK_MODULE_INIT(vtkRenderingUI)

namespace Korvella {

namespace {

// Trackball-camera mouse handling; of the character keys only "r" (reset the camera), "s"
// and "w" (surface and wireframe) keep their standard meaning, the rest go to the view.
class CustomizedInteractor : public vtkInteractorStyleTrackballCamera {
public:
  static CustomizedInteractor* New();
  vtkTypeMacro(CustomizedInteractor, vtkInteractorStyleTrackballCamera);
  void OnChar() override {
    // The base class would also act on keys the view handles itself, for example leave the loop on
    // "q" without clearing the view's flags. Key-press events are separate from character events,
    // so handleEvent still sees the keys dropped here.
    const char key = Interactor->GetKeyCode();
    if (key == 'r' || key == 's' || key == 'w') vtkInteractorStyleTrackballCamera::OnChar();
  }
};
vtkStandardNewMacro(CustomizedInteractor);

// VTK takes a plain function as callback, so the view travels as clientData. It must be the
// vtkVizualization pointer that run() sets, as the cast from void* is unchecked.
void forwardEvent(vtkObject* caller, unsigned long eventId, void* clientData, void* callData) {
  static_cast<vtkVizualization*>(clientData)->handleEvent(caller, eventId, callData);
}

// x and y are pixels from the lower left corner of the window. The actor stays invisible until it
// is added to the renderer.
vtkSmartPointer<vtkTextActor> textActor(const std::string& text, int size, int x, int y) {
  auto actor = vtkSmartPointer<vtkTextActor>::New();
  actor->SetInput(text.c_str());
  actor->GetTextProperty()->SetFontFamilyToArial();
  actor->GetTextProperty()->SetFontSize(size);
  actor->SetDisplayPosition(x, y);
  return actor;
}

// Both threads poll the flags at this 10 ms step: run() for the first frame, the writer while
// paused or at the end of the run.
const std::uint32_t writerPollMicroseconds = 10000;
const double redrawInterval = 0.05;  // [s] of process time between redraws

}  // namespace

vtkVizualization::vtkVizualization(std::string name, bool updatePoints, bool showGridLines,
                                   double snapshotInterval)
    : name_(std::move(name)),
      updatePoints_(updatePoints),
      meshToggle_(showGridLines),
      lastRedraw_(KORVtools::getClockSeconds()) {
  // Otherwise the member keeps its default of -1, which writeSnapshotIfDue takes as switched off.
  if (snapshotInterval > 0.0) snapshotInterval_ = snapshotInterval;
}

std::vector<std::string> vtkVizualization::helpLinesOf(const std::string& model) {
  return {model + " vtk help ",
          "  - use left mouse button to rotate view ",
          "  - use middle mouse button to shift view ",
          "  - use right mouse button / wheel to zoom view ",
          "  - (h) toggle this help text ",
          "  - (r) reset view ",
          "  - (e) or (q) to quit the simulation ",
          "  - (w) turn on wireframe style ",
          "  - (s) turn on surface style ",
          "  - (g) toggle grid lines ",
          "  - (p) pause simulation "};
}

vtkVizualization::~vtkVizualization() {
  // Cleared before the join, because a thread waiting for its first frame or sitting in the event
  // loop stops only on this flag. The scene goes last, as the thread uses it until it ends.
  open_ = false;
  joinQuietly();
  pipeline_.reset();
}

// Called by run(), so the window is created on the thread that later draws and frees it. The line
// actor, the help, paused and finished texts and the second actor are created here but not added
// to the renderer.
void vtkVizualization::buildPipeline() {
  auto scene = std::make_unique<VizScene>();
  scene->grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
  scene->mapper = vtkSmartPointer<vtkDataSetMapper>::New();
  scene->mapper->SetInputData(scene->grid);
  scene->actor = vtkSmartPointer<vtkActor>::New();
  scene->actor->SetMapper(scene->mapper);
  scene->actor->GetProperty()->SetColor(0.6, 0.6, 0.0);
  scene->secondGrid = vtkSmartPointer<vtkUnstructuredGrid>::New();
  scene->secondMapper = vtkSmartPointer<vtkDataSetMapper>::New();
  scene->secondMapper->SetInputData(scene->secondGrid);
  scene->secondActor = vtkSmartPointer<vtkActor>::New();
  scene->secondActor->SetMapper(scene->secondMapper);
  scene->lineGrid = vtkSmartPointer<vtkUnstructuredGrid>::New();
  scene->lineMapper = vtkSmartPointer<vtkDataSetMapper>::New();
  scene->lineMapper->SetInputData(scene->lineGrid);
  // Keeps the lines black even if the line grid carries scalars.
  scene->lineMapper->ScalarVisibilityOff();
  scene->lineActor = vtkSmartPointer<vtkActor>::New();
  scene->lineActor->SetMapper(scene->lineMapper);
  scene->lineActor->GetProperty()->SetColor(0.0, 0.0, 0.0);
  scene->lineActor->GetProperty()->SetRepresentationToWireframe();

  scene->lookupTable = vtkSmartPointer<vtkLookupTable>::New();
  // Hue runs from blue (0.667) for the lowest value through green (about 0.333) in the middle to
  // red (0) for the highest.
  scene->lookupTable->SetHueRange(0.667, 0.0);
  scene->lookupTable->Build();
  scene->mapper->SetLookupTable(scene->lookupTable);
  scene->scalarBar = vtkSmartPointer<vtkScalarBarActor>::New();
  scene->scalarBar->SetLookupTable(scene->lookupTable);
  scene->scalarBar->SetOrientationToVertical();
  // Fractions of the viewport: the bar spans 0.85 to 0.95 across and 0.6 to 1.0 upwards.
  scene->scalarBar->SetHeight(0.4);
  scene->scalarBar->SetWidth(0.1);
  scene->scalarBar->SetPosition(0.85, 0.6);
  // Calls into the derived class, which must know its title before the thread starts.
  scene->scalarBar->SetTitle(getLegendTitle().c_str());

  scene->timeLabel = textActor("", 16, 600, 10);
  scene->pausedText = textActor(" *** PAUSED *** ", 16, 600, 30);
  scene->finishedText = textActor(" Simulation finished. Press (q) to exit.", 16, 500, 30);
  for (std::size_t i = 0; i < helpLines_.size(); ++i) {
    // Display y grows upwards, so the first line gets the largest value: with 11 lines the title
    // is at 10 + 20 * 10 = 210 and the last line at 10.
    const int y = 10 + 20 * static_cast<int>(helpLines_.size() - 1 - i);
    scene->helpTexts.push_back(textActor(helpLines_[i], 12, 10, y));
  }
  scene->axes = vtkSmartPointer<vtkCubeAxesActor2D>::New();

  scene->renderer = vtkSmartPointer<vtkRenderer>::New();
  scene->renderer->AddActor(scene->actor);
  scene->renderer->AddActor2D(scene->scalarBar);
  scene->renderer->AddActor2D(scene->timeLabel);
  scene->window = vtkSmartPointer<vtkRenderWindow>::New();
  scene->window->AddRenderer(scene->renderer);
  scene->window->SetSize(800, 600);
  scene->interactor = vtkSmartPointer<vtkRenderWindowInteractor>::New();
  scene->interactor->SetRenderWindow(scene->window);
  scene->interactor->SetInteractorStyle(vtkSmartPointer<CustomizedInteractor>::New());
  pipeline_ = std::move(scene);
  closed_ = false;
}

// closed_ is set only after the scene is gone; it releases a writer waiting in handOverFrame or
// finishRun.
bool vtkVizualization::closeWindow() {
  if (closed_) return true;
  pipeline_.reset();
  closed_ = true;
  return false;
}

void vtkVizualization::run() {
  buildPipeline();
  while (!dataPending_ && open_) KORVtools::sleepMicroseconds(writerPollMicroseconds);
  VizScene& scene = *pipeline_;
  // The wait also ends when the view is told to close; then no window is opened and only the
  // cleanup below runs.
  if (open_) {
    // Called whatever updatePoints_ says, since the grid is still empty; that flag only decides
    // whether redraw() copies the points again. dataPending_ stays set, so an early timer event
    // redraws this frame, writes its snapshot and frees the arrays.
    updatePoints();
    if (updateCells_) updateCells();
    updateScalars();
    setUpCamera();
    // Fits the view to the filled grid and keeps the direction chosen in setUpCamera, so it must
    // follow both.
    scene.renderer->ResetCamera();
    scene.interactor->Initialize();

    scene.axes->SetBounds(scene.grid->GetBounds());
    scene.axes->SetCamera(scene.renderer->GetActiveCamera());
    scene.axes->SetLabelFormat("%6.1f");
    scene.axes->SetFlyModeToOuterEdges();
    scene.renderer->AddViewProp(scene.axes);
    if (paused_) scene.renderer->AddActor2D(scene.pausedText);
    // No observer is registered yet: this call applies the initial help and grid-line toggles and
    // renders the first picture.
    handleEvent(nullptr, vtkCommand::NoEvent, nullptr);

    auto callback = vtkSmartPointer<vtkCallbackCommand>::New();
    callback->SetCallback(forwardEvent);
    callback->SetClientData(this);
    scene.interactor->AddObserver(vtkCommand::TimerEvent, callback);
    scene.interactor->AddObserver(vtkCommand::KeyPressEvent, callback);
    scene.interactor->AddObserver(vtkCommand::ExitEvent, callback);
    // Without timer events handleEvent would run only on user input, and neither new frames nor a
    // cleared open_ would be noticed.
    scene.interactor->CreateTimer(VTKI_TIMER_FIRST);
    scene.window->SetWindowName((getSettings().runName + " / " + name_).c_str());
    scene.interactor->Start();
    scene.window->Finalize();
    scene.interactor->TerminateApp();
  }
  // Repeated here for a view whose loop never started. Clearing paused_ lets a waiting writer go
  // on.
  open_ = false;
  paused_ = false;
  active_ = false;
  closeWindow();
}

void vtkVizualization::endEventLoop() {
  open_ = false;
  paused_ = false;
  active_ = false;
  // Only makes Start() return; the scene must outlive the handler that is still running, so run()
  // frees it afterwards.
  pipeline_->interactor->TerminateApp();
}

void vtkVizualization::showText(vtkTextActor* text, bool shown) {
  if (shown)
    pipeline_->renderer->AddActor2D(text);
  else
    pipeline_->renderer->RemoveActor2D(text);
}

// Toggles are applied before the event is looked at, so "g" and "h" take effect at the following
// event, normally the next timer tick, while "p" acts at once.
void vtkVizualization::handleEvent(vtkObject*, unsigned long eventId, void*) {
  VizScene& scene = *pipeline_;
  if (!open_) {
    // The last frame of a run that closes by itself is still drawn (and its snapshot written).
    if (dataPending_) redraw();
    endEventLoop();
    return;
  }
  if (helpToggle_) {
    helpShown_ = !helpShown_;
    for (auto& text : scene.helpTexts) showText(text, helpShown_);
    helpToggle_ = false;
    needsRender_ = true;
  }
  if (meshToggle_) {
    meshShown_ = !meshShown_;
    if (meshShown_)
      scene.renderer->AddActor(scene.lineActor);
    else
      scene.renderer->RemoveActor(scene.lineActor);
    meshToggle_ = false;
    needsRender_ = true;
  }
  // The HasViewProp test adds the text once; otherwise each later event would force another
  // render.
  if (finished_ && !scene.renderer->HasViewProp(scene.finishedText)) {
    showText(scene.finishedText, true);
    needsRender_ = true;
  }
  if (eventId == vtkCommand::TimerEvent) {
    // A frame that comes too early stays pending for a later tick, and handOverFrame drops newer
    // ones meanwhile.
    if (KORVtools::getClockSeconds() > lastRedraw_ + redrawInterval && dataPending_) redraw();
    scene.interactor->CreateTimer(VTKI_TIMER_UPDATE);
  } else if (eventId == vtkCommand::KeyPressEvent) {
    switch (scene.interactor->GetKeyCode()) {
      case 'e':
      case 'q':
        endEventLoop();
        break;
      case 'g':
        meshToggle_ = true;
        break;
      case 'h':
        helpToggle_ = true;
        break;
      case 'p':
        // The simulation stops when it next calls handOverFrame, not at the key press.
        paused_ = !paused_;
        showText(scene.pausedText, paused_);
        needsRender_ = true;
        break;
      default:
        break;
    }
  } else if (eventId == vtkCommand::ExitEvent) {
    endEventLoop();
  } else if (eventId != vtkCommand::NoEvent) {
    getMessageReporter().report(4, std::string("vtkViz: unhandled event ") +
                                       vtkCommand::GetStringFromEventId(eventId));
  }
  if (needsRender_ && open_) {
    scene.window->Render();
    needsRender_ = false;
  }
}

void vtkVizualization::redraw() {
  if (updatePoints_) updatePoints();
  if (updateCells_) updateCells();
  updateScalars();
  pipeline_->window->Render();
  needsRender_ = false;
  writeSnapshotIfDue();
  // Cleared only after the arrays are copied and the snapshot is named after currentTime_, because
  // the writer may overwrite both from here on.
  dataPending_ = false;
  lastRedraw_ = KORVtools::getClockSeconds();
}

void vtkVizualization::writeSnapshotIfDue() {
  // The first due time is 0, and it advances by the interval, not from the frame's time. With an
  // interval of 10, frames at 0, 7, 14 and 21 write at 0, 14 and 21. After a long gap successive
  // frames write one image each until the due time has caught up.
  if (!(snapshotInterval_ > 0.0) || currentTime_ < nextSnapshotTime_) return;
  auto capture = vtkSmartPointer<vtkWindowToImageFilter>::New();
  capture->SetInput(pipeline_->window);
  capture->Update();
  std::ostringstream count;
  // Zero padding keeps the files in order when sorted by name: 42 becomes 00000042.
  count << std::setw(8) << std::setfill('0') << snapshotCount_;
  const std::string file = "vtkImage_" + name_ + "_" + count.str() + "_" +
                           KORVtools::toString(currentTime_.load()) + ".jpg";
  const std::string path =
      (std::filesystem::path(getSettings().workingDirectory) / file).string();
  auto writer = vtkSmartPointer<vtkJPEGWriter>::New();
  writer->SetInputConnection(capture->GetOutputPort());
  writer->SetFileName(path.c_str());
  writer->Write();
  ++snapshotCount_;
  nextSnapshotTime_ += snapshotInterval_;
}

// The first frame passes even while paused, because run() opens the window only once a frame is
// pending and the user could not resume without it.
bool vtkVizualization::handOverFrame(double time, const std::function<void()>& copyFrame) {
  while (paused_ && !firstFrame_ && !closed_) KORVtools::sleepMicroseconds(writerPollMicroseconds);
  if (dataPending_ || closed_) return false;
  copyFrame();
  currentTime_ = time;
  // Set last: the flag publishes the arrays and the time to the view thread, which may read them
  // from here on.
  dataPending_ = true;
  firstFrame_ = false;
  return true;
}

// Unlike handOverFrame this waits for the pending frame instead of dropping its own, so the final
// state reaches an open view.
void vtkVizualization::finishRun(double time, const std::function<void()>& copyFrame) {
  while (dataPending_ && !closed_) KORVtools::sleepMicroseconds(writerPollMicroseconds);
  if (!closed_) {
    copyFrame();
    currentTime_ = time;
    dataPending_ = true;
  }
  finished_ = true;
  // Must follow the hand-over: handleEvent draws a pending frame before it ends the loop of a view
  // whose open_ is clear.
  if (!active_) open_ = false;
  join();
}

}  // namespace Korvella
