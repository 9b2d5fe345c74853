// A build without the viewer (no VTK 9): the live view is refused.
#include "KORVplane/output/KPLiveView.h"

#include "KorvException.h"

namespace KorvPlane {

std::unique_ptr<Output2> createLiveView(const KORVparse::IRspecout2d&, Grid&, const std::string& regionName, bool) {
  korv::fail("The live view (KORVviz) of the region '" + regionName + "' is not available in this build.");
}

}  // namespace KorvPlane
