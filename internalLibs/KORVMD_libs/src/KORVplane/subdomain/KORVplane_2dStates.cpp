// What the objects of a plane sub-domain keep from one step to the next beside its cells, nodes
// and edges, written into its results and restart file with every output and taken up by a run
// that continues from it.
#include "KORVcore/Settings.h"
#include "KORVplane/boundaries/KPBoundary.h"
#include "KORVplane/sediment/KPBedDistortion.h"
#include "KORVplane/sediment/KPExternalSourceSed.h"
#include "KORVplane/sediment/KPSedCalc.h"
#include "KORVplane/subdomain/KORVplane_2d.h"
#include "KorvException.h"

#include <set>

namespace KorvPlane {

std::vector<KORVplane_2d::StateHolder> KORVplane_2d::stateHolders() const {
  std::vector<StateHolder> holders;
  std::set<std::string> names;
  // A second object of a name (two structures on one string) takes its place after it.
  const auto unique = [&names](const std::string& name) {
    std::string taken = name;
    for (int n = 2; !names.insert(taken).second; ++n) taken = name + " (" + std::to_string(n) + ")";
    return taken;
  };
  for (const auto& boundary : boundaries_) {
    Boundary* held = boundary.get();
    holders.push_back({unique("boundary " + held->getFirstEdgeStringName()), [held] { return held->keptState(); },
                       [held](const std::vector<double>& state) { held->takeUpState(state); }});
  }
  if (sedCalc_)
    for (std::size_t k = 0; k < sedCalc_->getExternalSources().size(); ++k) {
      ExternalSourceSed* held = sedCalc_->getExternalSources()[k].get();
      holders.push_back({unique("bed-load source " + std::to_string(k + 1)), [held] { return held->keptState(); },
                         [held](const std::vector<double>& state) { held->takeUpState(state); }});
    }
  if (BedDistortion* held = distortion_.get())
    holders.push_back({unique("bed distortion"), [held] { return held->keptState(); },
                       [held](const std::vector<double>& state) { held->takeUpState(state); }});
  return holders;
}

KeptStates KORVplane_2d::keptStates() const {
  KeptStates kept;
  for (const StateHolder& holder : stateHolders()) {
    std::vector<double> state = holder.kept();
    if (!state.empty()) kept[holder.name] = std::move(state);
  }
  return kept;
}

void KORVplane_2d::continueKeptStates() {
  if (continuedStates_.empty()) return;
  try {
    for (const StateHolder& holder : stateHolders()) {
      const auto found = continuedStates_.find(holder.name);
      if (found == continuedStates_.end()) continue;
      try {
        holder.takeUp(found->second);
      } catch (const KorvException& failure) {
        korv::fail("The restart file '" + Korvella::resolvePath(continuedStatesFile_, "") + "' (the state of the " +
                   holder.name + "): " + failure.report());
      }
    }
  } catch (const KorvException& failure) {
    korv::fail("HYDRAULICS > INITIAL \"continue\" of the region '" + getSubDomainName() + "': " + failure.report());
  }
  continuedStates_.clear();
}

}  // namespace KorvPlane
