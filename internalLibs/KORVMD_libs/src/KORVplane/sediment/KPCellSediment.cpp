/*
 * Ties one hydraulic cell to its runs in the region's bed-load arrays and to the control volumes
 * at its corners. The constructor takes the runs and notes where each control volume is first
 * listed; localIndex looks that position up, and nodalBedLoadVector uses it to average the vectors
 * of the cells around a node. Velocity and bed slope are not stored here but read from the cell on
 * each call.
 */
#include "KORVplane/sediment/KPCellSediment.h"

#include "KORVcore/ThetaCritical.h"
#include "KORVplane/bedload/KPElementV.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/sediment/KPTransportLateral.h"
#include "KORVplane/sediment/KPVegetationState.h"
#include "KorvException.h"

namespace KorvPlane {

CellSediment::CellSediment(Element& cell, CellSedimentArrays& arrays)
    : classVectors_(arrays.takeClassVectors(cell.corners().size())),
      totalVectors_(arrays.takeTotalVectors(cell.corners().size())),
      areaWeights_(arrays.takeAreaWeights(cell.corners().size())), capacity_(arrays.takeClassValues()),
      criticalShields_(arrays.takeClassValues()), transportTypeFactor_(arrays.takeClassValues()),
      classes_(arrays.getNumClasses()), cell_(cell) {
  // Corners A, B, B, C are kept as (A, 0), (B, 1), (C, 3). The runs still need all four places,
  // because an index can exceed the number of distinct control volumes.
  for (std::size_t ii = 0; ii < cell.corners().size(); ++ii) {
    const ElementV* element = cell.corners()[ii]->getSedimentElement();
    bool listed = false;
    for (const auto& corner : corners_) listed = listed || corner.first == element;
    if (!listed) corners_.emplace_back(element, ii);
  }
}

CellSediment::~CellSediment() = default;

std::size_t CellSediment::localIndex(const ElementV& element, const char* condition) const {
  for (const auto& corner : corners_)
    if (corner.first == &element) return corner.second;
  KORV_ASSERT(false, "KORVplane/KPSedCalc", condition);
  return 0;
}

const Korvella::ThetaCritical& CellSediment::getThetaCritical() const {
  KORV_ASSERT(thetaCritical_ != nullptr, "KORVplane/KPSedCalc", "thetaCritical_ != nullptr");
  return *thetaCritical_;
}

double CellSediment::getVelocityU() const { return cell_.startState().velocity().x; }
double CellSediment::getVelocityW() const { return cell_.startState().velocity().y; }
double CellSediment::getSpeed() const { return cell_.startState().speed(); }
double CellSediment::getBedGradientX() const { return cell_.getBedSlopeX(); }
double CellSediment::getBedGradientY() const { return cell_.getBedSlopeY(); }

Korvella::Vector2 nodalBedLoadVector(const ElementV& element) {
  Korvella::Vector2 sum;
  double weights = 0.0;
  for (const Element* cell : element.cells_) {
    const CellSediment& sediment = *cell->getSediment();
    // A triangle of area 6 with vector (3, 0) weighs 2 and a quadrilateral of area 4 with (0, 0)
    // weighs 1, which gives (2, 0).
    const double w = cell->getArea() / static_cast<double>(cell->getNumNodes());
    sum = sum + sediment.totalVectors_[sediment.localIndex(element, "the control volume is a corner of its cell")] * w;
    weights += w;
  }
  return weights > 0.0 ? sum / weights : Korvella::Vector2();
}

}  // namespace KorvPlane
