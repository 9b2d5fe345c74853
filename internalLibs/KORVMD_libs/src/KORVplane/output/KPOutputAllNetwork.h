// OutputAllNetwork: a whole-domain output whose block names an external sub-domain (KORVextern):
// at every due time one data packet per plain value goes through the run's network
// communicator to that sub-domain's connection, holding component 0 of the value (a vector's x,
// a per-class value's first class) at every selected node or element in mesh order. `ids`
// selects locations by mesh-file number (a number no location has is ignored); empty selects
// all. Attributes: time (the record's time set by setNetworkCurrentRunTime, 5 decimals),
// timestep -1.00000, size, location "all", encoding "ascii", byte order "little_endian" and type
// (the value's first label: depth, velocity_x).
//
// The only format is "ascii". A packet holds DataPacket::maxValues values: more selected
// locations are an error when the output is made. The output writes on the caller's thread,
// accumulates nothing, and is neither initialized nor finalized by the sub-domain.
#pragma once

#include "KORVcoupling/DataPacket.h"
#include "KORVplane/output/KPOutputAllBase.h"

#include <memory>
#include <string>
#include <vector>

namespace Korvella {
class NetworkCommunicator;
}

namespace KorvPlane {

class OutputAllNetwork : public OutputAllBase {
public:
  // Another format than "ascii", accumulated values and too many locations are errors.
  static std::unique_ptr<OutputAllNetwork> create(const std::string& format, const OutputAllSetup& setup,
                                                  Korvella::NetworkCommunicator& communicator,
                                                  const std::string& partner, const std::vector<int>& ids);

  OutputAllNetwork(const OutputAllSetup& setup, Korvella::NetworkCommunicator& communicator,
                   const std::string& partner, const std::vector<int>& ids);

  void initialize(const OutputTime&) override {}
  void writeIfDue(const OutputTime& time) override;
  void finalize(const OutputTime&) override {}
  void setNetworkCurrentRunTime(double time) override { networkRunTime_ = time; }

private:
  Korvella::NetworkCommunicator& communicator_;
  int socket_;
  std::vector<std::size_t> selected_;  // the output locations sent, in mesh order
  Korvella::DataPacket packet_;
  double networkRunTime_ = -1.0;
};

}  // namespace KorvPlane
