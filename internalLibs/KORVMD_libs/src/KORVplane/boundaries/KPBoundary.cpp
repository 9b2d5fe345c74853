/*
 * Holds what the hydraulic boundaries share: finding their edge strings by name, reading their
 * series and summing the discharge through the first string. Strings must be resolved before the
 * checks and sums mean anything; without them the sum is skipped and the name is empty.
 */
#include "KORVplane/boundaries/KPBoundary.h"

#include "KORVcore/BoundarySerie.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/grid/KPStrings.h"
#include "KorvException.h"

namespace KorvPlane {

void Boundary::resolveEdgeStrings(const Grid& grid, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    EdgeString* string = grid.getEdgeString(name);
    if (string == nullptr)
      korv::fail("Error while defining the boundaries.\nThe edge string '" + name +
                 "' could not be found.\nPlease complete the required input data and start again.");
    // The order of the names matters: the first becomes the string whose fluxes updateDischarge
    // sums. A further call appends rather than replaces.
    edgeStrings_.push_back(string);
  }
}

void Boundary::checkBoundaryEdgeStrings() const {
  for (const EdgeString* string : edgeStrings_)
    if (!string->isBoundaryString())
      korv::fail("The edge string '" + string->getName() +
                 "' is not correct!\nEdges must be boundary edges!\nPlease correct the edge string in the command file.");
}

std::string Boundary::getFirstEdgeStringName() const {
  return edgeStrings_.empty() ? std::string() : edgeStrings_.front()->getName();
}

double Boundary::getSerieValue() const { return serie_ == nullptr ? 0.0 : serie_->getNewValue(); }

void Boundary::evaluateSerieAt(double x) {
  // The returned value is dropped; getSerieValue later reads the result from the series.
  if (serie_ != nullptr) serie_->getValue(x, 0.0);
}

void Boundary::updateDischarge() {
  if (edgeStrings_.empty()) return;
  double sum = 0.0;
  for (const Edge* edge : *edgeStrings_.front()) sum += edge->getFluxValues().fluxH_;
  discharge_ = sum;
}

}  // namespace KorvPlane
