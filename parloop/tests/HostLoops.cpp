/*
 * Provides one host loop behind a plain function, so device tests can call it without compiling
 * its body.
 */
#include "HostLoops.h"

namespace parloop::testing {

void hostTwicePlusOne(Set* set, Dat* from, Dat* to) {
  parLoop(LoopName("HostTwicePlusOne", "HostTwicePlusOne", true), set, [](const double* f, double* t) { t[0] = 2 * f[0] + 1; }, argDat(from, Access::Read),
          argDat(to, Access::Write));
}

}  // namespace parloop::testing
