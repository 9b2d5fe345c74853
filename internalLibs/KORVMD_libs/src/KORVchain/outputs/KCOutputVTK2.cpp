/*
 * Turns the state of a river chain into VTK geometry and colours. The simulation thread fills
 * elementData_ in copyData, and the drawing methods read nothing of the chain but that copy, under
 * the same mutex. updatePoints lays out the cells and the bed body, updateCells gives the same
 * cells their water points, and recolour assigns one value per cell, so all three must visit
 * elements and slices in the same order.
 */
#include "KORVchain/outputs/KCOutputVTK2.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/hydraulics/KCTimeStep.h"
#include "KORVcore/KorvVector.h"
#include "KORVcore/MessageReporter.h"
#include "KorvException.h"

#include <vtkCamera.h>
#include <vtkCellData.h>
#include <vtkCommand.h>
#include <vtkFloatArray.h>
#include <vtkPoints.h>
#include <vtkQuad.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace KorvChain {

namespace {

// titles, names and keys run parallel to the enum Variable: a position found in names or keys is
// used directly as selectedVariable_ and as the index into quantities. A new quantity needs an
// entry at the same place in each.
const char* const titles[] = {"water depth (m)", "water elevation (m)", "z bed (m)",
                              "tau (N/m2)",      "velocity (m/s)",      "discharge (m3/s)"};
const char* const names[] = {"DEPTH", "WSE", "BED_ELEVATION", "TAU", "VELOCITY", "DISCHARGE"};
const char keys[] = {'5', '6', '7', '8', '9', '0'};

}  // namespace

OutputVTK2::OutputVTK2(double minWaterDepth, const std::string& regionName, bool showGridlines,
                       bool morphology, Grid& grid, TimeStep& timeStep, double jpegTime)
    : Output(grid, timeStep, 0.0, minWaterDepth),
      vtkVizualization(regionName, morphology, showGridlines, jpegTime) {
  helpLines_ = helpLinesOf("KORVchain");
  for (const char* line : {"  - (5) show water depths ", "  - (6) show water elevation ", "  - (7) show bed z changes ",
                           "  - (8) show tau ", "  - (9) show velocities ", "  - (0) show discharge "})
    helpLines_.push_back(line);
  updateCells_ = true;
  // Starting comes last, when the help lines and members are filled and virtual calls from the new
  // thread reach the overrides of this class.
  start();
}

// A view the run never finalized (a set-up that stopped) closes as a non-interactive one, so
// that its thread ends before the snapshot it reads.
OutputVTK2::~OutputVTK2() {
  if (!finalized_) {
    setActive(false);
    setPaused(false);
    try {
      finishRun(timeStep_.getTime(), [this] { copyData(); });
    } catch (...) {
      // A failure of the view's thread means nothing to a run that is being abandoned.
    }
  }
  joinQuietly();
}

void OutputVTK2::initialize(int) {
  handOverFrame(0.0, [this] { copyData(); });
}

void OutputVTK2::writeIfDue() {
  handOverFrame(timeStep_.getTime(), [this] { copyData(); });
}

void OutputVTK2::finalize(double) {
  // Set before finishRun, so that if that call throws, the destructor does not try to finish the
  // run a second time.
  finalized_ = true;
  finishRun(timeStep_.getTime(), [this] { copyData(); });
}

void OutputVTK2::selectVariable(const std::string& name) {
  const auto found = std::find(std::begin(names), std::end(names), name);
  if (found == std::end(names)) {
    Korvella::getMessageReporter().report(
        1, "Unknown type of real time output variable: " + name +
               ". Known output variables are: 'depth', 'wse', 'velocity', 'tau'. Program cannot "
               "continue.");
    return;
  }
  selectedVariable_ = static_cast<int>(found - std::begin(names));
}

std::string OutputVTK2::getLegendTitle() { return titles[selectedVariable_]; }

