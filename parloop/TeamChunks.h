// Host work of other parts of the system on the team that runs the OpenMP backend's loops
// (detail/Team.h): work that is not a loop over declared sets, such as a model's pass over its
// own elements, shares the team's persistent threads and its waits instead of opening OpenMP
// parallel regions of its own.
#pragma once

#include "parloop/detail/Team.h"

namespace parloop {

// Runs work(thread, chunk) for chunks 0 .. chunks - 1 on up to `threads` threads (the caller is
// thread 0). Threads take chunks one at a time, in ascending order, as they come free; a thread
// held up by the system holds up only its chunk. One chunk, one thread, or a call made while
// the team runs another loop runs every chunk on the caller, in order. Returns when every chunk
// has finished. Work must not throw.
template <typename Work>
void runChunks(int threads, int chunks, const Work& work) {
  const int ends[1] = {chunks};
  detail::runTeam(threads, ends, 1, work);
}

}  // namespace parloop
