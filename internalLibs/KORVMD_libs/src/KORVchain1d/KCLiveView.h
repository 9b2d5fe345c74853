// The live view of a river chain for a SPECIAL_OUTPUT of type "KORVviz": the viewer's output
// (KorvChain::OutputVTK2) with the block's variable, grid lines and image interval, started
// paused and active unless the settings say no user watches. Without a display (DISPLAY unset)
// a warning, and the run goes on without it; in a build without the viewer an error.
#pragma once

#include "KORVchain/outputs/KCOutput.h"

#include <memory>
#include <string>

namespace KORVparse {
class IRspecout1d;
}

namespace KorvChain {

std::unique_ptr<Output> createLiveView(const KORVparse::IRspecout1d& block,
                                       const std::string& regionName, bool morphology,
                                       Grid& grid, TimeStep& timeStep, double minWaterDepth);

}  // namespace KorvChain
