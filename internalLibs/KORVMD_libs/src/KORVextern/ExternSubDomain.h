// KORVextern: the sub-domain of one KORV_EXTERN region (kind 3), standing in the Domain's time
// loop for a program outside the engine. Its time is the smallest of the newest times its
// boundaries have received; it steps by receiving: each runSteps reads one message from the
// program's connection and hands the packets to the boundaries once every boundary has some.
// It takes no part in the time levels and has no end time of its own.
//
// A region with boundaries in a run without a COUPLINGS block has no communicator to receive
// from: an error at set-up naming it. When its connection fails (the error names the region),
// the sub-domain stops waiting for it: its time jumps beyond every end.
#pragma once

#include "KORVcoupling/ExternalSubDomain.h"

#include <memory>
#include <string>
#include <vector>

namespace KORVparse {
class IRkorvextern;
}  // namespace KORVparse

namespace Korvella {
class DataPacket;
class NetworkCommunicator;
}  // namespace Korvella

namespace KorvExtern {

class Boundary;

class KORVextern : public Korvella::ExternalSubDomain {
public:
  // Receives through the owner's communicator, or the one given.
  explicit KORVextern(Korvella::Domain* owner);
  KORVextern(Korvella::Domain* owner, Korvella::NetworkCommunicator* network);
  ~KORVextern() override;

  // Name and boundaries from the block; each boundary registered under its name.
  void initSubDomain(const KORVparse::IRkorvextern& block);

  // True when the data reach the time or there is nothing to wait for (see the header).
  bool receiveExternalData(double time) override;
  // The packets waiting for the boundary, released to it.
  int fetchDataPackets(const std::string& boundary, std::vector<Korvella::DataPacket*>& packets);

  void runSteps(int n) override;
  void computeFirstTimeStep(int) override {}
  void finalize(double) override {}
  double getCurrentRunTime() const override { return time_; }
  void setCurrentRunTime(double time) override { time_ = time; }
  double getTimeStep() const override { return step_; }
  void setTimeStep(double step) override { step_ = step; }
  double getEndTime() const override { return endTime_; }
  void setEndTime(double time) override { endTime_ = time; }
  // Errors: the external program's region has neither.
  const std::vector<Korvella::GrainClass>* getGrainClasses() const override;
  double getMinWaterDepth() const override;
  bool isImplicit() const override { return false; }
  void sendNetworkOutputs(double, double) override {}
  double getInitialTime() const override { return 0.0; }

private:
  Korvella::NetworkCommunicator* network_;
  std::vector<std::unique_ptr<Boundary>> boundaries_;
  double time_ = 0.0;
  double step_ = 0.0;
  double endTime_ = 1e32;
};

}  // namespace KorvExtern
