/*
 * Computes the mass and momentum flux across an edge from the states of the elements on its two
 * sides. The solvers read the water level, flow area and width cached in the section tables, so
 * these must match the current state before the edge pass. Each solver first settles dry sides and
 * then writes its result to the edge's temporary values. The implicit Roe form also keeps its
 * dissipation coefficients for the derivatives, and the HLL weights express the HLL mass flux as a
 * linear function of discharges and levels.
 */
#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/hydraulics/KCFlux.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>

namespace KorvChain {

void Flux::getDerivation(Edge&, double, double&, double&) {
  KORV_ASSERT(false, "KORVchain/hydraulics/KCRiemann",
              "Flux::getDerivation called but should have only been called on a "
              "derived object which implements this function");
}

// A boundary without a step rule of its own accepts the proposed step.
double BoundaryFlux::checkNewTimeStep(double& newDt, double&) { return newDt; }

namespace {

void zeroFlux(Edge& edge) {
  edge.tmpVar_.massFlux_ = 0.0;
  edge.tmpVar_.momentumFlux_ = 0.0;
}

// The cached values of one side of an edge.
struct Side {
  explicit Side(const Element& element)
      : element(element), tables(element.getCrossSection()->getTables()),
        ground(element.getCrossSection()->getGroundLevel()) {}
  double z() const { return tables.waterLevel_; }
  double flowArea() const { return tables.flowArea_; }
  double q() const { return element.consVar_.dischargeNum_; }
  double momentum() const { return element.getMomentumFlux(tables.flowArea_); }
  // z + (Qnum / A_f)^2 / 2g (z where nothing flows)
  double energyLevel() const {
    const double v = flowArea() > 0.0 ? q() / flowArea() : 0.0;
    return z() + v * v / (2.0 * Korvella::getSettings().gravity);
  }

  const Element& element;
  const Tables& tables;
  double ground;
};

// The dry checks of HLL and Roe: true when the edge carries no flux.
bool dryAndAtRest(const Side& left, const Side& right, double hLeft, double hRight,
                  double minWaterDepth) {
  if (minWaterDepth > hRight && minWaterDepth > hLeft) return true;
  // Water enters a dry side only if the wet side's energy level reaches the dry side's level. With
  // g = 9.81, a left level of 4.8 and velocity 1 give about 4.85, so a dry right side at 5.0 stays
  // closed.
  if (minWaterDepth > hRight) return right.z() > left.energyLevel();
  if (minWaterDepth > hLeft) return left.z() > right.energyLevel();
  return false;
}

// HLL's outer wave speeds and the widths its level jump takes; a dry side takes the wet side's
// width, so that the level jump times it is the area jump.
struct HllWaves {
  HllWaves(const Side& left, const Side& right, double hL, double hR, double minWaterDepth) {
    const double g = Korvella::getSettings().gravity;
    wetL = hL > minWaterDepth;
    wetR = hR > minWaterDepth;
    const double uL = wetL ? left.q() / left.flowArea() : 0.0;
    const double uR = wetR ? right.q() / right.flowArea() : 0.0;
    // Flow area over surface width is the mean depth that sets the wave celerity. A dry side keeps
    // depth, velocity and celerity 0, so its area and width are not used as divisors.
    const double dL = wetL ? left.flowArea() / left.tables.surfaceWidth_ : 0.0;
    const double dR = wetR ? right.flowArea() / right.tables.surfaceWidth_ : 0.0;
    const double cL = std::sqrt(g * dL);
    const double cR = std::sqrt(g * dR);

    // Estimates velocity and celerity between the two waves, then takes the wider of this and each
    // side's own speed. With both sides at rest, cL = 4 and cR = 2: uStar = 2 and cStar = 3, so sL
    // = min(-1, -4) = -4 and sR = max(5, 2) = 5.
    const double uStar = (uL + uR) / 2.0 + cL - cR;
    const double cStar = (cL + cR) / 2.0 + (uL - uR) / 4.0;
    sL = std::min(uStar - cStar, uL - cL);
    sR = std::max(uStar + cStar, uR + cR);
    // Onto a dry bed the front runs at twice the celerity of the wet side: uR = 0 and cR = 3 give
    // sL = -6 and sR = 3. The test takes the mean depth, not hL, so a side counted as wet can also
    // end up here.
    if (minWaterDepth >= dL) {
      sL = uR - 2.0 * cR;
      sR = uR + cR;
    }
    // Comes second, so it decides the speeds when both mean depths are below the minimum.
    if (minWaterDepth >= dR) {
      sL = uL - cL;
      sR = uL + 2.0 * cL;
    }
    bL = wetL ? left.tables.surfaceWidth_ : 0.0;
    bR = wetR ? right.tables.surfaceWidth_ : 0.0;
    if (!wetL) bL = bR;
    if (!wetR) bR = bL;
  }

