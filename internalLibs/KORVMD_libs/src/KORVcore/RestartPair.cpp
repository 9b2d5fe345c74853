/*
 * Decides which of two kept restarts a new one overwrites, and tracks the times they hold
 * afterwards.
 */
#include "KORVcore/RestartPair.h"

#include <algorithm>
#include <cmath>

namespace Korvella {

bool sameRestartTime(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)}); }

bool latestBecomesPrevious(const RestartPairTimes& held, double time, const std::function<bool(double)>& heldByOthers) {
  if (!held.latest) return false;
  if (sameRestartTime(*held.latest, time)) return false;
  if (!heldByOthers || heldByOthers(*held.latest)) return true;
  // With 80 as latest and 60 as previous, others holding only 60, a restart of 100 overwrites 80;
  // shifting would lose 60, the common time.
  return !(held.previous && heldByOthers(*held.previous));
}

RestartPairTimes afterWriting(const RestartPairTimes& held, double time, bool latestBecamePrevious) {
  return {time, latestBecamePrevious ? held.latest : held.previous};
}

bool holdsTime(const RestartPairTimes& held, double time) {
  return (held.latest && sameRestartTime(*held.latest, time)) || (held.previous && sameRestartTime(*held.previous, time));
}

}  // namespace Korvella
