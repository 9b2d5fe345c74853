/*
 * Builds the DOMAIN block and checks what spans several regions. The logical constructor registers
 * the permitted sub-blocks; both constructors then tie the keywords to typed pointers and lists,
 * which validation, restart collection and the lookups by region name read. Validation is staged:
 * the checks across regions run only when the generic validation returns no error. Those checks
 * add to the block's own error list, whose size becomes the result.
 */
#include "KORVparse/top/IRdomain.h"

#include "KORVparse/tags/TagMakers.h"
#include "KORVparse/top/DomainBanner.h"
#include "KorvException.h"

#include <algorithm>
#include <iostream>

namespace KORVparse {

IRdomain::IRdomain(InputBlock* logicalParent) : LinkedBlock("DOMAIN", logicalParent, true, false) {
  defineTags();
  addLogicalBlock(std::make_unique<IRparallel>(this));
  addLogicalBlock(std::make_unique<IRphysprop>(this));
  addLogicalBlock(std::make_unique<IRcalc1d>(this));
  addLogicalBlock(std::make_unique<IRkorvplane>(this));
  addLogicalBlock(std::make_unique<IRkorvSub>(this));
  addLogicalBlock(std::make_unique<IRkorvextern>(this));
  addLogicalBlock(std::make_unique<IRcouplings>(this));
  addLogicalBlock(std::make_unique<IRcontroller>(this));
  linkSubBlocks();
}

// Adds no sub-block definitions, as these belong to the logical master. Tags and links are set up
// anew because they refer to members of this object.
IRdomain::IRdomain(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  defineTags();
  linkSubBlocks();
}

// A new kind of sub-block needs a line here as well as its definition in the logical constructor.
void IRdomain::linkSubBlocks() {
  links_.single("PARALLEL", parallel_ptr, "parallel_ptr");
  links_.single("PHYSICAL_PROPERTIES", pp_ptr, "pp_ptr");
  links_.list("KORVCHAIN_1D", cr1d_ptrV, "cr1d_ptrV");
  links_.list("KORVPLANE_2D", cr2d_ptrV, "cr2d_ptrV");
  links_.list("KORVSUB", sub_ptrV, "sub_ptrV");
  links_.list("KORV_EXTERN", extern_ptrV, "extern_ptrV");
  links_.single("COUPLINGS", couplings_ptr, "couplings_ptr");
  links_.list("CONTROLLER", ctrl_ptrV, "ctrl_ptrV");
}

std::string IRdomain::getShortDescription() const {
  return "The entry to multi-domain simulations: the DOMAIN holds the 1D chain, 2D plane and "
         "subsurface sub-domains with the full features of the former version 2.";
}

std::string IRdomain::getLongDescription() const {
  return "The area name is only the name of the overall area, a river for instance. The regions "
         "inside it, a delta as a 2D region or an upper reach as a 1D region, are defined in the "
         "sub-blocks. The domain connects the computations and regions with each other.";
}

std::string IRdomain::getExample() const {
  return "PROJECT\n{\n   [...]\n}\nDOMAIN\n{\n   multiregion = river\n"
         "   PHYSICAL_PROPERTIES\n   {\n      [...]\n   }\n"
         "   PARALLEL\n   {\n      [...]\n   }\n"
         "   KORVCHAIN_1D\n   {\n      [...]\n   }\n"
         "   KORVPLANE_2D\n   {\n      [...]\n   }\n"
         "   KORVSUB\n   {\n      [...]\n   }\n"
         "   KORV_EXTERN\n   {\n      [...]\n   }\n}\n";
}

int IRdomain::validate() {
  const int errors = InputBlock::validate();
  if (errors != 0) return errors;
  // The typed list must hold as many 1D blocks as the tree itself, since the checks below read
  // only the lists.
  KORV_ASSERT(getNumBlocksNamed("KORVCHAIN_1D") == cr1d_ptrV.size(), "KORVparse/top/IRdomain",
              "this->getNumBlocksNamed(\"KORVCHAIN_1D\") == cr1d_ptrV.size()");
  checkRegionNames();
  // KORV_EXTERN does not count: a domain with nothing but such blocks gets this error.
  if (cr1d_ptrV.empty() && cr2d_ptrV.empty() && sub_ptrV.empty())
    addError("There is no KORVCHAIN_1D, KORVPLANE_2D or KORVSUB block defined.");
  if (const auto warning = noCommonRestartTime(regionRestarts())) addWarning(*warning);
  // The flag is set only when validation gets this far, so a tree that first fails the generic
  // validation can still show its banner on a later call.
  if (!bannerShown_) std::cout << domainBanner(areaName) << std::flush;
  bannerShown_ = true;
  // Warnings do not count: a domain with only the restart warning returns 0.
  return static_cast<int>(getErrors().size());
}

// Walks the four kinds in a fixed order with one shared list of names, so the later block gets the
// error. If the first 1D and the first 2D block are both named "a", the message names KORVPLANE_2D
// block nr. 0, as the number counts from 0 within its kind. Three equal names give two errors.
void IRdomain::checkRegionNames() {
  std::vector<std::string> seen;
  auto visit = [&](const std::string& keyword, const auto& blocks) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const std::string& name = blocks[i]->getTagNamed("region_name", 0)->getRawValue();
      if (std::find(seen.begin(), seen.end(), name) != seen.end())
        addError("Region name '" + name + "' of " + keyword + " block nr. " + std::to_string(i) +
                 " is already used.");
      seen.push_back(name);
    }
  };
  visit("KORVCHAIN_1D", cr1d_ptrV);
  visit("KORVPLANE_2D", cr2d_ptrV);
  visit("KORVSUB", sub_ptrV);
  visit("KORV_EXTERN", extern_ptrV);
}