void OutputVTK2::copyData() {
  std::lock_guard<std::mutex> lock(elementDataMutex_);
  elementData_.resize(grid_.getNumElements());
  int slices = 0;
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
    const Element& element = grid_.getElement(i);
    CrossSection& section = *element.getCrossSection();
    const Tables& tables = section.getTables();
    const double level = tables.waterLevel_;
    ElementRecord& record = elementData_[i];
    const std::size_t n = section.getNumSlices();
    // n slices have n + 1 nodes. The quantities of a slice sit on its left node, so the last
    // record carries a position only and keeps its zeros.
    record.nodes.assign(n + 1, NodeRecord());
    // Without a global left point the section cannot be placed in plan, and the nodes' own x and y
    // are used instead.
    const bool located = section.leftPointGlobal_.size() >= 2 && n > 0;
    const auto place = [&](NodeRecord& node, const Korvella::Node& at) {
      if (located) {
        // The offset along the section counts from the left point of its first slice, which
        // therefore lands on the global left point.
        const Korvella::Vector2 plan = Korvella::sectionNodePosition(
            {section.leftPointGlobal_[0], section.leftPointGlobal_[1]}, section.orientationAngle_,
            at.y - section.getSlice(0).leftPoint_->y);
        node.x = plan.x;
        node.y = plan.y;
      } else {
        node.x = at.x;
        node.y = at.y;
      }
      node.z = at.z;
    };
    const double q = element.consVar_.discharge_;
    const double area = tables.wettedArea_;
    for (std::size_t j = 0; j < n; ++j) {
      const CrossSectionSlice& slice = section.getSlice(j);
      NodeRecord& node = record.nodes[j];
      place(node, *slice.leftPoint_);
      // Depth is taken at the middle of the slice: with a level of 10.0 and bed nodes at 9.0 and
      // 9.6 it is 10.0 - 9.3 = 0.7. Negative depths and those under minWaterDepth_ become 0.
      const double depthHere = level - 0.5 * (slice.leftPoint_->z + slice.rightPoint_->z);
      node.quantities[depth] = depthHere < 0.0 || depthHere < minWaterDepth_ ? 0.0 : depthHere;
      // From here on the values belong to the whole section, so its slices share one colour; only
      // the depth varies across it.
      node.quantities[waterSurface] = level;
      node.quantities[bedChange] = element.tmpVar_.lastBedChange_;
      node.quantities[shearStress] =
          bedShearStress(tables.flowArea_, tables.wettedPerimeter_, tables.conveyance_, q);
      // A dry section has no wetted area and gets velocity 0 instead of a division by zero.
      node.quantities[velocity] = area > 0.0 ? q / area : 0.0;
      node.quantities[discharge] = q;
    }
    if (n > 0) place(record.nodes[n], *section.getSlice(n - 1).rightPoint_);
    record.waterSurfaceElevation = level;
    slices += static_cast<int>(n);
  }
  // The first copy finds numberSlices_ at 0 and sets it. Later ones must match, because the number
  // of cells and of colour values is tied to it.
  KORV_ASSERT(numberSlices_ == 0 || slices == numberSlices_, "KORVchain/outputs/KCOutputVTK2",
              "newNumberSlices == numberSlices_ || numberSlices_ == 0 failed which means that "
              "the number of slices changed. unfortunately, this is unexpected.");
  numberSlices_ = slices;
}

// Needs at least one node, which copyData ensures even for a section without slices.
double OutputVTK2::floorOf(const ElementRecord& element) {
  double lowest = element.nodes.front().z;
  for (const NodeRecord& node : element.nodes) lowest = std::min(lowest, node.z);
  return lowest - 1.0;
}

void OutputVTK2::updatePoints() {
  std::lock_guard<std::mutex> lock(elementDataMutex_);
  KORV_ASSERT(isDataPending(), "KORVchain/outputs/KCOutputVTK2", "getNewValuesAvailable()");
  Korvella::VizScene& scene = *pipeline_;
  auto points = vtkSmartPointer<vtkPoints>::New();
  // The cells are inserted anew each time, so the old ones have to go first or they would pile up.
  for (auto* grid : {scene.grid.Get(), scene.secondGrid.Get(), scene.lineGrid.Get()}) {
    grid->Reset();
    grid->Allocate(numberSlices_);
  }
  vtkIdType id = 0;
  for (const ElementRecord& element : elementData_) {
    // A single node means no slices, hence nothing to draw.
    if (element.nodes.size() < 2) continue;
    const double floor = floorOf(element);
    for (std::size_t j = 0; j + 1 < element.nodes.size(); ++j) {
      const NodeRecord& a = element.nodes[j];
      const NodeRecord& b = element.nodes[j + 1];
      // With both scales at 5, a floor of 99 and a bed of 101 are drawn at 495 and (101 - 99) * 5
      // + 495 = 505.
      points->InsertNextPoint(a.x, a.y, shown(a.z, floor));
      points->InsertNextPoint(b.x, b.y, shown(b.z, floor));
      points->InsertNextPoint(b.x, b.y, floor * floorScale_);
      points->InsertNextPoint(a.x, a.y, floor * floorScale_);
      // Neighbouring slices share no points: each owns four in a row, so the second quad uses 4 to
      // 7.
      const vtkIdType quad[] = {id, id + 1, id + 2, id + 3};
      for (auto* grid : {scene.grid.Get(), scene.secondGrid.Get(), scene.lineGrid.Get()})
        grid->InsertNextCell(VTK_QUAD, 4, quad);
      id += 4;
    }
  }
  // Only the bed grids receive these points. scene.grid has its cells by now but takes its points
  // from updateCells.
  scene.secondGrid->SetPoints(points);
  scene.lineGrid->SetPoints(points);
}

