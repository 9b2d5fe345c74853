// Loops compiled by the host compiler, for device runs that mix host and device loops.
#pragma once

#include "parloop/parloop.h"

namespace parloop::testing {

// to[n] = 2 x from[n] + 1 on the host: a host loop of mixed runs (compiled by the host compiler,
// so it never runs on the CUDA device).
void hostTwicePlusOne(Set* set, Dat* from, Dat* to);

}  // namespace parloop::testing
