/*
 * Builds the viewer output of a river chain from its input block, or returns null with a warning
 * when there is no display to draw on. The caller owns the result and must cope with null.
 */
#include "KORVchain1d/KCLiveView.h"

#include "KORVchain/outputs/KCOutputVTK2.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVparse/chain/IRspecout1d.h"

#include <cstdlib>

namespace KorvChain {

std::unique_ptr<Output> createLiveView(const KORVparse::IRspecout1d& block,
                                       const std::string& regionName, bool morphology,
                                       Grid& grid, TimeStep& timeStep, double minWaterDepth) {
  const char* display = std::getenv("DISPLAY");
  // An empty DISPLAY counts as unset.
  if (display == nullptr || *display == '\0') {
    Korvella::getMessageReporter().report(
        2, "The live view (KORVviz) of the region '" + regionName +
               "' needs a display; the run goes on without it.");
    return nullptr;
  }
  auto view = std::make_unique<OutputVTK2>(minWaterDepth, regionName, block.showGridlines_,
                                           morphology, grid, timeStep, block.writeJpegImageTime_);
  view->selectVariable(KORVtools::toUpperCase(block.variable_));
  // One flag drives both states: a watched view starts active and paused, while a non-interactive
  // run gets an inactive, unpaused one and so does not wait for a user.
  const bool watched = !Korvella::getSettings().nonInteractive;
  view->setActive(watched);
  view->setPaused(watched);
  return view;
}

}  // namespace KorvChain
