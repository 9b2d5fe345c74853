/*
 * Turns one output block into a configured viewer, or into a null pointer plus a warning when
 * there is no display, so callers must test the result. The block's texts are compared in upper
 * case, so "on" and "ON" both switch an option on.
 */
#include "KORVplane/output/KPLiveView.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVparse/plane/IRspecout2d.h"
#include "KORVplane/output/KPOutputVTK2.h"
#include "KorvException.h"

#include <cstdlib>

namespace KorvPlane {

std::unique_ptr<Output2> createLiveView(const KORVparse::IRspecout2d& block, Grid& grid,
                                        const std::string& regionName, bool movingBed) {
  // Tested before the display, so this input error also shows on a machine without one.
  if (KORVtools::toUpperCase(block.variable) == "BEDLOAD")
    korv::fail("The live view (KORVviz) cannot show the variable 'bedload'; choose depth, wse, velocity, tau or "
               "bedelevation.");
  const char* display = std::getenv("DISPLAY");
  // An empty DISPLAY counts as unset.
  if (display == nullptr || *display == '\0') {
    Korvella::getMessageReporter().report(
        2, "The live view (KORVviz) of the region '" + regionName + "' needs a display; the run goes on without it.");
    return nullptr;
  }
  auto view = std::make_unique<OutputVTK2>(&grid, regionName, KORVtools::toUpperCase(block.gridlines) == "ON",
                                           KORVtools::toUpperCase(block.wse3D) == "ON", movingBed,
                                           block.write_jpeg_image_time);
  if (block.value_range_given) view->setFixedRange(block.value_range[0], block.value_range[1]);
  view->selectVariable(block.variable);
  if (KORVtools::toUpperCase(block.vectors) == "ON") view->setVectorScaling(block.vectors_scaling_factor);
  // One flag drives both calls: in a non-interactive run nobody would be there to lift a pause.
  const bool watched = !Korvella::getSettings().nonInteractive;
  view->setActive(watched);
  view->setPaused(watched);
  return view;
}

}  // namespace KorvPlane
