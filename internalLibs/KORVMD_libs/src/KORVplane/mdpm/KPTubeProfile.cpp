/*
 * Moves a sharp front between two concentration states through one flow tube and works out what
 * crosses the flux edge in a step. The mean concentration fixes how much of the tube's area the
 * inflow state fills; that area is turned into a front position, which is shifted by speed times
 * step. The old and new positions then give the swept area and the time for which each state
 * leaves. Positions run along the flow from the middle of the inflow side, and the methods change
 * no member, so one profile can serve several calls.
 */
#include "KORVplane/mdpm/KPTubeProfile.h"

#include "KORVcore/MessageReporter.h"
#include "KorvException.h"
#include "physics/TwoStateProfile.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/KPAdvectionEntity";
// The edge angle of a flux edge across the flow, by the scheme's own value of pi.
const double pi = 3.14159265;
// Largest gap allowed between the area asked for and the area recomputed from a root.
const double rootTolerance = 0.001;

}  // namespace

TubeProfile::TubeProfile(const FlowTube& tube, double dt)
    : width_(tube.width), area_(tube.area), meanLength_(tube.meanLength), covered_(tube.coveredLength), dt_(dt),
      f_(std::fabs(std::tan(tube.edgeAngle))), g_(std::fabs(std::tan(tube.inflowAngle))),
      sine_(std::fabs(std::sin(tube.edgeAngle))), cosine_(std::fabs(std::cos(tube.edgeAngle))),
      acrossTheFlow_(tube.edgeAngle <= 1e-7 || std::fabs(tube.edgeAngle - pi) < 1e-7) {
  // Half the piece's extent along the flow: a piece of 2 m with sine 0.5 and mean length 3 reaches
  // from 2.5 to 3.5.
  const double half = acrossTheFlow_ ? 0.0 : 0.5 * covered_ * sine_;
  xMin_ = meanLength_ - half;
  xMax_ = meanLength_ + half;
}

