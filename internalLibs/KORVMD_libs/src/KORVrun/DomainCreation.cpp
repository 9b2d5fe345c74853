// Domain: the sub-domains and couplings made from the DOMAIN block, and the checks of the
// coupling layout that run before the time loop.
#include "KORVrun/Domain.h"

#include "KORVcoupling/RegionCoupling.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KorvException.h"
#include "Temporaries.h"

#include <algorithm>
#include <filesystem>

namespace Korvella {

namespace {

void reportError(const std::string& text) { getMessageReporter().report(1, text); }

// The region blocks of the DOMAIN in the order the sub-domains are made.
struct RegionBlocks {
  const char* keyword;
  std::vector<KORVparse::InputBlock*> blocks;
};

// A vector of derived pointers does not convert to a vector of base pointers, so the list is
// rebuilt pointer by pointer; the blocks themselves are not copied.
template <typename Block>
std::vector<KORVparse::InputBlock*> asBlocks(const std::vector<Block*>& list) {
  return std::vector<KORVparse::InputBlock*>(list.begin(), list.end());
}

// The order of this list is the order of creation: external regions first, then 1D, 2D and KORVSUB
// ones. Changing it changes which sub-domains a region finds when it is set up, and their places
// in subDomains_.
std::vector<RegionBlocks> regionBlocksOf(const KORVparse::IRdomain& domain) {
  return {{"KORV_EXTERN", asBlocks(domain.extern_ptrV)},
          {"KORVCHAIN_1D", asBlocks(domain.cr1d_ptrV)},
          {"KORVPLANE_2D", asBlocks(domain.cr2d_ptrV)},
          {"KORVSUB", asBlocks(domain.sub_ptrV)}};
}

// Takes the first region_name tag as written; a block without one gives an empty string, so
// messages can still be built for it.
std::string regionNameOf(const KORVparse::InputBlock& block) {
  return block.getNumTagsNamed("region_name") > 0
             ? block.getTagNamed("region_name", 0)->getRawValue()
             : std::string();
}

// Without a COUPLINGS block the list is empty, so callers can loop over it without a null check of
// their own.
std::vector<KORVparse::IRcoupling*> couplingBlocksOf(const KORVparse::IRdomain& domain) {
  return domain.couplings_ptr ? domain.couplings_ptr->coupling_ptrV
                              : std::vector<KORVparse::IRcoupling*>{};
}

std::vector<KORVparse::IRcouplingLateral*> lateralBlocksOf(const KORVparse::IRdomain& domain) {
  return domain.couplings_ptr ? domain.couplings_ptr->couplingLateral_ptrV
                              : std::vector<KORVparse::IRcouplingLateral*>{};
}

// Separates a type that is known but has no maker, refused in refuseUnavailableKinds, from a
// misspelt one, reported in createCouplings. A new coupling type has to be added here as well as
// registered, or its lack of a maker would be reported as an unknown type.
const std::vector<std::string> couplingTypes = {"sequential", "junction",       "bifurcation",
                                                "riemann",    "confluence_wse", "external"};

}  // namespace

// Compares the input blocks with the registered makers and reports every block that cannot be run,
// not just the first. It reads only the blocks and kinds_, so it needs no sub-domain or coupling
// to exist yet.
void Domain::refuseUnavailableKinds() const {
  const KORVparse::IRdomain& domain = *getDomainBlock();
  for (const RegionBlocks& kind : regionBlocksOf(domain)) {
    const bool needsNetwork = std::string(kind.keyword) == "KORV_EXTERN";
    // An external region needs two makers, one for the region and one for the communicator that
    // connects it; either one missing makes the kind unavailable.
    const bool available =
        kinds_.regions.count(kind.keyword) > 0 && (!needsNetwork || kinds_.communicator);
    if (available) continue;
    for (const KORVparse::InputBlock* block : kind.blocks)
      reportError(std::string(kind.keyword) +
                  " sub-domains are not available in this build: the "
                  "region '" +
                  regionNameOf(*block) + "' cannot be run.");
  }
  const std::vector<KORVparse::IRcoupling*> couplings = couplingBlocksOf(domain);
  for (std::size_t i = 0; i < couplings.size(); ++i) {
    const std::string& type = couplings[i]->type;
    const bool known =
        std::find(couplingTypes.begin(), couplingTypes.end(), type) != couplingTypes.end();
    // The external type has a maker of its own outside the map, so a look-up in kinds_.couplings
    // would not find it.
    const bool available = type == "external" ? static_cast<bool>(kinds_.externalCoupling)
                                              : kinds_.couplings.count(type) > 0;
    if (known && !available)
      reportError("'" + type + "' couplings are not available in this build: COUPLING block nr. " +
                  std::to_string(i + 1) + " cannot be run.");
  }
  const std::size_t laterals = lateralBlocksOf(domain).size();
  // The maker is tested in the loop condition: with one registered the loop ends at once, without
  // one every lateral block is reported.
  for (std::size_t i = 0; i < laterals && !kinds_.lateralCoupling; ++i)
    reportError("Lateral couplings are not available in this build: COUPLING_LATERAL block nr. " +
                std::to_string(i + 1) + " cannot be run.");
}

// Acts only when the input has a 2D region and the settings name a results file, so other runs
// leave a file of that name alone.
void Domain::discardResultsFile() const {
  const KORVparse::IRdomain* domain = getDomainBlock();
  if (domain == nullptr || domain->cr2d_ptrV.empty() || !getSettings().resultsFile) return;
  // Taking an error code keeps remove from throwing; a file that cannot be removed does not stop
  // the run here.
  std::error_code ignored;
  // (A name that is a link stays one: the run makes the file it leads to anew.)
  std::filesystem::remove(korv::namedFile(*getSettings().resultsFile), ignored);
  KORVtools::removeLeftTemporaries(*getSettings().resultsFile);  // of a run killed as it made it
}

// Makes the regions kind by kind in the order of regionBlocksOf. Controllers must have been
// created before, because monitors are attached to each region as soon as it is made.
void Domain::createSubDomains() {
  const KORVparse::IRdomain& domain = *getDomainBlock();
  for (const RegionBlocks& kind : regionBlocksOf(domain)) {
    const auto maker = kinds_.regions.find(kind.keyword);
    for (KORVparse::InputBlock* block : kind.blocks) {
      if (maker == kinds_.regions.end()) continue;  // refused before
      const std::size_t before = subDomains_.size();
      maker->second(*this, *block);
      // The next step takes subDomains_.back() as the region just made. A maker that adopted none
      // would have the monitors attached to the previous region, and one that adopted two would
      // leave the first without monitors.
      KORV_ASSERT(subDomains_.size() == before + 1, "KORVrun/DomainCreation",
                  "The maker of a " + std::string(kind.keyword) +
                      " region must hand exactly one sub-domain to adoptSubDomain.");
      attachControllerMonitors(*subDomains_.back(), kind.keyword);
    }
  }
}

// Needs the finished sub-domain list, which every coupling maker is given. The three checks at the
// end also run without a COUPLINGS block, as implicit regions and unreferenced interfaces can
// occur there too.
void Domain::createCouplings() {
  const KORVparse::IRdomain& domain = *getDomainBlock();
  if (domain.couplings_ptr != nullptr) {
    const std::vector<KORVparse::IRcoupling*> blocks = couplingBlocksOf(domain);
    const std::vector<KORVparse::IRcouplingLateral*> laterals = lateralBlocksOf(domain);
    // A COUPLINGS block without any coupling is accepted for a single 1D or 2D region. Two 1D
    // regions, or one 1D and one 2D region, are an error; external and KORVSUB regions do not
    // count here.
    if (blocks.empty() && laterals.empty()) {
      const std::size_t chains = domain.cr1d_ptrV.size();
      const std::size_t planes = domain.cr2d_ptrV.size();
      if (chains > 1 || planes > 1 || (chains > 0 && planes > 0))
        reportError(
            "Error: more than one Subdomain requires\nthe definition of appropriate "
            "coupling conditions.\nPlease correct the command file and restart the "
            "simulation.");
    } else {
      // Without a parameter block both members keep the values they had, and the time loop works
      // with those.
      if (const KORVparse::IRcouplingparam* parameters = domain.couplings_ptr->coupling_param_ptr) {
        maxTimeLevel_ = parameters->getMaxTimeLevel();
        timeStepReduction_ = parameters->timeStepReduction;
      }
      // Lateral couplings are made first and so stand first in couplings_, which is also the order
      // in which the time loop lets them exchange data.
      for (std::size_t i = 0; i < laterals.size() && kinds_.lateralCoupling; ++i) {
        std::unique_ptr<Coupling> coupling = kinds_.lateralCoupling(*laterals[i], subDomains_);
        // A coupling that failed is not stored: it is destroyed at the end of this pass, and
        // neither the checks below nor the time loop see it.
        if (coupling->hasFailedSetUp()) {
          // A coupling that failed otherwise has reported why itself.
          const std::string created = coupling->getCreatedConnectionsFile();
          if (!created.empty())
            reportError("Please check the created lateral connections in the file '" + created +
                        "' and restart with 'connectons_automatic = no' using the created "
                        "file. Note: Automatic creation of lateral connections may have "
                        "failed.");
        } else {
          // The name is filed under the raw pointer before the move, since coupling is null
          // afterwards. The object keeps its address in couplings_, so the key stays valid.
          couplingNames_[coupling.get()] = "COUPLING_LATERAL block nr. " + std::to_string(i + 1);
          couplings_.push_back(std::move(coupling));
        }
        // A max_time_level above 1 is warned about by the COUPLINGS block's validation.
      }
      for (std::size_t i = 0; i < blocks.size(); ++i) {
        const std::string& type = blocks[i]->type;
        const std::string name = couplingBlockName(*blocks[i]);
        const auto maker = kinds_.couplings.find(type);
        // External couplings go into a list of their own because the time loop exchanges them once
        // per global step, in advanceExternalSides, and not in each sub-step like couplings_.
        if (type == "external" && kinds_.externalCoupling) {
          externalCouplings_.push_back(kinds_.externalCoupling(*blocks[i], subDomains_));
          couplingNames_[externalCouplings_.back().get()] = name;
        } else if (maker != kinds_.couplings.end()) {
          couplings_.push_back(maker->second(*blocks[i], subDomains_));
          couplingNames_[couplings_.back().get()] = name;
        } else if (std::find(couplingTypes.begin(), couplingTypes.end(), type) ==
                   couplingTypes.end()) {
          reportCouplingError(
              *blocks[i],
              "Error in defining the coupling of the subdomains\nThe coupling type '" + type +
                  "' is unknown.\nSupported coupling types are: 'sequential', 'junction', "
                  "'bifurcation', 'lateral', 'confluence_wse', 'rieman', 'external'.\nPlease "
                  "correct the command file and restart the simulation.");
        }
      }
    }
  }
  checkCouplingInterfaces();
  checkImplicitSubDomains();
  checkCouplingDirections();
}

// Looks for interfaces that a sub-domain declares but no coupling uses, which points to a misspelt
// name or a forgotten coupling. Each such interface is reported by name.
void Domain::checkCouplingInterfaces() const {
  const std::string failed = "Something went wrong during the initialization of the couplings.";
  auto unreferenced = [](const std::string& name) {
    reportError("Unreferenced coupling interface found: '" + name +
                "'.\nPlease correct the input data and restart the program.");
  };
  const bool anyCoupling = !couplings_.empty() || !externalCouplings_.empty();
  for (const auto& subDomain : subDomains_) {
    for (const auto& entry : subDomain->getCouplingInterfacesHydr()) {
      // With no coupling at all, hydraulic interfaces are not held against the input.
      if (!anyCoupling) continue;
      bool referenced = false;
      for (const auto& coupling : couplings_) {
        const CouplingEntity* entity = coupling->getHydraulicEntity();
        // The missing entity is reported, yet the loop goes on, so the null test on the next line
        // is still needed.
        if (entity == nullptr) reportError(failed + " No hydraulic coupling found.");
        referenced = referenced || (entity != nullptr && entity->usesInterface(entry.first));
      }
      for (const auto& coupling : externalCouplings_) {
        const CouplingEntity* entity = coupling->getHydraulicEntity();
        if (entity == nullptr) reportError(failed);
        referenced = referenced || (entity != nullptr && entity->usesInterface(entry.first));
      }
      if (!referenced) unreferenced(entry.first);
    }
    for (const auto& entry : subDomain->getCouplingInterfacesSed()) {
      const bool referenced =
          std::any_of(couplings_.begin(), couplings_.end(), [&](const auto& coupling) {
            // Bed load and suspended load share the sediment interfaces, so use by either one is
            // enough.
            for (const CouplingEntity* entity :
                 {coupling->getBedloadEntity(), coupling->getSuspendedLoadEntity()})
              if (entity != nullptr && entity->usesInterface(entry.first)) return true;
            return false;
          });
      if (!referenced) unreferenced(entry.first);
    }
  }
}

// An implicit region is accepted only when it runs alone; with two or more sub-domains each
// implicit one is reported.
void Domain::checkImplicitSubDomains() const {
  if (subDomains_.size() < 2) return;
  for (const auto& subDomain : subDomains_)
    if (subDomain->isImplicit())
      reportError("The subdomain '" + subDomain->getSubDomainName() +
                  "' performs an implicit computation.\nBut an implicit coupling is not supported "
                  "at the moment.\nThe program cannot continue.");
}

// Looks for pairs that feed each other: for a sequential coupling from A to B it searches the
// couplings of B for a sequential one that has A among its downstream sub-domains. Only such
// direct pairs are found, not a ring through a third sub-domain.
void Domain::checkCouplingDirections() const {
  const std::string shortCircuit =
      "a coupled subdomain is simultaneously upstream AND downstream subdomain of another "
      "subdomain ('short-circuit'). This only possible for two-way-coupled subdomains!";
  for (const auto& upstream : subDomains_) {
    for (const Coupling* forward : upstream->getCouplings()) {
      // A sub-domain also lists couplings in which it is the receiver; only those that it feeds
      // itself start a search.
      if (!forward->isSequential() || forward->getUpstreamSubDomain() != upstream.get()) continue;
      for (SubDomain* downstream : forward->getDownstreamSubDomains()) {
        for (Coupling* backward : downstream->getCouplings()) {
          const std::vector<SubDomain*> targets = backward->getDownstreamSubDomains();
          if (!backward->isSequential() ||
              std::find(targets.begin(), targets.end(), upstream.get()) == targets.end())
            continue;
          if (!backward->isTwoWay()) reportError("Error: " + shortCircuit);
          getMessageReporter().report(
              2, "Attention: " + shortCircuit + " Some checks will not be possible!");
          // With the order check active in both directions each side could wait for the other, and
          // the time loop would stop because no sub-domain may advance.
          if (backward->isTwoWay()) backward->switchOffCheck();
        }
      }
    }
  }
}

// Answers from the input blocks and not from the couplings made, so it can be asked before
// createCouplings has run. Case does not matter: 'Inflow' matches 'INFLOW'. Without a DOMAIN block
// the answer is false.
bool Domain::isCouplingInterface(const std::string& name) const {
  const KORVparse::IRdomain* domain = getDomainBlock();
  if (domain == nullptr) return false;
  const std::string wanted = KORVtools::toUpperCase(name);
  for (const KORVparse::IRcoupling* coupling : couplingBlocksOf(*domain))
    for (const KORVparse::IRcouplingsub* quantity :
         {coupling->couplinghyd_ptr, coupling->couplingbed_ptr, coupling->couplingsusp_ptr}) {
      // A coupling need not have all three quantities; those left out of the input are null.
      if (quantity == nullptr) continue;
      for (const std::string* interface : quantity->sequentialInterfaces())
        if (KORVtools::toUpperCase(*interface) == wanted) return true;
    }
  return false;
}

}  // namespace Korvella
