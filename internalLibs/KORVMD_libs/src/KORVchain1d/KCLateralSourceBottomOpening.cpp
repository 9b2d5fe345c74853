/*
 * Computes the outflow through a bed opening from the velocity and depth of the element's new
 * state, then takes it out of the new area and, if the block asks for it, out of the new
 * discharge. Each call advances the file clock and ends with a line if one is due.
 */
#include "KORVchain1d/KCLateralSourceBottomOpening.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCElement.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVparse/chain/IRextsrc1d.h"

#include <cmath>

namespace KorvChain {

LateralSourceBottomOpening::LateralSourceBottomOpening(double startTime, double outputInterval,
                                                       const KORVparse::IRextsrc1d& block,
                                                       const Element& element)
    : LateralOutflow(startTime, outputInterval, block), openingLength_(element.length_),
      openingWidth_(block.opening_width_), contraction_(block.contraction_coeff_),
      correction_(block.correction_coeff_) {}

void LateralSourceBottomOpening::apply(Element& element, const double& dt, double& newQnum,
                                       double& newArea, double) {
  file_.tick(dt);
  // Cleared first, so a step with a dry element reports zeros and not the values of an earlier
  // step.
  discharge_ = momentumRate_ = 0.0;
  const CrossSection& section = *element.getCrossSection();
  const double level = newArea > 0.0 ? section.getTables().getZFromArea(newArea) : 0.0;
  const double depth = level - section.getMeanBottomSlicesLevel();
  if (newArea > 0.0 && depth > 0.0) {
    const double flowArea = section.getTables().getFlowArea(level);
    const double qnum = newQnum;
    const double g = Korvella::getSettings().gravity;
    // The velocity is a factor of the discharge, so still water gives no outflow. With v = 2, b =
    // 0.5, l = 10, c = 0.6, k = 1, h = 1 and g = 9.81, Q = 6 * sqrt(1 / 1.204), about 5.47 m3/s.
    const double v = flowArea > 0.0 ? qnum / flowArea : 0.0;
    // Water leaves through the opening whichever way the river flows.
    discharge_ = std::fabs(v) * openingWidth_ * openingLength_ * contraction_ *
                 std::sqrt(correction_ * depth / (v * v / (2.0 * g) + depth));
    double u = discharge_ * dt / element.length_;
    if (newArea < u) {
      Korvella::getMessageReporter().report(
          1, "Lateral outflow too big,\n there is not enough water available.");
      // Limits the removal to the area present, so newArea ends at 0 and not below it.
      u = newArea;
    }
    newArea -= u;
    if (momentumSink_) {
      // The rate has the sign of v, so with a positive factor the subtraction below drives newQnum
      // towards zero in either flow direction.
      momentumRate_ = momentumFactor_ * discharge_ * v;
      double sink = momentumRate_ * dt / element.length_;
      if (std::fabs(qnum) < std::fabs(sink)) {
        Korvella::getMessageReporter().report(
            1, "Lateral momentum outflow too big,\n there is not enough momentum available.");
        sink = qnum;
      }
      newQnum -= sink;
    }
  }
  writeLineIfDue();
}

}  // namespace KorvChain
