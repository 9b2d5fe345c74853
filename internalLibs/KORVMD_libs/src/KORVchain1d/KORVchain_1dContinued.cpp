// A river chain that continues from an earlier run checks its restarts with the times and the
// geometry digests its readers took (KCContinuedBed.h).
#include "KORVchain1d/KORVchain_1d.h"

#include "KORVchain/outputs/KCContinuedBed.h"
#include "KORVcore/Settings.h"
#include "KORVparse/chain/IRbedic1d.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRmorph1d.h"

#include <optional>

namespace KorvChain {

// Works only for a bed of type "continue" and needs the MORPHOLOGY block, the topography and the
// sediment input to exist already, as it reads their times and digests. The cast to InputTopoKRG
// is unchecked, so the topography must be of that class.
void KORVchain_1d::checkContinuedBed(const KORVparse::IRcalc1d& input) {
  const KORVparse::IRbedic1d& initial = *input.morph_ptr->initial_ptr;
  if (initial.type != "continue") return;
  const auto& topography = static_cast<const InputTopoKRG&>(*inputTopo_);
  std::optional<RestartStamp> hydraulic;
  // The stamp stays empty when the water does not start from a file; the comparison then has no
  // hydraulic time to go by.
  if (const auto* file = dynamic_cast<const InitialFile*>(initialConditions_.get()))
    hydraulic = RestartStamp{"hydraulic restart", file->getPath(), file->getFileTime()};
  const std::string sediment = Korvella::resolvePath(initial.file, "");
  KorvChain::checkContinuedBed(getSubDomainName(), {"sediment restart", sediment, sedInput_->getRestartTime()},
                               {"topography restart", topography.getGeometryFileName(), topography.getTopographyTime()},
                               hydraulic);
  checkRestartGeometry("sediment restart", sediment, sedInput_->getRestartDigest());
}

void KORVchain_1d::checkRestartGeometry(const std::string& kind, const std::string& file,
                                        const std::optional<std::string>& digest,
                                        const std::optional<std::string>& readDigest) const {
  // Without a digest of the chain's own sections there is nothing to compare with, so the restart
  // passes without a message.
  if (!geometryDigest_) return;
  KorvChain::checkRestartGeometry(getSubDomainName(), {inputTopo_->getGeometryFileName(), *geometryDigest_},
                                  {kind, file, std::nullopt, digest, readDigest});
}

}  // namespace KorvChain
