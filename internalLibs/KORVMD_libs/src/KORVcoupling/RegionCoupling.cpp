/*
 * Resolves the region names of a coupling block to sub-domains and gives the coupling kinds their
 * shared services: messages that name the block, the coupling level and the one-way advance rule.
 * The regions are looked up once, on construction, and kept as unowned pointers in key order. A
 * name that matched nothing stays as a null entry, which is why the functions here test each
 * region before using it.
 */
#include "KORVcoupling/RegionCoupling.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVparse/couplings/IRcouplings.h"

#include <algorithm>
#include <cmath>

namespace Korvella {

std::string couplingBlockName(const KORVparse::IRcoupling& block) {
  std::string number = "?";
  if (const auto* couplings = dynamic_cast<const KORVparse::IRcouplings*>(block.getActualParent())) {
    // The number is the position in the parent's list, found by address, so two blocks with equal
    // contents still get different numbers. A block without such a parent, or not in its list, is
    // shown as "?".
    const auto& blocks = couplings->coupling_ptrV;
    const auto found = std::find(blocks.begin(), blocks.end(), &block);
    if (found != blocks.end()) number = std::to_string(found - blocks.begin() + 1);
  }
  return "COUPLING block nr. " + number + " (" + block.type + ")";
}

void reportCouplingError(const KORVparse::IRcoupling& block, const std::string& text) {
  getMessageReporter().report(1, couplingBlockName(block) + ": " + text);
}

std::vector<SubDomain*> findNamedSubDomains(const SubDomainList& subDomains,
                                            const std::vector<std::string>& names,
                                            bool ignoreCase) {
  const auto comparable = [ignoreCase](const std::string& name) {
    return ignoreCase ? KORVtools::toUpperCase(name) : name;
  };
  // Results keep the positions of the names, so a caller can tell by the index which key found
  // nothing. With names {"A", "A"} a sub-domain A fills index 0 and index 1 stays null.
  std::vector<SubDomain*> found(names.size(), nullptr);
  for (const auto& subDomain : subDomains) {
    const std::string name = comparable(subDomain->getSubDomainName());
    for (std::size_t k = 0; k < names.size(); ++k) {
      if (name != comparable(names[k])) continue;
      found[k] = subDomain.get();
      break;
    }
  }
  return found;
}

std::string regionNames(const SubDomainList& subDomains) {
  std::string names;
  for (const auto& subDomain : subDomains)
    names += (names.empty() ? "'" : ", '") + subDomain->getSubDomainName() + "'";
  return names.empty() ? "none" : names;
}

const std::vector<GrainClass>& grainClassesOf(const SubDomain* region) {
  // One static empty list stands in for a missing region or missing classes, so the returned
  // reference stays valid for every caller.
  static const std::vector<GrainClass> none;
  const std::vector<GrainClass>* classes = region != nullptr ? region->getGrainClasses() : nullptr;
  return classes != nullptr ? *classes : none;
}

GrainMixture noFractionsOf(const SubDomain* region) {
  return GrainMixture(nullptr, std::vector<double>(grainClassesOf(region).size(), 0.0));
}

RegionCoupling::RegionCoupling(const KORVparse::IRcoupling& block, const SubDomainList& subDomains,
                               const std::vector<std::string>& regionNames)
    : block_(block), regions_(findNamedSubDomains(subDomains, regionNames)) {}

void RegionCoupling::updateTimeLevel() {
  // Stays -1 when no region was found.
  int level = -1;
  for (const SubDomain* region : regions_)
    if (region != nullptr) level = std::max(level, region->getTimeLevel());
  timeLevel_ = level;
}

void RegionCoupling::attachToRegions() {
  for (SubDomain* region : regions_)
    if (region != nullptr) region->attachCoupling(this);
}

// A missing upstream region never holds the caller back. Otherwise time 10, dt 0.5 and tolerance
// 0.001 let it go once upstream is at 10.4995, which covers rounding in summed steps. The end test
// is needed because an upstream region that has finished would never reach a later target, and the
// region below would wait for ever; with pastEndOnly, standing exactly at the end is not enough.
bool RegionCoupling::hasReached(const SubDomain* upstream, double time, double dt,
                                double tolerance, bool pastEndOnly) {
  if (upstream == nullptr) return true;
  const double reached = upstream->getCurrentRunTime();
  const double target = time + dt;
  const double end = upstream->getEndTime();
  return std::fabs(reached - target) < tolerance || reached - target >= 0.0 ||
         (pastEndOnly ? reached > end : reached >= end);
}

}  // namespace Korvella
