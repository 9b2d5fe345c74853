/*
 * Gives every lattice node a saturation and a pressure head that belong together on the retention
 * curve of its soil. The constructor does all the work: by the type of the block it fixes either
 * the saturation, from which the head follows, or a head that may depend on the layer k, from
 * which the saturation follows. Both ways end in theta_ and pressureHead_ of the flow variables.
 * Inactive nodes ask their curve as well, so the soils must be assigned to all nodes before.
 */
#include "KORVsub/KSInitial.h"

#include "KORVsub/KSFlowVariables.h"

#include "KORVparse/subsurface/IRicSub.h"
#include "KORVroot/RetentionCurve.h"

#include "KORVcore/Assertions.h"
#include "KORVcore/KorvTools.h"
#include "text/TextReading.h"

#include <cmath>

namespace KORVsub {

namespace {
// The saturation a hotstart starts from before the restart file replaces the distributions.
constexpr double hotstartTheta = 2e-05;
}  // namespace

Initial::Initial(const Lattice3DQ15& lattice, const KORVparse::IRicSub& block, FlowVariables& flow)
    : lattice_(lattice) {
  // The hydrostatic head falls by one cell size per layer: for a value of 2 m and h = 0.5 m, layer
  // 0 gets 2 m, layer 4 gets 0 m and layer 6 gets -1 m.
  const double h = lattice.getCellSize();
  if (block.type == "theta")
    setTheta(block.value, flow);
  else if (block.type == "pressure")
    setPressure([&](unsigned) { return block.value; }, flow);
  else if (block.type == "hydrostatic")
    setPressure([&](unsigned k) { return block.value - k * h; }, flow);
  else if (block.type == "continue")
    setTheta(hotstartTheta, flow);
  else
    KORVMD_INPUT_CHECK(false, "unkown initial condition type = " + block.type);
}

void Initial::setTheta(double theta, FlowVariables& flow) const {
  for (const LatticeNode& node : lattice_.nodes()) {
    const double value = node.inactive ? outsideTheta_ : theta;
    const double head = node.retention->getPressureHead(value);
    // Inactive nodes pass unchecked, since their -100 is no moisture content. When the check
    // fails, the nodes visited before keep what was written.
    if (!KORVMD_INPUT_CHECK(node.inactive || (value > 0.0 && value <= korv::text::largestMagnitude &&
                                              std::isfinite(head)),
                            "INITIAL value = " + KORVtools::toString(theta) +
                                ": a moisture content must lie above 0 (and far below 1e300) and give a finite "
                                "pressure head, but its soil's retention curve gives " +
                                KORVtools::toString(head) + " m. Please correct the input."))
      return;
    flow.theta_(node.i, node.j, node.k) = value;
    flow.pressureHead_(node.i, node.j, node.k) = head;
  }
}

template <typename Head>
void Initial::setPressure(Head head, FlowVariables& flow) const {
  for (const LatticeNode& node : lattice_.nodes()) {
    double theta = outsideValue_;
    if (!node.inactive) {
      const double pressure = head(node.k);
      theta = node.retention->getSaturation(pressure);
      if (!KORVMD_INPUT_CHECK(theta > 0.0 && std::isfinite(theta), "thetaa > 0.0: the pressure head " +
                                               KORVtools::toString(pressure) +
                                               " of the INITIAL block gives no positive "
                                               "saturation. Please correct the input."))
        return;
    }
    flow.theta_(node.i, node.j, node.k) = theta;
    // The stored head is the curve's answer to theta, not the head asked for, so that both
    // variables agree.
    flow.pressureHead_(node.i, node.j, node.k) = node.retention->getPressureHead(theta);
  }
}

}  // namespace KORVsub
