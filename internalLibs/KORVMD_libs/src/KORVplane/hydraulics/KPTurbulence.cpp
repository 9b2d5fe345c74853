/*
 * Computes velocity gradients per cell and then viscosity-weighted values per edge. Each
 * derivative object integrates one velocity component around its cell and stores the result; the
 * edge pass combines the stored results of the two adjoining cells with viscosity and
 * reconstructed depth. It only reads them, so compute must have run for both cells first.
 */
#include "KORVplane/hydraulics/KPTurbulence.h"

#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/hydraulics/KPReconstruction.h"
#include "KorvException.h"

namespace KorvPlane {

ElementDerivative::ElementDerivative(const Element& element, const std::string& boundaryGradient)
    : elem_(&element), zeroGradient_(boundaryGradient != "zerovelocity") {
  // Corner differences are taken once, so the object holds only while the nodes stay put; the
  // arrays allow four corners at most.
  const std::size_t corners = element.getNumNodes();
  for (std::size_t i = 0; i < corners; ++i) {
    const Korvella::Node& a = element.getNode(i);
    const Korvella::Node& b = element.getNode((i + 1) % corners);
    dx_[i] = b.x - a.x;
    dy_[i] = b.y - a.y;
  }
}

void ElementDerivative::compute() {
  KORV_ASSERT(elem_ != nullptr, "KORVplane/hydraulics/KPTurbulence", "");
  const Element& cell = *elem_;
  KORV_ASSERT(cell.getArea() > 0.0, "KORVplane/hydraulics/KPTurbulence",
              "Area of element " + std::to_string(cell.getExternIdx()) + " is negative or zero!");
  const double own = value(cell);
  double sumX = 0.0;
  double sumY = 0.0;
  for (std::size_t i = 0; i < cell.getNumNodes(); ++i) {
    const Element* neighbour = cell.getNeighbour(i);
    const double other = neighbour != nullptr ? value(*neighbour) : zeroGradient_ ? own : 0.0;
    const double edgeValue = 0.5 * (own + other);
    // On a unit square with counterclockwise corners, own value 2, 4 to the right and 0 to the
    // left give edge values 3 and 1, so sumX and ddx_ are 2.
    sumX += edgeValue * dy_[i];
    sumY += edgeValue * dx_[i];
  }
  ddx_ = sumX / cell.getArea();
  // The outward normal of a counterclockwise edge is (dy, -dx), hence the minus sign.
  ddy_ = -sumY / cell.getArea();
}

double DerivativeUvelocity::value(const Element& cell) const { return cell.startState().uOld_; }

double DerivativeVvelocity::value(const Element& cell) const { return cell.startState().vOld_; }

void DiffusiveFlux::computeFlux(Edge& edge, Reconstruction& states, double) {
  DiffusiveFluxValues& values = edge.getDiffusiveFluxValues();
  if (edge.isBoundaryEdge()) {
    values = DiffusiveFluxValues();
    return;
  }
  const Element& left = *edge.leftCell();
  const Element& right = *edge.rightCell();
  const double nu = constant_ ? nuT_ + nu0_ : 0.5 * (left.getEddyViscosity() + right.getEddyViscosity()) + nu0_;
  const Reconstruction& rec = states;
  // A side of depth 0 adds nothing, yet the mean still halves the other side's share.
  const double wl = nu * rec.hL_;
  const double wr = nu * rec.hR_;
  values.setDuDx(0.5 * (wl * left.getUDerivative()->getDx() + wr * right.getUDerivative()->getDx()));
  values.setDuDy(0.5 * (wl * left.getUDerivative()->getDy() + wr * right.getUDerivative()->getDy()));
  values.setDvDx(0.5 * (wl * left.getVDerivative()->getDx() + wr * right.getVDerivative()->getDx()));
  values.setDvDy(0.5 * (wl * left.getVDerivative()->getDy() + wr * right.getVDerivative()->getDy()));
}

}  // namespace KorvPlane
