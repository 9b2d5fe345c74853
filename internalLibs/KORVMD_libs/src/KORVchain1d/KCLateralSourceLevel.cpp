/*
 * Computes the water spilling over one bank between two neighbouring cross sections and takes it
 * out of the element. The constructor fixes the crest slope and the half reach from the edge;
 * apply then derives head and overflow length from the current levels, keeps the discharge for
 * getDischarge and the restart state, and hands the loss to withdraw. setName opens the sink file,
 * whose clock apply advances with every step.
 */
#include "KORVchain1d/KCLateralSourceLevel.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCEdge.h"
#include "KORVcore/Settings.h"
#include "KORVparse/chain/IRextsrc1d.h"

#include <cmath>
#include <iomanip>
#include <sstream>

namespace KorvChain {

namespace {
double levelOf(const Element& element) {
  return element.getCrossSection()->getTables().waterLevel_;
}
double positionOf(const Element& element) { return element.getCrossSection()->lCoord_; }
}  // namespace

LateralSourceLevel::LateralSourceLevel(double startTime, double outputInterval,
                                       const KORVparse::IRextsrc1d& block, const Edge& edge,
                                       bool lookingDownstream)
    : left_(block.side_ == "left"), lookingDownstream_(lookingDownstream),
      file_(startTime, outputInterval) {
  // crestOf picks the bank by left_, which the initializer list has set before this body runs.
  const Element& upstream = *edge.elemLft_;
  const Element& downstream = *edge.elemRgt_;
  const double distance = std::fabs(positionOf(downstream) - positionOf(upstream));
  crestSlope_ = (crestOf(downstream) - crestOf(upstream)) / distance;
  halfLength_ = 0.5 * distance;
}

double LateralSourceLevel::crestOf(const Element& element) const {
  const CrossSection& section = *element.getCrossSection();
  return left_ ? section.getLeftDike().z : section.getRightDike().z;
}

void LateralSourceLevel::setName(const std::string& path, const CountedLines::Opener& open) {
  std::ostringstream header;
  header << std::setw(20) << "Time [s]" << std::setw(20) << "Q [m3/s]";
  file_.create(path + "Sink.txt", header.str(), open);
}

double LateralSourceLevel::overflowLength(const Element& element, double a, double e) const {
  const Element& neighbour =
      lookingDownstream_ ? *element.getEdge(1)->elemRgt_ : *element.getEdge(0)->elemLft_;
  if (levelOf(neighbour) > crestOf(neighbour)) return halfLength_;
  const double surfaceSlope =
      (levelOf(neighbour) - e) / (positionOf(neighbour) - positionOf(element));
  // With a level crest at 10.0 m, an own level of 10.2 m and the neighbour 100 m downstream at 9.8
  // m, the surface slope is -0.004, the surface meets the crest after 50 m, and half of that, 25
  // m, is returned.
  const double length = std::fabs((a - e) / (surfaceSlope - crestSlope_) * 0.5);
  // Water surface parallel to the crest line: above it all along.
  return std::isfinite(length) ? length : halfLength_;
}

void LateralSourceLevel::apply(Element& element, const double& dt, double&, double& newArea,
                               double) {
  file_.tick(dt);
  const double a = crestOf(element);
  const double e = levelOf(element);
  double head = 0.0;
  double length = 0.0;
  if (e > a) {
    head = e - a;
    length = overflowLength(element, a, e);
  }
  // Without overflow head and length are both zero, which resets the discharge to 0 instead of
  // keeping the previous step's value.
  discharge_ = 2.0 / 3.0 * weirCoefficient * length *
               std::sqrt(2.0 * Korvella::getSettings().gravity) * std::pow(head, 1.5);
  // The volume lost in the step becomes a loss of wetted area: 2 m3/s over 5 s on a 100 m element
  // is 0.1 m2.
  withdraw(element, discharge_ * dt / element.length_, newArea,
           "Lateral outflow to big,\n there is not enough water available.");
  if (file_.due()) {
    file_.stream() << std::setprecision(4) << std::setw(20) << file_.getClock() << std::setw(20)
                   << discharge_ << '\n';
    file_.written();
  }
}

}  // namespace KorvChain