// A(x') = e solved on the width profile: x' = X + h/2 from the upstream end of the inflow side,
// m' and b' where the piece begins and ends.
TubeProfile::Front TubeProfile::frontPosition(double e) const {
  // In x' the tube's width grows from 0 to full over h, stays full up to m', and falls to 0 at b'.
  // With width 2, f_ and g_ 1 and mean length 4, h is 2, m' 4 and b' 6; the areas of the three
  // parts are 2, 4 and 2. For e = 5 the front is at x' = 2 + 3 / 2 = 3.5, so x = 2.5.
  const double h = std::fabs(g_ * width_);
  const double l = 0.5 * h;
  double o = l * width_;  // the inflow side's triangle
  double mP = xMin_ + l;
  const double bP = xMax_ + l;
  double x = 0.0;
  if (h - bP <= 1e-9 && h - mP <= 1e-9) {
    const double v = (xMin_ - l) * width_;
    if (e < o) {
      x = std::sqrt(2.0 * e / g_) * g_;
    } else if (e <= v + o) {
      x = (e - o) / width_ + h;
    } else {
      x = mP;
      if (sine_ != 0.0 && cosine_ != 0.0) {
        // The area within the falling part is quadratic in the distance; the smaller root lies
        // inside the piece. Rounding near a full tube could make q negative, hence the floor at 0.
        const double q = std::max(0.0, width_ * width_ - 2.0 * (e - o - v) / f_);
        x = mP + std::min((width_ - std::sqrt(q)) * f_, (width_ + std::sqrt(q)) * f_);
      }
    }
  } else {
    // The inflow side reaches into the piece: both slanted parts act between m' and h.
    if (h > bP) mP = bP;
    const double v = h - mP;
    // Takes off the corner that the slanted flux edge cuts from the inflow triangle.
    o -= v / f_ * v / 2.0;
    double rest = 0.0, plus = 0.0, minus = 0.0, atPlus = 0.0, atMinus = 0.0, areaPlus = 0.0, areaMinus = 0.0;
    bool roots = true;
    if (e <= o) {
      const double a1 = mP / g_;
      if (e <= a1 * mP / 2.0) {
        x = std::sqrt(2.0 * e / g_) * g_;
        roots = false;
      } else {
        // Past m' the width changes by k per metre from a1, so the distance s solves a1 s + k s^2
        // / 2 = rest.
        rest = e - a1 * mP / 2.0;
        const double k = 1.0 / g_ - 1.0 / f_;
        const double b = 2.0 * a1;
        const double root = std::sqrt(b * b + 8.0 * k * rest);
        plus = (root - b) / (2.0 * k);
        minus = (-b - root) / (2.0 * k);
        atPlus = mP + plus;
        atMinus = mP + minus;
        areaPlus = (atPlus / g_ - plus / f_ + a1) * plus / 2.0;
        areaMinus = (atMinus / g_ - minus / f_ + a1) * minus / 2.0;
      }
    } else {
      rest = e - o;
      const double w = width_ - v / f_;
      const double discriminant = 4.0 * w * w - 8.0 * rest / f_;
      // No position holds this much area, so the front is put at the end of the piece.
      if (discriminant < 0.0) {
        x = bP;
        roots = false;
      } else {
        plus = (std::sqrt(discriminant) + 2.0 * w) * f_ / 2.0;
        minus = (2.0 * w - std::sqrt(discriminant)) * f_ / 2.0;
        atPlus = h + plus;
        atMinus = h + minus;
        areaPlus = (2.0 * w - plus / f_) * plus / 2.0;
        areaMinus = (2.0 * w - minus / f_) * minus / 2.0;
      }
    }
    if (roots) {
      // Each root is put back into the area formula; of two non-negative roots, one is taken when
      // the other lies beyond the piece.
      const bool plusFits = std::fabs(rest - areaPlus) <= rootTolerance;
      const bool minusFits = std::fabs(rest - areaMinus) <= rootTolerance;
      const bool plusUp = plus >= 0.0, minusUp = minus >= 0.0;
      x = 0.0;
      if (plusUp && !minusUp) {
        if (plusFits) x = atPlus;
      } else if (!plusUp && minusUp) {
        if (minusFits) x = atMinus;
      } else if (plusUp && minusUp) {
        if (atPlus > bP && minusFits)
          x = atMinus;
        else if (atMinus > bP && plusFits)
          x = atPlus;
      }
    }
  }
  const double front = x - l;
  KORV_ASSERT(!std::isnan(front), unit, "!std::isnan(x)");
  return {front, h};
}

// Inverse of frontPosition: the area upstream of t, less the e already filled. With the numbers
// there, t = 2.75 gives 1.75 * 2 + 2 = 5.5, so 0.5 is swept beyond e = 5.
double TubeProfile::sweptArea(double t, double h, double e) const {
  const double r = t + 0.5 * h;
  const double mP = xMin_ + 0.5 * h;
  const double bP = xMax_ + 0.5 * h;
  const double oP = h > bP ? bP : (h >= mP ? mP : h);
  double a = 0.0;
  if (r < h) {
    a = r * r / (2.0 * g_);
    if ((h > bP || h > mP) && r > oP) a -= (r - oP) * (r - oP) / (2.0 * f_);
  } else if (t < xMin_) {
    a = (r - h) * width_ + h * width_ / 2.0;
  } else {
    // Inside the piece it is easier to subtract the triangle still ahead of the front, delta long
    // and delta / f_ wide.
    const double delta = xMax_ - t;
    if (delta <= 0.0)
      a = area_;
    else if (mP - h > 1e-10)
      a = h * width_ / 2.0 + (mP - h) * width_ + (xMax_ - xMin_) * width_ / 2.0 - delta * delta / (2.0 * f_);
    else
      a = (bP - h) * (bP - h) / (2.0 * f_) - delta * delta / (2.0 * f_) + h * width_ / 2.0 -
          (h - oP) * (h - oP) / (2.0 * f_);
  }
  const double swept = a > area_ ? area_ - e : a - e;
  return std::max(0.0, swept);
}

