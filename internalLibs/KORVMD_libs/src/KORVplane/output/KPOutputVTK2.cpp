/*
 * Shows the running simulation in a VTK window. The run copies cell and node data into
 * elementData_ and nodeZ_ through the callback that writeIfDue and finalize hand over; drawing
 * reads these copies, and copyMutex_ keeps the two apart. The update methods take the lock and
 * call the draw methods, which expect it to be held. One of two pictures is coloured, as
 * updateCells_ says: the bed with optional velocity arrows, or the surface of the wet cells. Key
 * presses switch picture and quantity and redraw at once from the last copy.
 */
#include "KORVplane/output/KPOutputVTK2.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVplane/grid/KPGrid.h"
#include "KorvException.h"

#include <vtkCellData.h>
#include <vtkCommand.h>
#include <vtkDataSetMapper.h>
#include <vtkFloatArray.h>
#include <vtkLookupTable.h>
#include <vtkPoints.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkScalarBarActor.h>
#include <vtkTextActor.h>

#include <cmath>

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/output/KPOutputVTK2";
// Indexed by shownQuantity_, which the keys 5 to 9 set as key - '5', so the order here has to
// follow that of the keys: 7 gives index 2, the bed change.
const char* const titles[] = {"water depth (m)", "water elevation (m)", "delta z_bed (m)", "tau (N/m2)",
                              "velocity (m/s)"};
constexpr double slowest = 0.01;  // [m/s] slower shows as 0

double shownSpeed(double component) { return std::fabs(component) < slowest ? 0.0 : component; }

}  // namespace

OutputVTK2::OutputVTK2(Grid* grid, const std::string& name, bool gridLines, bool waterSurface, bool updateGeometry,
                       double imageInterval)
    : Output2(grid, nullptr, nullptr, 1e15, 1e15, 0.0, name, name),
      vtkVizualization(name, updateGeometry, gridLines, imageInterval) {
  noTimeSync_ = true;
  updateCells_ = waterSurface;
  helpLines_ = helpLinesOf("KORVplane");
  for (const char* line : {"  - (1) toggle 3D water surface", "  - (2) toggle velocity vectors",
                           "  - (5) show water depths ", "  - (6) show water elevation ", "  - (7) show bed z changes ",
                           "  - (8) show tau ", "  - (9) show velocities "})
    helpLines_.push_back(line);
}

// A view the run never finalized (a set-up that stopped) closes as a non-interactive one, so
// that its thread ends before the copy it reads.
OutputVTK2::~OutputVTK2() {
  if (!finalized_) {
    setActive(false);
    setPaused(false);
    // finishRun can throw, and an exception that leaves a destructor ends the program.
    try {
      finishRun(0.0, [this] { copyElementData(); });
    } catch (...) {
      // A failure of the view's thread means nothing to a run that is being abandoned.
    }
  }
  joinQuietly();
}

void OutputVTK2::setFixedRange(double minValue, double maxValue) {
  // The negated form also refuses a NaN bound, for which a plain minValue >= maxValue would be
  // false.
  if (!(minValue < maxValue))
    korv::fail("The value_range of the live view needs its minimum below its maximum, not ( " +
               KORVtools::toString(minValue) + " " + KORVtools::toString(maxValue) + " ).");
  rangeMin_ = minValue;
  rangeMax_ = maxValue;
  fixedRange_ = true;
}

void OutputVTK2::selectVariable(const std::string& name) {
  const std::string key = KORVtools::toUpperCase(name);
  const struct {
    const char* name;
    int quantity;
  } known[] = {{"DEPTH", depth},  {"WSE", waterElevation},          {"VELOCITY", speed},
               {"TAU", shearStress}, {"BED_ELEVATION", bedChange}, {"BEDELEVATION", bedChange}};
  for (const auto& entry : known)
    if (key == entry.name) {
      shownQuantity_ = entry.quantity;
      return;
    }
  Korvella::getMessageReporter().report(
      1, "Unknown type of real time output variable: " + key +
             ".\nKnown output variables are: 'depth', 'wse', 'velocity', 'tau', 'bedelevation'.\nProgram can not "
             "continue.");
}

std::string OutputVTK2::getLegendTitle() { return titles[shownQuantity_]; }

