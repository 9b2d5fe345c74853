// A build without the viewer (no VTK 9): the live view is refused.
#include "KORVchain1d/KCLiveView.h"

#include "KORVcore/MessageReporter.h"

namespace KorvChain {

std::unique_ptr<Output> createLiveView(const KORVparse::IRspecout1d&,
                                       const std::string& regionName, bool, Grid&, TimeStep&,
                                       double) {
  Korvella::getMessageReporter().report(1, "The live view (KORVviz) of the region '" +
                                               regionName + "' is not available in this build.");
  return nullptr;
}

}  // namespace KorvChain
