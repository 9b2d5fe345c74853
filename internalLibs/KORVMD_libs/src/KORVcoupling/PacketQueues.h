// PacketQueues: the received data packets of external programs that wait until their external
// sub-domain takes them: one queue per boundary name in ascending packet time, filled from a
// pool of packets made once. A packet is at any time in the pool or in one queue; the
// communicator lends queued packets to the sub-domains (fetch). Only the boundary names of
// external sub-domains are accepted.
#pragma once

#include "KORVcoupling/DataPacket.h"

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Korvella {

class PacketQueues {
public:
  explicit PacketQueues(std::size_t poolSize = 500);

  void accept(const std::string& boundary) { accepted_.insert(boundary); }
  bool accepts(const std::string& boundary) const { return accepted_.count(boundary) > 0; }

  // A free packet; none when every packet waits in a queue.
  DataPacket* take();
  void giveBack(DataPacket* packet) { pool_.push_back(packet); }
  // Into the queue of its boundary, after the newest queued packet of an earlier time (before
  // those of its own time), at the front when there is none.
  void file(DataPacket* packet);

  // The number of boundary names with queued packets.
  int numBoundaries() const { return static_cast<int>(queues_.size()); }
  // The queued packets of the boundary in ascending time into the list (emptied first); with
  // release they go back to the pool and the queue is gone.
  int fetch(const std::string& boundary, std::vector<DataPacket*>& packets, bool release);
  std::size_t freePackets() const { return pool_.size(); }

private:
  std::vector<std::unique_ptr<DataPacket>> packets_;
  std::vector<DataPacket*> pool_;
  std::map<std::string, std::deque<DataPacket*>> queues_;
  std::set<std::string> accepted_;
};

}  // namespace Korvella
