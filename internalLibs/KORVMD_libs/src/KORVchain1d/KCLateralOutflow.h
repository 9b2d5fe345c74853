// LateralOutflow: what the side weir and the bottom opening share: the discharge and the
// momentum sink rate of the last step, the block's momentum option ("yes" removes momentum
// with the outflow, times momentum_factor) and the sink file with its lines of time, Q and
// momentum rate.
#pragma once

#include "KORVchain/hydraulics/KCLateralSource.h"
#include "KORVchain1d/KCSinkFile.h"

#include <string>

namespace KORVparse {
class IRextsrc1d;
}

namespace KorvChain {

class LateralOutflow : public LateralSource {
public:
  // Opens "<path>Sink.txt" (continued in a continued run: the region's opener, CountedLines.h).
  void setName(const std::string& path, const CountedLines::Opener& open);
  double getDischarge() const { return discharge_; }
  double getMomentumRate() const { return momentumRate_; }
  std::vector<double> getLastFlowState() const override { return {discharge_, momentumRate_}; }
  void setLastFlowState(const std::vector<double>& state) override {
    discharge_ = state.at(0);
    momentumRate_ = state.at(1);
  }

protected:
  LateralOutflow(double startTime, double outputInterval, const KORVparse::IRextsrc1d& block);
  void writeLineIfDue();

  double discharge_ = 0.0;
  double momentumRate_ = 0.0;
  bool momentumSink_;
  double momentumFactor_;
  SinkFile file_;
};

}  // namespace KorvChain
