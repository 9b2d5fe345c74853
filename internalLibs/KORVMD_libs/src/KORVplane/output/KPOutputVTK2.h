// OutputVTK2: the live 3D view of a plane sub-domain (SPECIAL_OUTPUT type "KORVviz") on the
// engine's viewer (KORVvtk): the mesh at its bed elevations coloured by one of five quantities
// per element, optionally a 3D water surface of flat faces over the wet elements (key 1) and
// velocity arrows (key 2); keys 5-9 show depth, water elevation, bed change, shear stress and
// velocity. The viewer's own keys pause (p), toggle grid lines (g) and help (h) and close (q).
//
// After every step the simulation copies velocity, depth, bed elevation and friction factor
// of every element and the node elevations into one slot, unless the viewer has not drawn the
// previous copy yet; it never waits for drawing, only while the view is paused. A key press
// reads the copy at once; a mutex keeps it from meeting a copy being written. The view takes
// no part in the step synchronisation (its output time is 1e15).
//
// Library korv_plane, where the viewer is built (KPLiveView.h makes it from a block).
#pragma once

#include "KORVplane/output/KPOutput2.h"
#include "KORVvtk/vtkVizualization.h"

#include <vtkActor.h>
#include <vtkCellDataToPointData.h>
#include <vtkGlyph3D.h>
#include <vtkGlyphSource2D.h>
#include <vtkPolyDataMapper.h>
#include <vtkSmartPointer.h>
#include <vtkUnstructuredGrid.h>

#include <array>
#include <mutex>
#include <string>
#include <vector>

namespace KorvPlane {

class OutputVTK2 : public Output2, public Korvella::vtkVizualization {
public:
  // What the view copies of one element.
  struct ElementViewData {
    double u = 0.0, v = 0.0, w = 0.0;  // velocity [m/s]; w is never set
    double h = 0.0;                    // depth [m]
    double zb = 0.0;                   // bed elevation of the centre [m]
    double cf = 0.0;                   // friction factor [-]
  };
  enum Quantity { depth = 0, waterElevation = 1, bedChange = 2, shearStress = 3, speed = 4 };

  // imageInterval: simulation seconds between JPEG images; 0 or less writes none.
  OutputVTK2(Grid* grid, const std::string& name, bool gridLines, bool waterSurface, bool updateGeometry,
             double imageInterval);
  ~OutputVTK2() override;

  // Output side (the sub-domain's threads).
  void initialize(const OutputTime& time) override;
  void writeIfDue(const OutputTime& time) override;
  void finalize(const OutputTime& time) override;

  // Colours saturate outside [minValue, maxValue]; minValue must lie below maxValue.
  void setFixedRange(double minValue, double maxValue);
  void setVectorScaling(double factor) { vectorScale_ = factor; }
  // "DEPTH", "WSE", "VELOCITY", "TAU", "BED_ELEVATION" or "BEDELEVATION" (any case); another
  // name is an error.
  void selectVariable(const std::string& name) override;
  int getShownQuantity() const { return shownQuantity_; }
  std::string getLegendTitle() override;
  // A quantity of element e of the copy: water elevation 0 when dry, speed 0 below 0.01 m/s.
  double getElementValue(int quantity, std::size_t e) const;
  // (u, v, 0) of element e of the copy, each 0 below 0.01 m/s.
  std::array<double, 3> getElementVector(std::size_t e) const;

  // Viewer side (the view's thread).
  void handleEvent(vtkObject* caller, unsigned long eventId, void* callData) override;
  void buildPipeline() override;
  bool closeWindow() override;
  void updateScalars() override;
  void updateCells() override;
  void updatePoints() override;

protected:
  // The vector pipeline, for the tests.
  vtkSmartPointer<vtkUnstructuredGrid> vectorGrid_;
  vtkSmartPointer<vtkActor> arrowActor_;
  bool showVectors_ = false;

private:
  void copyElementData();
  void drawPoints();
  void drawCells();
  void drawScalars();
  void configureMapper(vtkUnstructuredGrid* grid, vtkDataSetMapper* mapper, vtkActor* actor);
  bool wet(std::size_t e) const { return elementData_[e].h > 0.0; }

  int shownQuantity_ = depth;
  double rangeMin_ = 0.0;
  double rangeMax_ = 0.0;
  bool fixedRange_ = false;
  double vectorScale_ = 1.0;
  bool finalized_ = false;
  std::vector<ElementViewData> elementData_;
  std::vector<double> nodeZ_;
  std::vector<double> initialBed_;  // per element, the centre's elevation at the start
  mutable std::mutex copyMutex_;
  vtkSmartPointer<vtkPolyDataMapper> arrowMapper_;
  vtkSmartPointer<vtkGlyphSource2D> arrow_;
  vtkSmartPointer<vtkGlyph3D> glyphs_;
  vtkSmartPointer<vtkCellDataToPointData> cellToPoint_;
};

}  // namespace KorvPlane
