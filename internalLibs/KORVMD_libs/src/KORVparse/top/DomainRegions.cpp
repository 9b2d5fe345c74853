/*
 * Flattens the block tree of a domain into simple lists that coupling checks can search, and words
 * the error for a region name that is not found. regionsOf lists the regions by kind, interfacesOf
 * walks the tree of one region for named boundaries and sources, and unknownRegionText searches a
 * candidate list chosen by the caller. The region entries point into the block tree without owning
 * it, so they must not outlive it.
 */
#include "KORVparse/top/DomainRegions.h"

#include "KORVparse/grammar/InputParserCommon.h"
#include "KORVparse/tags/InputTag.h"
#include "KORVparse/top/IRdomain.h"

#include "KORVcore/KorvTools.h"

#include <algorithm>

namespace KORVparse {

namespace {

// A template because the four region lists hold different block types; each needs only a
// regionName and a conversion to InputBlock.
template <typename Block>
void append(std::vector<NamedRegion>& regions, const std::vector<Block*>& blocks,
            const char* keyword) {
  for (const Block* block : blocks) regions.push_back({block->regionName, keyword, block});
}

// The raw value of the block's first tag of that name; empty without one.
std::string tagValue(const InputBlock& block, const char* name) {
  for (std::size_t i = 0; i < block.getNumTags(); ++i)
    if (block.getTag(i)->getName() == name) return block.getTag(i)->getRawValue();
  return "";
}

// Walks depth first, so a block comes before its sub-blocks. insideMorphology is handed down: once
// a MORPHOLOGY block is entered, everything below it counts as sediment, however deep.
void collectInterfaces(const InputBlock& block, bool insideMorphology, bool sediment,
                       std::vector<CouplingInterface>& interfaces) {
  const std::string& keyword = block.getName();
  const bool morphology = insideMorphology || keyword == "MORPHOLOGY";
  // The equality picks one side: with sediment true only blocks under MORPHOLOGY pass, with false
  // only those outside it. A block without a name tag adds nothing.
  if ((keyword == "BOUNDARY" || keyword == "EXTERNAL_SOURCE") && morphology == sediment)
    for (std::size_t i = 0; i < block.getNumTags(); ++i)
      if (block.getTag(i)->getName() == "name")
        interfaces.push_back({block.getTag(i)->getRawValue(), tagValue(block, "type")});
  for (std::size_t i = 0; i < block.getNumBlocks(); ++i)
    collectInterfaces(*block.getBlock(i), morphology, sediment, interfaces);
}

}  // namespace

// The order is by kind, then by place in the list of that kind, so it can differ from the order in
// the file.
std::vector<NamedRegion> regionsOf(const IRdomain& domain) {
  std::vector<NamedRegion> regions;
  append(regions, domain.extern_ptrV, "KORV_EXTERN");
  append(regions, domain.cr1d_ptrV, "KORVCHAIN_1D");
  append(regions, domain.cr2d_ptrV, "KORVPLANE_2D");
  append(regions, domain.sub_ptrV, "KORVSUB");
  return regions;
}

std::vector<CouplingInterface> interfacesOf(const InputBlock& region, bool sediment) {
  std::vector<CouplingInterface> interfaces;
  collectInterfaces(region, false, sediment, interfaces);
  return interfaces;
}

std::string unknownRegionText(const std::string& tag, const std::string& value,
                              const std::vector<NamedRegion>& candidates, const std::string& kinds,
                              bool ignoreCase) {
  const auto same = [ignoreCase](const std::string& a, const std::string& b) {
    return ignoreCase ? KORVtools::toUpperCase(a) == KORVtools::toUpperCase(b) : a == b;
  };
  // An empty text means that the name was found, so callers test for emptiness.
  if (std::any_of(candidates.begin(), candidates.end(),
                  [&](const NamedRegion& region) { return same(region.name, value); }))
    return "";
  // The same phrase serves singular and plural: kinds "KORVSUB" gives "KORVSUB region" and later
  // "KORVSUB regions", empty kinds just "region".
  const std::string regions = (kinds.empty() ? "" : kinds + " ") + "region";
  std::string text = "The " + tag + " '" + value + "' names no " + regions + " of the DOMAIN";
  if (ignoreCase) text += " (compared without regard to case)";
  if (candidates.empty()) return text + "; it has none.";
  text += "; its " + regions + "s are: ";
  for (std::size_t i = 0; i < candidates.size(); ++i)
    text += (i ? ", '" : "'") + candidates[i].name + "' (" + candidates[i].keyword + ")";
  return text + ".";
}

}  // namespace KORVparse
