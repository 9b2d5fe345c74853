// The live view of a plane sub-domain for a SPECIAL_OUTPUT of type "KORVviz": the viewer's output
// (OutputVTK2) with the block's variable, grid lines, water surface, arrow scaling, value range
// and image interval, started paused and active unless the settings say no user watches.
// Without a display (DISPLAY unset) a warning, and the run goes on without it; in a build
// without the viewer an error. A variable the view cannot show and a value range whose ends are
// equal are errors.
#pragma once

#include "KORVplane/output/KPOutput2.h"

#include <memory>
#include <string>

namespace KORVparse {
class IRspecout2d;
}

namespace KorvPlane {

std::unique_ptr<Output2> createLiveView(const KORVparse::IRspecout2d& block, Grid& grid,
                                        const std::string& regionName, bool movingBed);

}  // namespace KorvPlane
