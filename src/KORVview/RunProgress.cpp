/*
 * Turns the raw times of a progress report into the bar position and the texts to display.
 * runProgressDisplay does the arithmetic and formats both durations through wallTimeText, and
 * neither function keeps state between calls.
 */
#include "RunProgress.h"

#include "KorvException.h"

#include <algorithm>
#include <cmath>

namespace Korvella {

QString wallTimeText(double seconds) {
  KORV_ASSERT(seconds >= 0.0, "KORVview/RunProgress", "secs >= 0.0");
  // Each part is rounded down after the larger ones are taken off: 3725.9 gives 1, 2 and 5, shown
  // as "01:02:05".
  const double hours = std::floor(seconds / 3600.0);
  const double minutes = std::floor((seconds - hours * 3600.0) / 60.0);
  const double rest = std::floor(seconds - hours * 3600.0 - minutes * 60.0);
  return QString::asprintf("%02d:%02d:%02d", static_cast<int>(hours), static_cast<int>(minutes),
                           static_cast<int>(rest));
}

RunProgressDisplay runProgressDisplay(double time, double endTime, double startTime,
                                      double elapsed) {
  RunProgressDisplay display;
  // Written as a negation so that a NaN bound also counts as nothing to show.
  if (!(endTime > startTime)) return display;
  display.shown = true;
  // Billionths of the period done; a time outside the period counts as its nearer end.
  const double done = std::clamp((time - startTime) / (endTime - startTime), 0.0, 1.0);
  const int billionths = static_cast<int>(done * 1e9);
  display.permille = billionths / 1000000;
  // wallTimeText asserts a duration that is not negative.
  elapsed = std::max(elapsed, 0.0);
  // Below one per mille the estimate stays 0. With 30 s elapsed at a quarter of the period, 30 *
  // 1e9 / 250000000 gives 120 s.
  const double estimate = display.permille > 0 ? elapsed * 1e9 / billionths : 0.0;
  display.timeText = wallTimeText(elapsed) + " / " + wallTimeText(estimate);
  if (!(elapsed > 0.0)) return display;
  const double speed = (time - startTime) / elapsed;
  // As many significant digits as the speed has before its point, three below 10.
  int precision = 3;
  if (std::isfinite(speed) && speed > 0.0) {
    const int digits = static_cast<int>(std::ceil(std::log10(speed)));
    if (digits >= 2) precision = digits;
  }
  display.speedText = "RTS: " + QString::number(speed, 'g', precision);
  return display;
}

}  // namespace Korvella
