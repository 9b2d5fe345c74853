/*
 * Evaluates the source terms of one cell from its start-of-step state, each through a
 * computeSource that writes to outX and outY and returns 0, so none of them adds a depth rate. The
 * inline computeForce and computeCoefficient of the header come back here for the less common
 * cases, quadrilaterals and side walls.
 */
#include "KORVplane/hydraulics/KPSource.h"

#include "KORVcore/Settings.h"
#include "KORVplane/grid/KPCells.h"
#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/hydraulics/KPTurbulence.h"
#include "KORVroot/ResistanceCalc.h"
#include "KorvException.h"

#include <array>

namespace KorvPlane {

double Bed::computeSource(Element& element, double, double, double& outX, double& outY) {
  std::array<double, 4> volumes{};
  element.computeWaterVolume(volumes);
  // The volumes have to be computed first, as the force is that of the water volume just found.
  computeForce(element, element.isTriangle(), volumes, element.getLastWaterVolume(), element.getInverseArea(),
               element.getBedSlopeX(), element.getBedSlopeY(), Korvella::getSettings().gravity, outX, outY);
  return 0.0;
}

// The cast holds only for a cell that is not a triangle, which computeForce has checked. With four
// volumes of 1, slopes of 0.01, g = 10 and an inverse area of 0.25, outX is 10 * 0.25 * 0.04 =
// 0.1.
void Bed::computeQuadrilateralForce(const Element& element, const std::array<double, 4>& volumes,
                                    double inverseArea, double g, double& outX, double& outY) {
  const auto& quad = static_cast<const Quadrilateral&>(element);
  double sx = 0.0, sy = 0.0;
  for (std::size_t k = 0; k < 4; ++k) {
    sx += volumes[k] * quad.partSlopesX_[k];
    sy += volumes[k] * quad.partSlopesY_[k];
  }
  outX = g * inverseArea * sx;
  outY = g * inverseArea * sy;
}

void WallFriction::setWallRoughness(double roughness) {
  wallRoughness_ = roughness;
  wallsAsBed_ = false;
}

double WallFriction::computeFriction(const Element& element, double bedRoughness) const {
  const StartState& state = element.startState();
  double wetWall = 0.0;
  for (std::size_t k = 0; k < element.getNumEdges(); ++k) {
    const Edge& edge = element.getEdge(k);
    // Open boundaries and edges without a flux add no wall area; the null test must precede
    // isWall().
    if (!edge.isBoundaryEdge() || edge.getFlux() == nullptr || !edge.getFlux()->isWall()) continue;
    if (edge.getMeanBedLevel() < state.wse_) wetWall += (state.wse_ - edge.getMeanBedLevel()) * edge.getLength();
  }
  KORV_ASSERT(wetWall >= 0.0, "KORVplane/hydraulics/KPSource",
              "Calculation of wall friction failed. The wetted area at the walls is negative, what "
              "should not happen.");
  const double area = element.getArea();
  const double h = state.hOld_;
  // Without wetted walls the radius is the depth. With h = 1, an area of 4 and a wetted wall of 2
  // it is 4 / 6 = 0.667.
  const double radius = h * area / (area + wetWall);
  KORV_ASSERT(
      radius <= h + 0.001, "KORVplane/hydraulics/KPSource",
      "Calculation of wall friction failed. The hydraulic radius = " + std::to_string(radius) +
          " is larger than the water depth = " + std::to_string(h) + ", what should not happen.");
  const double sqrtG = Korvella::getSettings().sqrtGravity;
  const Korvella::ResistanceCalc& law = *element.getFrictionLaw();
  const double bed = law.getChezyFactor(bedRoughness, radius, 1.0, sqrtG);
  const double wall = wallsAsBed_ ? bed : law.getChezyFactor(wallRoughness_, radius, 1.0, sqrtG);
  const double denominator = area + wetWall;
  KORV_ASSERT(denominator > 0.0, "KORVplane/hydraulics/KPSource",
              "The wall friction cannot be determined. Division by zero.");
  // In that example factors of 20 (bed) and 14 (wall) give c = (80 + 28) / 6 = 18.
  const double c = (area * bed + wetWall * wall) / denominator;
  return state.speed() / (c * c * radius);
}

Friction::Friction(std::unique_ptr<WallFriction> wallFriction) : wallFriction_(std::move(wallFriction)) {}

Friction::~Friction() = default;

double Friction::computeSource(Element& element, double, double, double& outX, double& outY) {
  computeCoefficient(element, element.startState(), element.getFrictionCoefficient(), element.hasMonitoring(), outX,
                     outY);
  return 0.0;
}

// Requires a wallFriction_; computeCoefficient calls this only when there is one.
double Friction::computeWallCoefficient(const Element& element) const {
  return wallFriction_->computeFriction(element, element.getRoughness());
}

double IntFrict::computeSource(Element& element, double, double, double& outX, double& outY) {
  const std::size_t corners = element.getNumNodes();
  double sx = 0.0, sy = 0.0;
  for (std::size_t k = 0; k < corners; ++k) {
    const Korvella::Node& a = element.getNode(k);
    const Korvella::Node& b = element.getNode((k + 1) % corners);
    const DiffusiveFluxValues& t = element.getEdge(k).getDiffusiveFluxValues();
    // (dy, -dx) is the side's normal times its length, outward for counter-clockwise nodes; edge k
    // must join nodes k and k + 1.
    sx += t.duDx_ * (b.y - a.y) - t.duDy_ * (b.x - a.x);
    sy += t.dvDx_ * (b.y - a.y) - t.dvDy_ * (b.x - a.x);
  }
  outX = sx * element.getInverseArea();
  outY = sy * element.getInverseArea();
  return 0.0;
}

// Returns one of its arguments by reference, so both must outlive the result.
const Korvella::ResistanceCalc& frictionLawFor(const Korvella::ResistanceCalc& law, const Korvella::NoFriction& none,
                                               double value) {
  if (law.isFrictionless(value)) return none;
  return law;
}

}  // namespace KorvPlane
