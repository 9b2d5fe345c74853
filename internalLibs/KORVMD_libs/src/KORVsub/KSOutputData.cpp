/*
 * Translates quantity names to indices and back, and computes a quantity at one node from the flow
 * fields. getValue serves the scalars and passes the seepage level on to seepageLevel, while
 * getVector fills the three flux components. Nothing is stored between calls, so each result
 * reflects the flow variables as they are at that moment.
 */
#include "KORVsub/KSOutputData.h"

#include "KORVcore/MessageReporter.h"
#include "KORVroot/RetentionCurve.h"

#include <array>
#include <cmath>

namespace KORVsub {

namespace {

// The position in this table is the index, so the order must match the enum Quantity.
const std::array<const char*, OutputData::numQuantities> names = {
    "hlb", "theta", "lambda", "velocity_x", "velocity_y", "velocity_total", "wse", "velocity"};

}  // namespace

OutputData::OutputData(const Lattice3DQ15& lattice, const FlowVariables& flow)
    : lattice_(lattice), flow_(flow) {}

int OutputData::getQuantityIndex(const std::string& name) {
  for (int index = 0; index < numQuantities; ++index)
    if (name == names[static_cast<std::size_t>(index)]) return index;
  Korvella::getMessageReporter().report(
      1, "Data type '" + name + "' is unkwon. Program is terminated.");
  return Hlb;
}

std::string OutputData::getQuantityName(int index) {
  return index >= 0 && index < numQuantities ? names[static_cast<std::size_t>(index)] : "";
}

double OutputData::getValue(int index, unsigned i, unsigned j, unsigned k) const {
  if (index == Wse) return seepageLevel(i, j, k);
  if (index < Hlb || index > VelocityTotal) return 0.0;
  const bool inactive = lattice_.node(i, j, k).inactive;
  // Relies on the enum order: hlb, theta and lambda come first and share noValue for inactive
  // nodes, while the velocities after them give 0.
  if (index <= Lambda) {
    if (inactive) return noValue;
    if (index == Hlb) return flow_.pressureHead_(i, j, k);
    return index == Theta ? flow_.theta_(i, j, k) : flow_.lambda_(i, j, k);
  }
  if (inactive) return 0.0;
  double x = 0.0, y = 0.0, z = 0.0;
  flow_.computeVelocity(i, j, k, x, y, z);
  if (index == VelocityX) return x;
  if (index == VelocityY) return y;
  return std::sqrt(x * x + y * y + z * z);
}

void OutputData::getVector(int index, unsigned i, unsigned j, unsigned k, double& x, double& y,
                           double& z) const {
  if (index != Velocity) return;
  if (lattice_.node(i, j, k).inactive) {
    x = y = z = 0.0;
    return;
  }
  flow_.computeVelocity(i, j, k, x, y, z);
}

// The crossing of the entry head between the node below (c) and the node (d), interpolated
// from below. Equal heads never cross, so the distance is always defined; a head without a
// finite value (the dry shell's) has no crossing.
double OutputData::seepageLevel(unsigned i, unsigned j, unsigned k) const {
  // The bottom layer has no node below it, and k - 1 would wrap around in unsigned arithmetic.
  if (k == 0) return noValue;
  const Korvella::RetentionCurve* curve = lattice_.node(i, j, k).retention;
  if (curve == nullptr) return noValue;
  const double entry = curve->getAirEntryHead();
  const double below = flow_.pressureHead_(i, j, k - 1);
  const double here = flow_.pressureHead_(i, j, k);
  const bool crosses = std::isfinite(below) && std::isfinite(here) &&
                       ((below >= entry && entry > here) || (here >= entry && entry > below));
  if (!crosses) return noValue;
  const double h = lattice_.getCellSize();
  // With cells of 0.1, k = 4, heads of 0.2 below and -0.3 here and an entry head of -0.1, the
  // level is 0.3 + 0.3 * 0.1 / 0.5 = 0.36.
  return (k - 1) * h + std::fabs(below - entry) * h / std::fabs(below - here);
}

}  // namespace KORVsub
