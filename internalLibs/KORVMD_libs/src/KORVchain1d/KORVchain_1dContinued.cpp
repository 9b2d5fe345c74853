// A river chain that continues its bed from an earlier run checks its restarts with the times
// its readers took (KCContinuedBed.h).
#include "KORVchain1d/KORVchain_1d.h"

#include "KORVchain/outputs/KCContinuedBed.h"
#include "KORVcore/Settings.h"
#include "KORVparse/chain/IRbedic1d.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRmorph1d.h"

#include <optional>

namespace KorvChain {

void KORVchain_1d::checkContinuedBed(const KORVparse::IRcalc1d& input) {
  const KORVparse::IRbedic1d& initial = *input.morph_ptr->initial_ptr;
  if (initial.type != "continue") return;
  const auto& topography = static_cast<const InputTopoKRG&>(*inputTopo_);
  std::optional<RestartStamp> hydraulic;
  if (const auto* file = dynamic_cast<const InitialFile*>(initialConditions_.get()))
    hydraulic = RestartStamp{"hydraulic restart", file->getPath(), file->getFileTime()};
  KorvChain::checkContinuedBed(
      getSubDomainName(),
      {"sediment restart", Korvella::resolvePath(initial.file, ""), sedInput_->getRestartTime()},
      {"topography restart", topography.getGeometryFileName(), topography.getTopographyTime()},
      hydraulic);
}

}  // namespace KorvChain