void OutputVTK2::updateCells() {
  std::lock_guard<std::mutex> lock(elementDataMutex_);
  KORV_ASSERT(isDataPending(), "KORVchain/outputs/KCOutputVTK2", "getNewValuesAvailable()");
  auto points = vtkSmartPointer<vtkPoints>::New();
  for (const ElementRecord& element : elementData_) {
    if (element.nodes.size() < 2) continue;
    const double floor = floorOf(element);
    const double w = element.waterSurfaceElevation;
    for (std::size_t j = 0; j + 1 < element.nodes.size(); ++j) {
      const NodeRecord& a = element.nodes[j];
      const NodeRecord& b = element.nodes[j + 1];
      points->InsertNextPoint(a.x, a.y, shown(a.z, floor));
      points->InsertNextPoint(b.x, b.y, shown(b.z, floor));
      // Where the bed stands above the water the upper corner falls back onto the bed, so the
      // water quad shrinks to no height there instead of turning over.
      points->InsertNextPoint(b.x, b.y, shown(std::max(w, b.z), floor));
      points->InsertNextPoint(a.x, a.y, shown(std::max(w, a.z), floor));
    }
  }
  pipeline_->grid->SetPoints(points);
}

void OutputVTK2::updateScalars() {
  std::lock_guard<std::mutex> lock(elementDataMutex_);
  recolour();
}

// The caller must hold elementDataMutex_. It is not taken here because it is not recursive and
// both callers already own it.
void OutputVTK2::recolour() {
  Korvella::VizScene& scene = *pipeline_;
  auto values = vtkSmartPointer<vtkFloatArray>::New();
  values->SetName("scalar");
  for (const ElementRecord& element : elementData_)
    for (std::size_t j = 0; j + 1 < element.nodes.size(); ++j)
      values->InsertNextValue(static_cast<float>(element.nodes[j].quantities[selectedVariable_]));
  KORV_ASSERT(values->GetNumberOfTuples() == numberSlices_, "KORVchain/outputs/KCOutputVTK2",
              "counter == numberSlices_");
  scene.grid->GetCellData()->SetScalars(values);
  double range[2] = {0.0, 0.0};
  // The colour scale is fitted to the present values on each call, so one colour can mean
  // different values in two pictures.
  values->GetRange(range);
  scene.mapper->SetLookupTable(scene.lookupTable);
  scene.mapper->SetInputData(scene.grid);
  scene.mapper->SetScalarRange(range[0], range[1]);
  scene.scalarBar->SetLookupTable(scene.lookupTable);
  scene.scalarBar->SetTitle(getLegendTitle().c_str());
  scene.actor->SetMapper(scene.mapper);
  std::ostringstream label;
  label << "time = " << getCurrentTime() << " s";
  scene.timeLabel->SetInput(label.str().c_str());
}

void OutputVTK2::handleEvent(vtkObject* caller, unsigned long eventId, void* callData) {
  if (eventId == vtkCommand::KeyPressEvent && pipeline_ && pipeline_->interactor) {
    const char key = pipeline_->interactor->GetKeyCode();
    const auto found = std::find(std::begin(keys), std::end(keys), key);
    if (found != std::end(keys)) {
      {
        std::lock_guard<std::mutex> lock(elementDataMutex_);
        selectedVariable_ = static_cast<int>(found - std::begin(keys));
        recolour();
      }
      pipeline_->window->Render();
    }
  }
  // The base class gets each event, including the keys handled above.
  vtkVizualization::handleEvent(caller, eventId, callData);
}

void OutputVTK2::buildPipeline() {
  vtkVizualization::buildPipeline();
  pipeline_->renderer->AddActor(pipeline_->secondActor);
}

void OutputVTK2::setUpCamera() {
  vtkCamera* camera = pipeline_->renderer->GetActiveCamera();
  camera->SetViewUp(0.0, 0.0, 1.0);
  // Only x and z differ from the focal point: the view runs along the x axis, looking down by
  // about 22 degrees (0.4 over 1).
  camera->SetPosition(1.0, 0.0, 0.4);
  camera->SetFocalPoint(0.0, 0.0, 0.0);
  camera->ComputeViewPlaneNormal();
}

}  // namespace KorvChain