// Divides the step into tc, weighting the inflow state, and td, weighting the state ahead of the
// front. While the front crosses a slanted piece both leave at once, each by its mean share of the
// piece; for a front not moving backwards the two add up to the step.
void TubeProfile::splitTimeStep(double x, double speed, double t, double& tc, double& td) const {
  const double dt = dt_;
  tc = td = 0.0;
  if (acrossTheFlow_) {
    // The whole piece sees the front at once, as a cell of the river chain does.
    const double reach = speed * dt;
    if (reach > 0.0) {
      td = physics::twoStateDownstreamPart(meanLength_ - x, reach) / speed;
    } else {
      td = x < meanLength_ ? dt : 0.0;
    }
    tc = std::max(0.0, dt - td);
    return;
  }
  // The fractions of the piece the front has passed at the start and at the end of the step.
  const double l0 = (covered_ / 2.0 - (meanLength_ - x) / sine_) / covered_;
  const double l1 = (covered_ / 2.0 - (meanLength_ - t) / sine_) / covered_;
  const double omega = (l1 - l0) / dt;
  // The front crosses the whole piece within the step: fractions -0.5 and 1.5 over 2 s give omega
  // 1, and tc and td are 1 s each.
  if (x < xMin_ && t >= xMax_) {
    tc = (l1 - 1.0) / omega + 0.5 / omega;
    td = -l0 / omega + 0.5 / omega;
  } else if (x >= xMin_ && t <= xMax_) {
    tc = (l1 + l0) / 2.0 * dt;
    td = ((1.0 - l1) + (1.0 - l0)) / 2.0 * dt;
  } else if (x >= xMin_ && x < xMax_ && t > xMax_) {
    // Time until the front leaves the piece; from then on only the inflow state passes.
    const double tau = (1.0 - l0) / omega;
    tc = (1.0 + l0) / 2.0 * tau + (dt - tau);
    td = (1.0 - l0) / 2.0 * tau;
  } else if (x <= xMin_ && xMin_ <= t && t <= xMax_) {
    // Time since the front reached the piece; before that only the state ahead passed.
    const double tau = l1 / omega;
    tc = l1 / 2.0 * tau;
    td = (2.0 - l1) / 2.0 * tau + (dt - tau);
  } else if (x >= xMax_ && t >= xMax_) {
    tc = dt;
  } else if (x < xMin_ && t < xMin_) {
    td = dt;
  }
}

TubeProfile::Transport TubeProfile::transport(double b, double c, double d, double speed, double q) const {
  Transport result;
  double e = physics::twoStateShare(c, d, b) * area_;
  // A mean that the two states cannot make up replaces both, and with equal states the front's
  // place no longer affects the volume.
  if (e < 0.0 || e > area_) {
    c = d = b;
    e = area_ / 2.0;
  }
  result.inflowArea = e;
  if (std::fabs(e - area_) <= 1e-12) {  // the whole tube holds the inflow state
    result.edgeState = result.endState = c;
    result.volume = std::fabs(c * q * dt_);
    result.frontPassed = true;
    return result;
  }
  const Front front = frontPosition(e);
  const double t = front.x + speed * dt_;
  result.sweptArea = sweptArea(t, front.extent, e);
  result.remainingArea = std::max(0.0, area_ - result.sweptArea - e);
  double tc = 0.0, td = 0.0;
  splitTimeStep(front.x, speed, t, tc, td);
  // The edge state changes once the front reaches the start of the piece, the end state only when
  // it has passed its end; in between they differ.
  if (t > xMin_) {
    result.edgeState = c;
    result.frontPassed = true;
  } else {
    result.edgeState = d;
    // A front short of the piece should leave area ahead of it, so none remaining is reported with
    // the geometry.
    if (result.remainingArea == 0.0) {
      std::ostringstream text;
      text << "area_ " << area_ << " alfaArea " << e << " alfaArea2 " << result.sweptArea << " xMin " << xMin_
           << " xMax " << xMax_;
      Korvella::getMessageReporter().report(1, text.str());
    }
  }
  result.endState = t >= xMax_ ? c : d;
  if (speed >= 0.0) {
    result.volume = std::fabs((td * d + tc * c) * q);
    KORV_ASSERT(!std::isnan(result.volume), unit, "!std::isnan(h)");
  }
  return result;
}

}  // namespace KorvPlane
