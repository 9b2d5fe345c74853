// OutputVTK2: the live 3D view of a river chain (a SPECIAL_OUTPUT of type "KORVviz") on the
// engine's viewer (KORVvtk). Every cross section is a row of vertical quadrilaterals, one per
// slice: a bed body from a floor 1 m below its lowest node up to the bed, and a water body up
// to the water surface coloured by one quantity (keys 5-0: depth, water surface elevation, bed
// change, shear stress, velocity, discharge). Heights are exaggerated five times against x and
// y. The simulation thread hands a snapshot over after every step unless the previous one is
// still waiting; an interactive run starts paused and keeps its last picture until the window
// is closed; a non-interactive one closes it at the end of the run. Library korv_chain_vtk.
#pragma once

#include "KORVchain/outputs/KCOutput.h"
#include "KORVvtk/vtkVizualization.h"

#include <mutex>
#include <string>
#include <vector>

namespace KorvChain {

class OutputVTK2 : public Output, public Korvella::vtkVizualization {
public:
  // The quantities in key order 5, 6, 7, 8, 9, 0.
  enum Variable { depth, waterSurface, bedChange, shearStress, velocity, discharge };

  // Starts the viewer thread, which waits for the first snapshot (initialize).
  OutputVTK2(double minWaterDepth, const std::string& regionName, bool showGridlines,
             bool morphology, Grid& grid, TimeStep& timeStep, double jpegTime);
  ~OutputVTK2() override;

  void initialize(int index) override;
  void writeIfDue() override;
  DueRule dueRule() const override { return DueRule::own; }
  void write(double) override {}
  void finalize(double t) override;

  // "DEPTH", "WSE", "BED_ELEVATION", "TAU", "VELOCITY" or "DISCHARGE"; another name is an error.
  void selectVariable(const std::string& name) override;
  int getSelectedVariable() const { return selectedVariable_; }
  std::string getLegendTitle() override;
  void handleEvent(vtkObject* caller, unsigned long eventId, void* callData) override;
  void buildPipeline() override;
  void updateScalars() override;
  void updateCells() override;
  void updatePoints() override;
  void setUpCamera() override;

private:
  struct NodeRecord {
    double x = 0.0, y = 0.0, z = 0.0;
    double quantities[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  };
  struct ElementRecord {
    std::vector<NodeRecord> nodes;  // slices + 1
    double waterSurfaceElevation = 0.0;
  };

  // The snapshot of the chain (simulation thread, while no snapshot waits).
  void copyData();
  // Elevation z of an element whose floor is zb, as drawn.
  double shown(double z, double floor) const {
    return (z - floor) * heightScale_ + floor * floorScale_;
  }
  static double floorOf(const ElementRecord& element);
  void recolour();

  bool finalized_ = false;  // finalize ran
  int selectedVariable_ = depth;
  int numberSlices_ = 0;
  double heightScale_ = 5.0;
  double floorScale_ = 5.0;
  std::vector<ElementRecord> elementData_;
  // A key press re-colours from elementData_ on the viewer thread at any moment.
  std::mutex elementDataMutex_;
};

}  // namespace KorvChain
