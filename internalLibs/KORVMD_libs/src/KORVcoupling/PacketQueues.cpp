/*
 * Lends a fixed stock of packets between a free pool and time-ordered queues per boundary name.
 * packets_ owns them for good; the pool and the queues hold bare pointers that move from take
 * through file to fetch.
 */
#include "KORVcoupling/PacketQueues.h"

namespace Korvella {

PacketQueues::PacketQueues(std::size_t poolSize) {
  for (std::size_t i = 0; i < poolSize; ++i) {
    packets_.push_back(std::make_unique<DataPacket>());
    pool_.push_back(packets_.back().get());
  }
}

DataPacket* PacketQueues::take() {
  if (pool_.empty()) return nullptr;
  DataPacket* packet = pool_.back();
  pool_.pop_back();
  return packet;
}

void PacketQueues::file(DataPacket* packet) {
  std::deque<DataPacket*>& queue = queues_[packet->getBoundary()];
  const double time = packet->getTime();
  // Searched from the back, as a new packet usually is the latest: with times 1, 2, 2 queued,
  // another 2 goes in at index 1.
  auto at = queue.end();
  while (at != queue.begin() && (*std::prev(at))->getTime() >= time) --at;
  queue.insert(at, packet);
}

int PacketQueues::fetch(const std::string& boundary, std::vector<DataPacket*>& packets,
                        bool release) {
  packets.clear();
  const auto queue = queues_.find(boundary);
  if (queue == queues_.end()) return 0;
  packets.assign(queue->second.begin(), queue->second.end());
  if (release) {
    // The released packets are the first that take hands out again.
    pool_.insert(pool_.end(), packets.begin(), packets.end());
    queues_.erase(queue);
  }
  return static_cast<int>(packets.size());
}

}  // namespace Korvella