// Works on the copy, so copyMutex_ has to be held; the initial bed level alone comes from the
// grid. The water elevation of a cell at or below minWaterDepth_ is 0, else h + zb: 1.2 m of water
// over a bed at 400.5 m gives 401.7.
double OutputVTK2::getElementValue(int quantity, std::size_t e) const {
  KORV_ASSERT(grid_->getNumElements() > e, unit, "getGrid()->getNumElements() > elementIdx");
  KORV_ASSERT(elementData_.size() > e, unit, "elementData_.size() > elementIdx");
  const ElementViewData& data = elementData_[e];
  switch (quantity) {
    case waterElevation:
      return data.h > minWaterDepth_ ? data.h + data.zb : 0.0;
    case bedChange:
      return data.zb - grid_->getElement(e).initialBedElevation_;
    case shearStress:
      return computeBedShearStress(data.cf, data.h, data.u, data.v);
    case speed: {
      const double magnitude = std::hypot(data.u, data.v);
      return magnitude < slowest ? 0.0 : magnitude;
    }
    default:
      return data.h;
  }
}

// The cut-off applies to each component here but to the magnitude in getElementValue: u = v =
// 0.008 gives a zero arrow and a speed of about 0.0113.
std::array<double, 3> OutputVTK2::getElementVector(std::size_t e) const {
  KORV_ASSERT(elementData_.size() > e, unit, "elementData_.size() > elementIdx");
  return {shownSpeed(elementData_[e].u), shownSpeed(elementData_[e].v), 0.0};
}

// Passed as a callback to handOverFrame and finishRun, and takes the lock itself, so those must
// not hold copyMutex_ when they call it. Bed levels are copied with the flow, so geometry and
// values belong to the same moment.
void OutputVTK2::copyElementData() {
  const std::lock_guard<std::mutex> lock(copyMutex_);
  elementData_.resize(grid_->getNumElements());
  for (std::size_t e = 0; e < elementData_.size(); ++e) {
    const Element& element = grid_->getElement(e);
    ElementViewData& data = elementData_[e];
    data.u = element.consVar_.u_;
    data.v = element.consVar_.v_;
    data.h = element.consVar_.h_;
    data.zb = element.getCenter().z;
    data.cf = element.getFrictionCoefficient();
  }
  nodeZ_.resize(grid_->getNumNodes());
  for (std::size_t n = 0; n < nodeZ_.size(); ++n) nodeZ_[n] = grid_->getNode(n).z;
}

void OutputVTK2::initialize(const OutputTime&) { start(); }

void OutputVTK2::writeIfDue(const OutputTime& time) {
  handOverFrame(time.time, [this] { copyElementData(); });
}

void OutputVTK2::finalize(const OutputTime& time) {
  // Set first, so that the destructor does not try to finish again if finishRun throws.
  finalized_ = true;
  finishRun(time.time, [this] { copyElementData(); });
}

void OutputVTK2::buildPipeline() {
  vtkVizualization::buildPipeline();
  vectorGrid_ = vtkSmartPointer<vtkUnstructuredGrid>::New();
  arrow_ = vtkSmartPointer<vtkGlyphSource2D>::New();
  arrow_->SetGlyphTypeToArrow();
  arrow_->FilledOff();
  glyphs_ = vtkSmartPointer<vtkGlyph3D>::New();
  arrowMapper_ = vtkSmartPointer<vtkPolyDataMapper>::New();
  arrowActor_ = vtkSmartPointer<vtkActor>::New();
  cellToPoint_ = vtkSmartPointer<vtkCellDataToPointData>::New();
  pipeline_->renderer->AddActor(arrowActor_);
  if (!showVectors_) pipeline_->renderer->RemoveActor(arrowActor_);
}

bool OutputVTK2::closeWindow() {
  const bool closed = vtkVizualization::closeWindow();
  vectorGrid_ = nullptr;
  arrow_ = nullptr;
  glyphs_ = nullptr;
  arrowMapper_ = nullptr;
  arrowActor_ = nullptr;
  cellToPoint_ = nullptr;
  return closed;
}

// copyMutex_ is a plain mutex that one thread may not lock twice. handleEvent holds it already and
// therefore calls the draw methods directly, not these update methods.
void OutputVTK2::updatePoints() {
  const std::lock_guard<std::mutex> lock(copyMutex_);
  drawPoints();
}