  bool wetL, wetR;
  double sL, sR;
  double bL, bR;
};

// The depths of the two sides of an edge as HLL takes them: 0 where nothing flows.
double hllDepth(const Side& side) { return side.flowArea() > 0.0 ? side.z() - side.ground : 0.0; }

}  // namespace

void HLL::computeFlux(Edge& edge, const double& minWaterDepth, const double&) {
  const Side left(*edge.elemLft_);
  const Side right(*edge.elemRgt_);
  const double hL = hllDepth(left);
  const double hR = hllDepth(right);
  // Must come before the waves are built: with both sides dry all speeds and widths would be 0.
  if (dryAndAtRest(left, right, hL, hR, minWaterDepth)) return zeroFlux(edge);

  const HllWaves waves(left, right, hL, hR, minWaterDepth);
  const double sL = waves.sL;
  const double sR = waves.sR;
  const double fL = left.momentum();
  const double fR = right.momentum();
  // All waves run downstream, so the left state alone fixes the flux; the next branch is the
  // mirror case.
  if (sL >= 0.0) {
    edge.tmpVar_.massFlux_ = left.q();
    edge.tmpVar_.momentumFlux_ = fL;
  } else if (sR <= 0.0) {
    edge.tmpVar_.massFlux_ = right.q();
    edge.tmpVar_.momentumFlux_ = fR;
  } else {
    const double bL = waves.bL;
    const double bR = waves.bR;
    // The speeds are weighted with the widths so that a level jump acts as an area jump. With both
    // widths 10, speeds -3 and 3, no discharge and the right level 0.1 lower, this gives 90 / 60 =
    // 1.5 towards the right.
    edge.tmpVar_.massFlux_ =
        (sL * bL * sR * bR * (right.z() - left.z()) + sR * bR * left.q() - sL * bL * right.q()) /
        (sR * bR - sL * bL);
    // Here the jump is one of discharge, which needs no width, so the plain speeds are the
    // weights.
    edge.tmpVar_.momentumFlux_ = (sR * fL - sL * fR + sR * sL * (right.q() - left.q())) / (sR - sL);
  }
}

// Splits the HLL mass flux into factors for the left discharge, the right discharge and the level
// difference. It builds the same waves as HLL::computeFlux, so a change to the flux formula there
// has to be repeated here.
LinearMassFlux hllMassFluxWeights(const Edge& edge, double minWaterDepth) {
  const Side left(*edge.elemLft_);
  const Side right(*edge.elemRgt_);
  const HllWaves waves(left, right, hllDepth(left), hllDepth(right), minWaterDepth);
  LinearMassFlux flux;
  // With a dry side the result is returned as constructed, without weights.
  if (!waves.wetL || !waves.wetR) return flux;
  if (waves.sL >= 0.0) {
    flux.left = 1.0;
  } else if (waves.sR <= 0.0) {
    flux.right = 1.0;
  } else {
    const double upstream = waves.sR * waves.bR;
    const double downstream = waves.sL * waves.bL;
    const double spread = upstream - downstream;
    flux.left = upstream / spread;
    flux.right = -downstream / spread;
    // The factor belongs to left level minus right level, the reverse of the difference in
    // HLL::computeFlux. Widths of 10 and speeds -3 and 3 give 900 / 60 = 15, which times 0.1 is
    // again 1.5. The two discharge weights add up to 1.
    flux.level = -downstream * upstream / spread;
  }
  return flux;
}

void Upwind::computeFlux(Edge& edge, const double& minWaterDepth, const double&) {
  const Side left(*edge.elemLft_);
  const Side right(*edge.elemRgt_);
  const double g = Korvella::getSettings().gravity;
  const double hL = left.z() - left.ground;
  const double hR = right.z() - right.ground;
  // Takes the velocity from the whole wetted area, unlike Side::energyLevel, which divides by the
  // flow area.
  const auto energy = [g](const Side& side) {
    const double area = side.element.consVar_.area_;
    const double v = area > 0.0 ? side.q() / area : 0.0;
    return side.z() + v * v / (2.0 * g);
  };
  const auto take = [&edge](const Side& side) {
    edge.tmpVar_.massFlux_ = side.q();
    edge.tmpVar_.momentumFlux_ = side.momentum();
  };
  // A depth equal to the minimum already counts as dry here, whereas dryAndAtRest needs it to be
  // below.
  if (minWaterDepth >= hR && minWaterDepth >= hL) return zeroFlux(edge);
  if (minWaterDepth >= hR) {
    if (right.z() > energy(left)) return zeroFlux(edge);
    if (left.flowArea() > 0.0) take(left);
    return;
  }
  if (minWaterDepth >= hL) {
    if (left.z() > energy(right)) return zeroFlux(edge);
    if (right.flowArea() > 0.0) take(right);
    return;
  }
  // The sign of the summed discharges picks the side: 3 on the left and -1 on the right give 2, so
  // the left state is taken with mass flux 3. A sum of exactly 0 also takes the left.
  take(left.q() + right.q() >= 0.0 ? left : right);
}

std::unique_ptr<Flux> createInnerEdgeFlux(const std::string& solver, const std::string& scheme) {
  // The solver name counts only for the explicit scheme; any other scheme gets the implicit Roe
  // flux.
  if (scheme != "explicit") return std::make_unique<RoeImplicit>();
  if (solver == "upwind") return std::make_unique<Upwind>();
  if (solver == "hll") return std::make_unique<HLL>();
  if (solver == "roe") return std::make_unique<RoeExplicit>();
  Korvella::getMessageReporter().report(2, "1D: using default 1D solver type HLL!");
  return std::make_unique<HLL>();
}

void Roe::computeRoeFlux(const Element& leftElement, const Element& rightElement,
                         double minWaterDepth, double qLeft, double qRight, double& massFlux,
                         double& momentumFlux, double& a11, double& a12, double& a21,
                         double& a22) {
  // Cleared before the early returns, so that a dry edge does not hand old coefficients to the
  // implicit derivatives.
  a11 = a12 = a21 = a22 = 0.0;
  const Side left(leftElement);
  const Side right(rightElement);
  const double hL = left.z() - left.ground;
  const double hR = right.z() - right.ground;
  massFlux = momentumFlux = 0.0;
  if (dryAndAtRest(left, right, hL, hR, minWaterDepth)) return;
  const double hMean = (left.tables.meanDepth_ + right.tables.meanDepth_) / 2.0;
  // Without a positive mean depth the celerity would be 0 or undefined, and k divides by it.
  if (hMean <= 0.0) return;

  const double uL = left.flowArea() > 0.0 ? qLeft / left.flowArea() : 0.0;
  const double uR = right.flowArea() > 0.0 ? qRight / right.flowArea() : 0.0;
  const double uMean = (uL + uR) / 2.0;
  const double c = std::sqrt(Korvella::getSettings().gravity * hMean);
  const double l1 = uMean - c;
  const double l2 = uMean + c;
  const double k = 1.0 / (4.0 * c);
  // Half the absolute flux Jacobian, built from the two wave speeds. With uMean = 3 and c = 1 the
  // speeds are 2 and 4, so a11 = 0 and a12 = 0.5, and the mass flux becomes qLeft, which is pure
  // upwinding. With uMean = 0 and c = 2, a11 = a22 = 1 and a12 = a21 = 0.
  a11 = (std::fabs(l1) * l2 - std::fabs(l2) * l1) * k;
  a12 = (std::fabs(l2) - std::fabs(l1)) * k;
  a21 = (std::fabs(l1) - std::fabs(l2)) * l1 * l2 * k;
  a22 = (std::fabs(l2) * l2 - std::fabs(l1) * l1) * k;

  // The area jump to dissipate: the smaller of the area jump and the level jump times the
  // width when both have the same sign, else none.
  const double deltaA = rightElement.consVar_.area_ - leftElement.consVar_.area_;
  const double deltaZ = right.z() - left.z();
  double jump = 0.0;
  // Level water causes no dissipation even where neighbouring sections differ in area, so a change
  // of section alone does not set still water moving.
  if (std::fabs(deltaZ) >= 1e-9) {
    const double bL = left.tables.surfaceWidth_;
    const double bR = right.tables.surfaceWidth_;
    double width = bR;
    // Two wet sides share the mean width; otherwise the wet side's width counts, which is bR
    // unless the right side is the dry one.
    if (hL >= minWaterDepth && hR >= minWaterDepth) width = (bL + bR) / 2.0;
    else if (hR < minWaterDepth) width = bL;
    jump = deltaZ * width;
    // A level jump of 0.1 over width 10 gives 1.0: an area jump of 0.8 then limits it to 0.8, and
    // one of -0.5 sets it to 0.
    if (jump * deltaA <= 0.0) jump = 0.0;
    else if (std::fabs(deltaA) <= std::fabs(jump)) jump = deltaA;
  }

  const double fL = leftElement.getMomentumFlux(left.flowArea());
  const double fR = rightElement.getMomentumFlux(right.flowArea());
  massFlux = (qLeft + qRight) / 2.0 - a11 * jump - a12 * (qRight - qLeft);
  momentumFlux = (fL + fR) / 2.0 - a21 * jump - a22 * (qRight - qLeft);
  // Only NaN differs from itself, so this stops the run at the edge where an invalid value first
  // appears.
  KORV_ASSERT(momentumFlux == momentumFlux, "KORVchain/hydraulics/KCRiemann", "fluxU == fluxU");
}

void RoeExplicit::computeFlux(Edge& edge, const double& minWaterDepth, const double&) {
  // The explicit scheme needs only the fluxes and drops the coefficients.
  double a11, a12, a21, a22;
  computeRoeFlux(*edge.elemLft_, *edge.elemRgt_, minWaterDepth,
                 edge.elemLft_->consVar_.dischargeNum_, edge.elemRgt_->consVar_.dischargeNum_,
                 edge.tmpVar_.massFlux_, edge.tmpVar_.momentumFlux_, a11, a12, a21, a22);
}

void RoeImplicit::computeFlux(Edge& edge, const double& minWaterDepth, const double&) {
  // The coefficients stay in the object and belong to the edge computed last, so the derivatives
  // below must be asked for before another edge is computed with it.
  computeRoeFlux(*edge.elemLft_, *edge.elemRgt_, minWaterDepth,
                 edge.elemLft_->consVar_.dischargeNum_, edge.elemRgt_->consVar_.dischargeNum_,
                 edge.tmpVar_.massFlux_, edge.tmpVar_.momentumFlux_, a11_, a12_, a21_, a22_);
}

namespace {
double betaAt(const Element* element, double z) {
  return element->getCrossSection()->getTables().getBetaFactor(z);
}
}  // namespace

double RoeImplicit::dMomFluxdALeft(Edge& edge, double Q, double A, double z) {
  // Derivative of half of beta Q^2 / A, with beta held fixed, plus the dissipation part. The area
  // jump is right minus left, so a21_ enters with plus here and with minus for the right side.
  return a21_ - 0.5 * betaAt(edge.elemLft_, z) * (Q / A) * (Q / A);
}
double RoeImplicit::dMomFluxdARight(Edge& edge, double Q, double A, double z) {
  return -0.5 * betaAt(edge.elemRgt_, z) * (Q / A) * (Q / A) - a21_;
}
double RoeImplicit::dMomFluxdQLeft(Edge& edge, double Q, double A, double z) {
  // Half of beta Q^2 / A gives beta Q / A, and the discharge jump gives a22_ the same change of
  // sign between the sides.
  return betaAt(edge.elemLft_, z) * Q / A + a22_;
}
double RoeImplicit::dMomFluxdQRight(Edge& edge, double Q, double A, double z) {
  return betaAt(edge.elemRgt_, z) * Q / A - a22_;
}

}  // namespace KorvChain
