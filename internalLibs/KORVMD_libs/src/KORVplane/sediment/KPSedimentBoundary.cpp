/*
 * Sums the bed load that crosses a boundary's edge string in a time step and keeps running
 * volumes, in total and per grain class. updateBalance turns the edges' current rates into volumes
 * and books them; keptBalance and takeUpBalance write and restore that state as one flat list,
 * whose order both must share. rimSideOf separately finds the cell side on the grid's rim that an
 * edge touches.
 */
#include "KORVplane/sediment/KPSedimentBoundary.h"

#include "KORVplane/bedload/KPElementV.h"
#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KorvException.h"

#include <algorithm>

namespace KorvPlane {

// A side without a right cell lies on the rim; it matches when its midpoint is one of the edge's
// two end nodes. The result is null if no side matches.
const Edge* rimSideOf(const EdgeV& edge) {
  const Element& cell = *edge.cell_;
  for (std::size_t k = 0; k < cell.getNumEdges(); ++k) {
    const Edge& side = cell.getEdge(k);
    const Korvella::Node* middle = side.getMidpoint();
    if (side.rightCell() == nullptr && middle != nullptr && (middle == edge.firstNode_ || middle == edge.secondNode_))
      return &side;
  }
  return nullptr;
}

SedimentBoundary::SedimentBoundary(EdgeVString& firstString, const SedParameters& parameters)
    : edgeVStringContainer_{&firstString}, sedParameters_(parameters),
      balanceClassRates_(parameters.getNumGrainClasses(), 0.0),
      balanceDiameters_(parameters.getNumGrainClasses(), 0.0),
      balanceClassValues_(parameters.getNumGrainClasses(), 0.0),
      bookedClassVolumes_(parameters.getNumGrainClasses(), 0.0) {}

std::string SedimentBoundary::getEdgeStringName() const { return edgeVStringContainer_.front()->getName(); }

// Call it once per time step, after the edges' rates are set: each call adds to the booked
// volumes. Only the first string of the container is summed.
void SedimentBoundary::updateBalance(double dt) {
  const std::size_t classes = balanceClassValues_.size();
  balanceTotal_ = 0.0;
  for (std::size_t j = 0; j < classes; ++j) balanceClassValues_[j] = balanceClassRates_[j] = balanceDiameters_[j] = 0.0;
  for (const EdgeV* edge : *edgeVStringContainer_.front()) {
    balanceTotal_ += edge->tmpVar_.bedloadQ_;
    for (std::size_t j = 0; j < classes; ++j) {
      balanceClassValues_[j] += edge->tmpVar_.classQ_[j];
      balanceClassRates_[j] += edge->tmpVar_.classQ_[j];
      balanceDiameters_[j] = sedParameters_.getGrainDiameter(j);
    }
  }
  // The rate must be saved before the multiplication: edges of 0.2 and 0.3 give a rate of 0.5 and,
  // with dt = 10, a volume of 5.
  balanceRate_ = balanceTotal_;
  balanceTotal_ *= dt;
  for (double& value : balanceClassValues_) value *= dt;
  bookedVolume_ += balanceTotal_;
  for (std::size_t j = 0; j < classes; ++j) bookedClassVolumes_[j] += balanceClassValues_[j];
}

// booked volume, last step's volume and rate; per class the booked volumes, the last step's
// volumes, the last step's rates
std::vector<double> SedimentBoundary::keptBalance() const {
  std::vector<double> state{bookedVolume_, balanceTotal_, balanceRate_};
  for (const std::vector<double>* part : {&bookedClassVolumes_, &balanceClassValues_, &balanceClassRates_})
    state.insert(state.end(), part->begin(), part->end());
  return state;
}

void SedimentBoundary::takeUpBalance(const std::vector<double>& state) {
  const std::size_t classes = balanceClassValues_.size();
  // Checked before anything is overwritten; two grain classes need 3 + 3 * 2 = 9 values.
  if (state.size() != 3 + 3 * classes)
    korv::fail("it holds " + std::to_string(state.size()) + " values where the boundary keeps " +
               std::to_string(3 + 3 * classes) + " (" + std::to_string(classes) + " grain classes)");
  bookedVolume_ = state[0];
  balanceTotal_ = state[1];
  balanceRate_ = state[2];
  auto at = state.begin() + 3;
  for (std::vector<double>* part : {&bookedClassVolumes_, &balanceClassValues_, &balanceClassRates_}) {
    std::copy(at, at + static_cast<std::ptrdiff_t>(classes), part->begin());
    at += static_cast<std::ptrdiff_t>(classes);
  }
}

}  // namespace KorvPlane
