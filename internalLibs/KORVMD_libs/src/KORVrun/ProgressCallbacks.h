// The two progress callables of a run: progress (time, end time) and finished (). The run entry
// makes them, the Domain keeps a copy and gives each 1D, 2D and subsurface sub-domain a copy of
// its own. Either may be empty; callers test before calling.
#pragma once

#include <functional>

namespace Korvella {

struct ProgressCallbacks {
  std::function<void(double time, double endTime)> progress;
  std::function<void()> finished;
};

}  // namespace Korvella
