// LateralSourceLevel: the overflow of one element over its bank crest into off-channel storage,
// along half of the reach between two neighbouring cross sections. The "Down" source sits on
// the upstream element of the reach and looks downstream, the "Up" source on the downstream
// element and looks upstream. With the own level e above the own crest a, the head is e - a;
// the overflow length is the half reach while the neighbour's level is above its crest too,
// else half the distance over which the water surface between the two cross sections lies
// above the crest line (the half reach when both are parallel). Q = 2/3 0.58 L sqrt(2g) H^1.5,
// written to its sink file.
#pragma once

#include "KORVchain/hydraulics/KCLateralSource.h"
#include "KORVchain1d/KCSinkFile.h"

#include <string>

namespace KORVparse {
class IRextsrc1d;
}

namespace KorvChain {

class Edge;

class LateralSourceLevel : public LateralSource {
public:
  static constexpr double weirCoefficient = 0.58;

  // The bank of the block's side ("left", else right) over the reach of the edge.
  LateralSourceLevel(double startTime, double outputInterval, const KORVparse::IRextsrc1d& block,
                     const Edge& edge, bool lookingDownstream);
  // Opens "<path>Sink.txt" (continued in a continued run: the region's opener, CountedLines.h).
  void setName(const std::string& path, const CountedLines::Opener& open);
  void apply(Element& element, const double& dt, double& newQnum, double& newArea,
             double minWaterDepth) override;
  double getDischarge() const { return discharge_; }
  std::vector<double> getLastFlowState() const override { return {discharge_}; }
  void setLastFlowState(const std::vector<double>& state) override { discharge_ = state.at(0); }
  // The bank crest level of an element's cross section on this source's side.
  double crestOf(const Element& element) const;

private:
  // The length along which the water leaves over the crest a at the own level e.
  double overflowLength(const Element& element, double a, double e) const;

  double discharge_ = 0.0;
  bool left_;
  double crestSlope_;
  double halfLength_;
  bool lookingDownstream_;
  SinkFile file_;
};

}  // namespace KorvChain
