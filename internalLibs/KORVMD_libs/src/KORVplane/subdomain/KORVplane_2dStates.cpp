// What the objects of a plane sub-domain keep from one step to the next beside its cells, nodes
// and edges, written into its results and restart file with every output and taken up by a run
// that continues from it.
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVplane/boundaries/KPBoundary.h"
#include "KORVplane/output/KPBalanceValuesIntegration.h"
#include "KORVplane/output/KPPlaneOutputs.h"
#include "KORVplane/sediment/KPBedDistortion.h"
#include "KORVplane/sediment/KPExternalSourceSed.h"
#include "KORVplane/sediment/KPSedCalc.h"
#include "KORVplane/sediment/KPSedimentBoundary.h"
#include "KORVplane/subdomain/KORVplane_2d.h"
#include "KORVplane/subdomain/KPStrongCoupling.h"
#include "KorvException.h"

#include <set>

namespace KorvPlane {

// Lists the sub-domain's objects in a fixed order, each as a name with one closure that reads its
// values and one that hands them back. The closures hold plain pointers, so a list may only be
// used while those objects exist. The name is the key under which a state is later looked up:
// rename a holder and a file written before no longer matches it.
std::vector<KORVplane_2d::StateHolder> KORVplane_2d::objectStateHolders() const {
  std::vector<StateHolder> holders;
  std::set<std::string> names;
  // A second object of a name (two structures on one string) takes its place after it.
  const auto unique = [&names](const std::string& name) {
    std::string taken = name;
    // The insert both tests and reserves a name. Three boundaries on the string "weir" become
    // "boundary weir", "boundary weir (2)" and "boundary weir (3)". The suffix follows the order
    // in boundaries_, so a run that lists them in another order would hand each the other's state.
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
      // Sources are told apart only by their position, counted from 1, so inserting one ahead of
      // others shifts the states of those behind it.
      ExternalSourceSed* held = sedCalc_->getExternalSources()[k].get();
      holders.push_back({unique("bed-load source " + std::to_string(k + 1)), [held] { return held->keptState(); },
                         [held](const std::vector<double>& state) { held->takeUpState(state); }});
    }
  if (BedDistortion* held = distortion_.get())
    holders.push_back({unique("bed distortion"), [held] { return held->keptState(); },
                       [held](const std::vector<double>& state) { held->takeUpState(state); }});
  if (sedCalc_) {
    for (const auto& boundary : sedCalc_->getBoundaries()) {
      SedimentBoundary* held = boundary.get();
      holders.push_back({unique("bed-load boundary " + held->getEdgeStringName()), [held] { return held->keptBalance(); },
                         [held](const std::vector<double>& state) { held->takeUpBalance(state); }});
    }
    BalanceValuesIntegration* held = &sedCalc_->getBalanceIntegration();
    holders.push_back({unique("sediment balance"), [held] { return held->keptState(); },
                       [held](const std::vector<double>& state) { held->takeUpState(state); }});
  }
  return holders;
}

// The coupling's name needs no pass through unique: every name from objectStateHolders starts with
// another word, so it cannot collide.
std::vector<KORVplane_2d::StateHolder> KORVplane_2d::stateHolders() const {
  std::vector<StateHolder> holders = objectStateHolders();
  if (StrongCoupling* held = strongCoupling_.get())
    holders.push_back({"strong coupling", [held] { return held->keptState(); },
                       [held](const std::vector<double>& state) { held->takeUpState(state); }});
  return holders;
}

std::vector<KORVplane_2d::StateHolder> KORVplane_2d::outputStateHolders() const {
  std::vector<StateHolder> holders;
  if (!outputs_) return holders;
  // The names are used as they come, without a suffix for duplicates. They share one map with
  // those of stateHolders, where an equal name would overwrite the earlier entry.
  for (const auto& [name, output] : outputs_->keptOutputs()) {
    Output2* held = output;
    // Before the first step an output keeps nothing: a run continued from the start state
    // writes its records as a new run.
    // One whose block differs from the run it continues starts anew: it is an output, not the model.
    holders.push_back({name, [this, held] { return outputTime().firstStepTaken ? held->keptState() : std::vector<double>{}; },
                       [this, held, name = name](const std::vector<double>& state) {
                         // A state that does not fit is only reported here and the run goes on,
                         // while a KorvException from any holder ends in the failure built by
                         // continueKeptStates.
                         if (held->takeUpState(state)) return;
                         Korvella::getMessageReporter().report(
                             2, "The restart file '" + Korvella::resolvePath(continuedStatesFile_, "") + "' keeps a state of the " +
                                    name + " of the region '" + getSubDomainName() +
                                    "' that does not fit it (its block differs from the run it continues, or an older version "
                                    "wrote it): it starts anew, its first record at the start and its sums from there.");
                       }});
  }
  return holders;
}

KeptStates KORVplane_2d::keptStates() const {
  KeptStates kept;
  for (const auto& holders : {stateHolders(), outputStateHolders()})
    for (const StateHolder& holder : holders) {
      std::vector<double> state = holder.kept();
      // An empty state is left out altogether, so a continued run finds no entry for it and leaves
      // the object as it was set up.
      if (!state.empty()) kept[holder.name] = std::move(state);
    }
  return kept;
}

// Goes by the holders, not by the stored entries: an entry without a holder is passed over
// silently, and a holder without an entry keeps its initial state. Does nothing in a run that
// continues from no states.
void KORVplane_2d::continueKeptStates(const std::vector<StateHolder>& holders) {
  if (continuedStates_.empty()) return;
  try {
    for (const StateHolder& holder : holders) {
      const auto found = continuedStates_.find(holder.name);
      if (found == continuedStates_.end()) continue;
      // The inner catch adds the file and the holder's name to the message, and the outer one then
      // puts the region and the input block in front of it.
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
}

}  // namespace KorvPlane
