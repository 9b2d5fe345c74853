/*
 * Works out how a loop is split into launches and how much shared memory its reductions take per
 * block.
 */
#include "parloop/LoopDevice.h"

#include <algorithm>

namespace parloop {

std::size_t DeviceLaunch::reserveShared(std::size_t bytes) {
  const std::size_t offset = sharedBytes;
  // Rounds up to a multiple of 16 to keep offsets aligned: after 20 bytes at offset 0, the next
  // area starts at 32.
  sharedBytes += (bytes + 15) / 16 * 16;
  return offset;
}

DeviceLaunch describeLaunch(int size, const Plan* plan) {
  DeviceLaunch launch;
  launch.size = size;
  launch.plan = plan;
  if (!plan) {
    // 300 elements need 3 blocks of 128 threads; 100000 would need 782 and are capped at 200.
    if (size > 0) launch.passes.push_back({0, size, std::min(launch::directBlocks, launch::blocksFor(size))});
  } else {
    for (int c = 0; c < plan->colourCount; ++c) {
      const int begin = plan->colourOffsets[c], end = plan->colourOffsets[c + 1];
      if (end > begin) launch.passes.push_back({begin, end, launch::blocksFor(end - begin)});
    }
  }
  for (const LaunchPass& pass : launch.passes) launch.slots = std::max(launch.slots, pass.blocks);
  return launch;
}

LoopDevice* loopDevice() {
  DeviceMirror* mirror = deviceMirror();
  return mirror ? mirror->loopDevice() : nullptr;
}

}  // namespace parloop
