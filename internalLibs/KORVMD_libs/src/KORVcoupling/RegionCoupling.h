// What the couplings of a COUPLING block share: the block's name in messages, the regions it
// names, and (RegionCoupling) the parent of the kinds that join regions the Domain steps
// itself: sequential, junction, bifurcation, Riemann and confluence.
//
// RegionCoupling holds the block and the regions found under the kind's region keys, in key
// order; it takes the largest time level of its regions as the coupling level and gives the
// kinds their two advance rules: the one-way rule (a region downstream waits until its upstream
// region has reached the target time) and the mutual rule (a region may advance only when its
// partners may, asked within the same question). Every input fault is an error (level 1)
// that starts with the block's name.
#pragma once

#include "KORVcoupling/Coupling.h"
#include "KORVcoupling/SubDomain.h"

#include "KORVcore/GrainMixture.h"
#include "KORVparse/couplings/IRcoupling.h"

#include <memory>

#include <string>
#include <vector>

namespace Korvella {

// "COUPLING block nr. <n> (<type>)", n counting the COUPLING blocks of the COUPLINGS block
// from 1; the Domain names the block alike.
std::string couplingBlockName(const KORVparse::IRcoupling& block);

// How most of the kinds' messages about a missing region or interface end ("." or "!" follows).
constexpr char checkTheCoupling[] =
    "\nPlease check the definition of the coupling.\nProgram can not continue";

// An error (level 1): the block's name, ": " and the text.
void reportCouplingError(const KORVparse::IRcoupling& block, const std::string& text);

// The sub-domains of those names, one per name and in its order (none where no sub-domain has
// the name). Every sub-domain of the list is compared with the names in order and goes to the
// first it equals; a later sub-domain of that name replaces an earlier one. ignoreCase compares
// the names upper-cased.
std::vector<SubDomain*> findNamedSubDomains(const SubDomainList& subDomains,
                                            const std::vector<std::string>& names,
                                            bool ignoreCase = false);

// The names of the sub-domains, each in single quotes, in list order ("none" without any).
std::string regionNames(const SubDomainList& subDomains);

// The grain classes of a region; none without sediment or without the region.
const std::vector<GrainClass>& grainClassesOf(const SubDomain* region);
// A fraction list of the region's grain classes, all 0.
GrainMixture noFractionsOf(const SubDomain* region);

class RegionCoupling : public Coupling {
public:
  // The largest time level of the regions found.
  void updateTimeLevel() override;

  const KORVparse::IRcoupling& getBlock() const { return block_; }
  // The region of the index-th key; none when it was not found.
  SubDomain* getRegion(std::size_t index) const { return regions_.at(index); }
  void reportError(const std::string& text) const { reportCouplingError(block_, text); }

protected:
  // Finds the regions named by the values of the kind's region keys, in key order.
  RegionCoupling(const KORVparse::IRcoupling& block, const SubDomainList& subDomains,
                 const std::vector<std::string>& regionNames);

  // Appends the coupling to the coupling list of every region found, in key order.
  void attachToRegions();
  // The two-way and print-series flags of the block, and one entity per quantity block it has:
  // Hydraulic for HYDRAULICS, Sediment for BEDLOAD and for SUSPENSION.
  template <typename Hydraulic, typename Sediment, typename Kind>
  void createEntities(const Kind& kind);
  // The one-way rule for the region below upstream: upstream has reached time + dt within the
  // tolerance or passed it, or it is at its end (past its end only, with pastEndOnly).
  static bool hasReached(const SubDomain* upstream, double time, double dt, double tolerance,
                         bool pastEndOnly);

private:
  const KORVparse::IRcoupling& block_;
  std::vector<SubDomain*> regions_;
};

template <typename Hydraulic, typename Sediment, typename Kind>
void RegionCoupling::createEntities(const Kind& kind) {
  twoWayCoupling_ = block_.twoWayCoupling;
  printSeries_ = block_.printSeries;
  if (block_.couplinghyd_ptr != nullptr)
    hydraulicEntity_ = std::make_unique<Hydraulic>(kind, *block_.couplinghyd_ptr);
  if (block_.couplingbed_ptr != nullptr)
    bedloadEntity_ = std::make_unique<Sediment>(kind, *block_.couplingbed_ptr);
  if (block_.couplingsusp_ptr != nullptr)
    suspendedLoadEntity_ = std::make_unique<Sediment>(kind, *block_.couplingsusp_ptr);
}

}  // namespace Korvella