void OutputVTK2::updateCells() {
  const std::lock_guard<std::mutex> lock(copyMutex_);
  drawCells();
}

void OutputVTK2::updateScalars() {
  const std::lock_guard<std::mutex> lock(copyMutex_);
  drawScalars();
}

// Rebuilds three grids over one shared set of points, in node order, so a node's index must also
// be its point number. Cells go in element order, which is how drawScalars numbers its values.
void OutputVTK2::drawPoints() {
  Korvella::VizScene& scene = *pipeline_;
  const vtkIdType elements = static_cast<vtkIdType>(grid_->getNumElements());
  for (vtkUnstructuredGrid* target : {scene.grid.Get(), scene.lineGrid.Get(), vectorGrid_.Get()}) {
    target->Reset();
    target->Allocate(elements);
  }
  auto points = vtkSmartPointer<vtkPoints>::New();
  points->SetNumberOfPoints(static_cast<vtkIdType>(grid_->getNumNodes()));
  for (std::size_t n = 0; n < grid_->getNumNodes(); ++n) {
    const Korvella::Node& node = grid_->getNode(n);
    // Before the first copy nodeZ_ is empty, and the grid's own level stands in.
    points->SetPoint(static_cast<vtkIdType>(n), node.x, node.y, n < nodeZ_.size() ? nodeZ_[n] : node.z);
  }
  for (std::size_t e = 0; e < grid_->getNumElements(); ++e) {
    const Element& element = grid_->getElement(e);
    vtkIdType corners[4];
    for (std::size_t k = 0; k < element.getNumNodes() && k < 4; ++k) corners[k] = element.getNode(k).index;
    const bool triangle = element.getNumNodes() == 3;
    for (vtkUnstructuredGrid* target : {scene.grid.Get(), scene.lineGrid.Get(), vectorGrid_.Get()})
      target->InsertNextCell(triangle ? VTK_TRIANGLE : VTK_QUAD, triangle ? 3 : 4, corners);
  }
  for (vtkUnstructuredGrid* target : {scene.grid.Get(), scene.lineGrid.Get(), vectorGrid_.Get()})
    target->SetPoints(points);
}

// Each wet cell gets corner points of its own at its water level, so neighbours with different
// levels show a step. Dry cells are left out and shift the numbering: with cells 0, 2 and 3 wet,
// these become cells 0, 1 and 2. drawScalars has to walk the same cells in the same order.
void OutputVTK2::drawCells() {
  Korvella::VizScene& scene = *pipeline_;
  scene.secondGrid->Reset();
  scene.secondGrid->Allocate(static_cast<vtkIdType>(grid_->getNumElements()));
  auto points = vtkSmartPointer<vtkPoints>::New();
  for (std::size_t e = 0; e < elementData_.size(); ++e) {
    if (!wet(e)) continue;
    const Element& element = grid_->getElement(e);
    const double level = getElementValue(waterElevation, e);
    vtkIdType corners[4];
    for (std::size_t k = 0; k < element.getNumNodes() && k < 4; ++k) {
      const Korvella::Node& node = element.getNode(k);
      corners[k] = points->InsertNextPoint(node.x, node.y, level);
    }
    const bool triangle = element.getNumNodes() == 3;
    scene.secondGrid->InsertNextCell(triangle ? VTK_TRIANGLE : VTK_QUAD, triangle ? 3 : 4, corners);
  }
  scene.secondGrid->SetPoints(points);
  scene.renderer->AddActor(scene.secondActor);
}

// A fixed range wins; otherwise the colours span the smallest to the largest value of this frame,
// so the same colour can mean another value in the next one.
void OutputVTK2::configureMapper(vtkUnstructuredGrid* grid, vtkDataSetMapper* mapper, vtkActor* actor) {
  Korvella::VizScene& scene = *pipeline_;
  mapper->SetLookupTable(scene.lookupTable);
  mapper->SetInputData(grid);
  double range[2] = {rangeMin_, rangeMax_};
  if (!fixedRange_ && grid->GetCellData()->GetScalars() != nullptr) grid->GetCellData()->GetScalars()->GetRange(range);
  mapper->SetScalarRange(range[0], range[1]);
  scene.scalarBar->SetLookupTable(scene.lookupTable);
  scene.scalarBar->SetTitle(getLegendTitle().c_str());
  actor->SetMapper(mapper);
}

