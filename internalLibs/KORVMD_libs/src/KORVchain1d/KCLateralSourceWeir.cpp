/*
 * Takes the overflow of a side weir out of one element, and on request the momentum that leaves
 * with it. Crest and coefficient come from the input block, while the file clock, the line output
 * and the momentum settings are inherited. apply works on the area and discharge it is given for
 * the step and changes both in place.
 */
#include "KORVchain1d/KCLateralSourceWeir.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCElement.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVparse/chain/IRextsrc1d.h"

#include <cmath>

namespace KorvChain {

LateralSourceWeir::LateralSourceWeir(double startTime, double outputInterval,
                                     const KORVparse::IRextsrc1d& block)
    : LateralOutflow(startTime, outputInterval, block), crestLevel_(block.weir_crest_height_),
      crestLength_(block.weir_crest_length_), coefficient_(block.poleni_) {}

void LateralSourceWeir::apply(Element& element, const double& dt, double& newQnum,
                              double& newArea, double) {
  file_.tick(dt);
  const Tables& tables = element.getCrossSection()->getTables();
  // Level and flow area are read before withdraw lowers newArea, so that outflow and momentum
  // refer to the same state.
  const double level = tables.getZFromArea(newArea);
  const double flowArea = tables.getFlowArea(level);
  const double qnum = newQnum;
  const double head = level > crestLevel_ ? level - crestLevel_ : 0.0;
  discharge_ = 2.0 / 3.0 * coefficient_ * crestLength_ *
               std::sqrt(2.0 * Korvella::getSettings().gravity) * std::pow(head, 1.5);
  withdraw(element, discharge_ * dt / element.length_, newArea,
           "Lateral outflow too big,\n there is not enough water available.");
  // The area check avoids a division by zero in a dry section. With factor 1, an outflow of 2
  // m3/s, Qnum 50 and a flow area of 25 m2 the rate is 4; over 5 s on 100 m, newQnum drops by 0.2.
  if (momentumSink_ && flowArea > 0.0) {
    momentumRate_ = momentumFactor_ * discharge_ * qnum / flowArea;
    const double sink = momentumRate_ * dt / element.length_;
    if (std::fabs(newQnum) < std::fabs(sink))
      Korvella::getMessageReporter().report(
          1, "Lateral momentum outflow too big,\n there is not enough momentum available.");
    newQnum -= sink;
  }
  writeLineIfDue();
}

}  // namespace KorvChain
