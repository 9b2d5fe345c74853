// CellSediment: what the bed load keeps with one hydraulic cell: its critical Shields values,
// the region's transport formula (one object for all cells, which keeps nothing of a cell),
// bed-form reduction and lateral-slope deviation (the region's objects, shared by the cells of
// equal parameters), its upwind factor and bend (curvature, with the cell's own radius), and
// per corner node the bed-load vectors that the step computes in the cell (per grain class and
// their sum) with the area weight that the averaging takes: slices of the region's arrays
// (CellSedimentArrays). It is the cell as the formula library sees it (PlaneElementInterface).
//
// Corners are addressed by their local index, the first position at which the cell lists the
// node's control volume.
#pragma once

#include "KORVcore/KorvVector.h"
#include "KORVplane/sediment/KPCellSedimentArrays.h"
#include "KORVroot/BedFormsReductionFactor.h"
#include "KORVroot/TransportCapacity.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace Korvella {
class ThetaCritical;
}

namespace KorvPlane {

class Element;
class ElementV;
class TransportLatCurvature;
class TransportLateral;

class CellSediment : public Korvella::PlaneElementInterface {
public:
  // Takes the cell's corner and class values from the region's arrays.
  CellSediment(Element& cell, CellSedimentArrays& arrays);
  ~CellSediment() override;

  Element& getCell() const { return cell_; }
  // The local index of the control volume among the cell's corners; a control volume that is
  // not a corner of the cell is a failed internal condition (text: condition).
  std::size_t localIndex(const ElementV& element, const char* condition) const;
  std::size_t getNumCorners() const { return corners_.size(); }

  // PlaneElementInterface
  const Korvella::ThetaCritical& getThetaCritical() const override;
  double getChezyFactor() const override { return chezyFactor_; }
  double getVelocityU() const override;
  double getVelocityW() const override;
  double getSpeed() const override;
  double getBedGradientX() const override;
  double getBedGradientY() const override;

  const Korvella::ThetaCritical* thetaCritical_ = nullptr;  // of the sediment input, not owned
  const Korvella::TransportCapacity* formula_ = nullptr;  // the region's, not owned
  const Korvella::BedFormsReductionFactor* bedForms_ = nullptr;  // the region's, not owned; none without
  double upwindFactor_ = 0.8;
  const TransportLateral* lateralSlope_ = nullptr;  // of a DIRECTION "lateral_bed_slope", not owned; none without
  std::unique_ptr<TransportLatCurvature> curvature_;  // of a DIRECTION "curvature_effect_..."; none without
  bool curvatureNeighbourhood_ = false;              // of the last curvature pass: its neighbours complete
  double chezyFactor_ = 0.0;  // of the last bed-load step

  // The class vectors of one corner [class] [m2/s].
  Slice<Korvella::Vector2> classVectorsAt(std::size_t corner) const {
    return {classVectors_.begin() + corner * classes_, classes_};
  }

  Slice<Korvella::Vector2> classVectors_;  // [corner * classes + class] [m2/s]
  Slice<Korvella::Vector2> totalVectors_;  // [corner]
  Slice<double> areaWeights_;              // [corner] [m2]
  Slice<double> capacity_;                 // [class] [m2/s]
  Slice<double> criticalShields_;          // [class]
  Slice<double> transportTypeFactor_;      // [class], share in suspension

private:
  std::size_t classes_;
  Element& cell_;
  std::vector<std::pair<const ElementV*, std::size_t>> corners_;
};

// The bed-load vector at a control volume's node [m2/s]: the total corner vectors of the cells
// around it, weighted by cell area per corner, as the last bed-load step left them; (0, 0)
// without cells.
Korvella::Vector2 nodalBedLoadVector(const ElementV& element);

}  // namespace KorvPlane
