// Loops compiled by the host compiler, for device runs that mix host and device loops.
#pragma once

#include "parloop/parloop.h"

namespace parloop::testing {

// to[n] = 2 x from[n] + 1 on the host, whatever the backend.
void hostTwicePlusOne(Set* set, Dat* from, Dat* to);

}  // namespace parloop::testing