// Regions lacking an output or time step block are skipped, as both pointers are needed. Only
// intervals above 0 and below 1e31 are kept, so a region with interval 0 cannot cause the restart
// warning. KORV_EXTERN blocks are not considered.
std::vector<RegionRestarts> IRdomain::regionRestarts() const {
  std::vector<RegionRestarts> regions;
  const auto add = [&](const std::string& name, double interval, double end) {
    if (interval > 0.0 && interval < 1e31) regions.push_back({name, interval, end});
  };
  for (const IRcalc1d* chain : cr1d_ptrV)
    if (chain->out_ptr != nullptr && chain->timestep_ptr != nullptr)
      add(chain->regionName, chain->out_ptr->getRestartTimeStep(), chain->timestep_ptr->totalRunTime_);
  for (const IRkorvplane* plane : cr2d_ptrV)
    if (plane->out_ptr != nullptr && plane->timestep_ptr != nullptr)
      add(plane->regionName, plane->out_ptr->restart_time_step_, plane->timestep_ptr->total_run_time_);
  for (const IRkorvSub* soil : sub_ptrV)
    if (soil->out_ptr != nullptr && soil->timestep_ptr != nullptr)
      add(soil->regionName, soil->out_ptr->restart_time_step, soil->timestep_ptr->total_run_time);
  return regions;
}

void IRdomain::addDefaultTags() {
  // Must come before the generic call, which fills the defaults of the subtree and so reaches the
  // new block too.
  if (pp_ptr == nullptr) createBlock("PHYSICAL_PROPERTIES", "", 0);
  InputBlock::addDefaultTags();
}

std::unique_ptr<InputBlock> IRdomain::createActual(InputBlock* actualParent) {
  return makeActual<IRdomain>(actualParent);
}

void IRdomain::defineTags() {
  addLogicalTag(readNotUsed(
      oneWordTag("multiregion", "Name of the whole computation area, including all 1D and 2D regions.",
                 "unnamed_multiregion", "", this, &areaName),
      "the name of the whole area, for the reader of the file: the regions have names of their "
      "own, and a few reserved names only show a banner when the file is checked"));
}

namespace {

// The order of the list decides between equal names; checkRegionNames reports such duplicates as
// errors.
template <typename Block>
Block* firstNamed(const std::vector<Block*>& blocks, const std::string& regionName) {
  const auto it = std::find_if(blocks.begin(), blocks.end(),
                               [&](const Block* block) { return block->regionName == regionName; });
  return it == blocks.end() ? nullptr : *it;
}

}  // namespace

IRcalc1d* IRdomain::findChainBlock(const std::string& regionName) const {
  return firstNamed(cr1d_ptrV, regionName);
}

IRkorvplane* IRdomain::findPlaneBlock(const std::string& regionName) const {
  return firstNamed(cr2d_ptrV, regionName);
}

// Both names must match within the same variable; a region from one and an object from another do
// not count.
bool IRdomain::isControlledObject(const std::string& regionName,
                                  const std::string& objectName) const {
  for (const IRcontroller* controller : ctrl_ptrV)
    for (const IRctrlmanipulatedvar* variable : controller->manipulated)
      if (variable->region == regionName && variable->boundary == objectName) return true;
  return false;
}

}  // namespace KORVparse