void OutputVTK2::drawScalars() {
  // Without a copy of the right size, as before the first frame, there are no values to match to
  // the cells.
  if (elementData_.size() != grid_->getNumElements()) return;
  Korvella::VizScene& scene = *pipeline_;
  auto scalars = vtkSmartPointer<vtkFloatArray>::New();
  scalars->SetName("scalar");
  if (updateCells_) {
    // The values are appended, not set by index, because the second grid holds wet cells alone;
    // the test must match the one in drawCells.
    for (std::size_t e = 0; e < elementData_.size(); ++e)
      if (wet(e)) scalars->InsertNextValue(static_cast<float>(getElementValue(shownQuantity_, e)));
    scene.secondGrid->GetCellData()->SetScalars(scalars);
    configureMapper(scene.secondGrid, scene.secondMapper, scene.secondActor);
  } else {
    auto vectors = vtkSmartPointer<vtkFloatArray>::New();
    vectors->SetName("velocity");
    vectors->SetNumberOfComponents(3);
    vectors->SetNumberOfTuples(static_cast<vtkIdType>(elementData_.size()));
    scalars->SetNumberOfTuples(static_cast<vtkIdType>(elementData_.size()));
    for (std::size_t e = 0; e < elementData_.size(); ++e) {
      const std::array<double, 3> vector = getElementVector(e);
      vectors->SetTuple3(static_cast<vtkIdType>(e), vector[0], vector[1], vector[2]);
      scalars->SetValue(static_cast<vtkIdType>(e), static_cast<float>(getElementValue(shownQuantity_, e)));
    }
    scene.grid->GetCellData()->SetScalars(scalars);
    vectorGrid_->GetCellData()->SetVectors(vectors);
    configureMapper(scene.grid, scene.mapper, scene.actor);
    if (showVectors_) {
      // vtkGlyph3D places arrows at points, so the cell vectors are first averaged to the nodes.
      // An arrow is scaled by speed times factor: 0.5 m/s with vectorScale_ 1 gives 1.5.
      cellToPoint_->SetInputData(vectorGrid_);
      glyphs_->SetScaleModeToScaleByVector();
      glyphs_->SetScaleFactor(3.0 * vectorScale_);
      glyphs_->SetInputConnection(cellToPoint_->GetOutputPort());
      glyphs_->SetSourceConnection(arrow_->GetOutputPort());
      arrowMapper_->SetInputConnection(glyphs_->GetOutputPort());
      arrowActor_->SetMapper(arrowMapper_);
      scene.renderer->AddActor(arrowActor_);
    }
  }
  scene.timeLabel->SetInput(("time = " + KORVtools::toString(getCurrentTime()) + " s").c_str());
}

void OutputVTK2::handleEvent(vtkObject* caller, unsigned long eventId, void* callData) {
  if (eventId == vtkCommand::KeyPressEvent && pipeline_ && pipeline_->interactor) {
    const char key = pipeline_->interactor->GetKeyCode();
    Korvella::VizScene& scene = *pipeline_;
    bool changed = true;
    {
      // Held for the redraw alone: the block ends before Render and the base handler, so neither
      // runs with copyMutex_ locked by this method.
      const std::lock_guard<std::mutex> lock(copyMutex_);
      if (key == '1') {
        updateCells_ = !updateCells_;
        // The surface is drawn anew because its wet cells may date from an older frame; switched
        // off, it is emptied and taken from the scene, or it would go on covering the bed.
        if (updateCells_) {
          drawCells();
        } else {
          scene.secondGrid->Reset();
          scene.renderer->RemoveActor(scene.secondActor);
        }
        // Needed either way, since the picture now coloured is the other one, whose scalars may be
        // old.
        drawScalars();
      } else if (key == '2') {
        showVectors_ = !showVectors_;
        if (!showVectors_) scene.renderer->RemoveActor(arrowActor_);
        drawScalars();
      } else if (key >= '5' && key <= '9') {
        shownQuantity_ = key - '5';
        drawScalars();
      } else {
        changed = false;
      }
    }
    if (changed) scene.window->Render();
  }
  vtkVizualization::handleEvent(caller, eventId, callData);
}

}  // namespace KorvPlane
