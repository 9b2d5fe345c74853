// The tags of a topography restart's CROSS_SECTION block that count slices or nodes or give
// ranges by position, fitted to the nodes the restart writes (KCInputTopo.h, fitSliceTags).
#include "KORVchain/grid/KCInputTopo.h"

#include "KORVparse/chain/IRGeo1DCSSoilDef.h"
#include "KORVparse/tags/InputTag.h"
#include "KorvException.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <sstream>

namespace KorvChain {

using KORVparse::IRGeo1DCrossSection;

namespace {

// A slice between two neighbouring nodes of the written section.
struct WrittenSlice {
  int origin = -1;  // the slice of the block read at start-up (from 0); -1 for a step the model made
  bool active = true;
  bool mainChannel = true;
  bool bottom = true;
  bool flowing = true;
  bool step = false;  // a soil step: no soil's
};

// The runs of consecutive slices that satisfy in: (first, last), from 0.
template <typename Test>
std::vector<std::pair<std::size_t, std::size_t>> runsOf(std::size_t count, Test in) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t w = 0; w < count; ++w) {
    if (!in(w)) continue;
    const std::size_t first = w;
    while (w + 1 < count && in(w + 1)) ++w;
    runs.emplace_back(first, w);
  }
  return runs;
}

// "(first,last)", counted from 1.
std::string pairOf(std::size_t first, std::size_t last) {
  return "(" + std::to_string(first + 1) + "," + std::to_string(last + 1) + ")";
}

std::string listOf(const std::vector<std::string>& items) {
  std::string text = "(";
  for (std::size_t k = 0; k < items.size(); ++k) text += (k > 0 ? "," : "") + items[k];
  return text + ")";
}

std::string exactly(double value) {
  std::ostringstream text;
  text.precision(std::numeric_limits<double>::max_digits10);
  text << value;
  return text.str();
}

void removeTags(KORVparse::InputBlock& block, const std::vector<std::string>& names) {
  for (const std::string& name : names)
    while (block.getNumTagsNamed(name) > 0) block.deleteTag(block.getTagNamed(name, 0));
}

// A range of one pair (by position or by slices) as the slices it holds: none when every slice
// holds it, as without the tag; the tags as they stand where no slice does (no pair says so).
// The slices form one run in every section the reader builds (a step takes the flags of the
// slice after it); should they not, the pair spans them.
void fitPair(KORVparse::InputBlock& block, const std::string& byPosition, const std::string& bySlices,
             const std::vector<WrittenSlice>& slices, bool WrittenSlice::*flag) {
  const auto runs = runsOf(slices.size(), [&](std::size_t w) { return slices[w].*flag; });
  if (runs.empty()) return;
  removeTags(block, {byPosition, bySlices});
  const std::size_t first = runs.front().first;
  const std::size_t last = runs.back().second;
  if (first > 0 || last + 1 < slices.size()) block.createTag(bySlices)->setValue(pairOf(first, last));
}

}  // namespace

void InputTopoKRG::fitSliceTags(const CrossSection& section, const IRGeo1DCrossSection& from,
                                IRGeo1DCrossSection& to) const {
  // The written nodes: those of the block, and before the node of each step the model made the
  // copy that ends the soil on its left.
  auto& cross = const_cast<CrossSection&>(section);
  std::map<const Korvella::Node*, const CrossSectionSlice*> sliceFrom;
  for (std::size_t k = 0; k < cross.getNumSlices(); ++k)
    sliceFrom[cross.getSlice(k).leftPoint_] = &cross.getSlice(k);
  const std::size_t numNodes = cross.getNumNodes();
  std::vector<int> nodeOrigin(numNodes, -1);
  int next = 0;
  for (std::size_t w = 0; w < numNodes; ++w) {
    const auto slice = sliceFrom.find(&cross.getNode(w));
    if (slice == sliceFrom.end() || slice->second->index_ != -1) nodeOrigin[w] = next++;
  }
  KORV_ASSERT(next == from.getNumNodes(), "KORVchain/grid/KCInputTopoKRGRestart",
              "the section holds the nodes of its block");

  std::vector<WrittenSlice> slices(numNodes > 0 ? numNodes - 1 : 0);
  for (std::size_t w = 0; w < slices.size(); ++w) {
    WrittenSlice& written = slices[w];
    const auto slice = sliceFrom.find(&cross.getNode(w));
    if (slice != sliceFrom.end()) {
      const CrossSectionSlice& model = *slice->second;
      written.origin = model.index_;
      written.mainChannel = model.isMainChannel_;
      written.bottom = model.bottom_;
      written.flowing = model.flownThrough_;
    } else {  // beyond the active part: the model holds no slice there
      written.origin = nodeOrigin[w];
      written.active = false;
      written.mainChannel = from.isSliceMainChannel(written.origin);
      written.bottom = from.isSliceBottom(written.origin);
      written.flowing = from.isSliceFlowing(written.origin);
    }
    written.step = written.origin < 0 || from.isSoilStep(written.origin);
  }

  fitPair(to, "active_range", "active_slice_indexes", slices, &WrittenSlice::active);
  fitPair(to, "main_channel_range", "main_channel_slice_indexes", slices,
          &WrittenSlice::mainChannel);
  fitPair(to, "bottom_range", "bottom_slice_indexes", slices, &WrittenSlice::bottom);
  fitPair(to, "water_flow_range", "water_flow_slice_indexes", slices, &WrittenSlice::flowing);

  // Friction: the coefficient of every slice that a range covers; a step the model made has the
  // command file's default friction, which a default_friction of the block would replace.
  std::vector<std::optional<double>> friction(slices.size());
  const bool ownDefault = from.getNumTagsNamed("default_friction") > 0;
  for (std::size_t w = 0; w < slices.size(); ++w) {
    const int origin = slices[w].origin;
    if (origin < 0) {
      if (ownDefault) friction[w] = defaultFriction();
      continue;
    }
    std::optional<std::size_t> range;
    for (std::size_t k = 0; !range && k < from.friction_ranges.size(); ++k)
      if (from.isSliceInRange(origin, from.friction_ranges[k], {})) range = k;
    for (std::size_t k = 0; !range && k < from.friction_slice_indexes.size(); ++k)
      if (from.isSliceInRange(origin, {}, from.friction_slice_indexes[k])) range = k;
    if (range)
      friction[w] = *range < from.friction_coefficients.size() ? from.friction_coefficients[*range]
                                                                : defaultFriction();
  }
  removeTags(to, {"friction_ranges", "friction_slice_indexes", "friction_coefficients"});
  std::vector<std::string> ranges;
  std::vector<std::string> coefficients;
  for (std::size_t w = 0; w < slices.size(); ++w) {
    if (!friction[w]) continue;
    const std::size_t first = w;
    while (w + 1 < slices.size() && friction[w + 1] == friction[first]) ++w;
    ranges.push_back(pairOf(first, w));
    coefficients.push_back(exactly(*friction[first]));
  }
  if (!ranges.empty()) {
    to.createTag("friction_slice_indexes")->setValue(listOf(ranges));
    to.createTag("friction_coefficients")->setValue(listOf(coefficients));
  }

  // Soils: each SOIL_DEF as the runs of its slices, in the order of the block; the steps.
  while (to.getNumBlocks() > 0) to.deleteBlock(to.getBlock(to.getNumBlocks() - 1));
  for (const KORVparse::IRGeo1DCSSoilDef* definition : from.soil_defs) {
    const auto in = [&](std::size_t w) {
      const WrittenSlice& slice = slices[w];
      return slice.active && !slice.step &&
             from.isSliceInRange(slice.origin, definition->range_, definition->sliceIndexes_);
    };
    for (const auto& [first, last] : runsOf(slices.size(), in)) {
      KORVparse::InputBlock& soil =
          *to.createBlock("SOIL_DEF", definition->getSourceFile(), definition->getSourceLine());
      soil.createTag("index")->setValue(std::to_string(definition->index_));
      soil.createTag("slice_indexes")->setValue(pairOf(first, last));
    }
  }
  removeTags(to, {"soil_steps"});
  std::vector<std::string> steps;
  for (std::size_t w = 0; w < slices.size(); ++w)
    if (slices[w].step) steps.push_back(std::to_string(w + 1));
  if (!steps.empty()) to.createTag("soil_steps")->setValue(listOf(steps));

  // Fix points name nodes of the block.
  if (to.getNumTagsNamed("interpolation_fixpoints") > 0) {
    std::vector<std::string> fixpoints;
    for (const int node : from.interpolation_fixpoints) {
      const auto at = std::find(nodeOrigin.begin(), nodeOrigin.end(), node - 1);
      if (at != nodeOrigin.end()) fixpoints.push_back(std::to_string(at - nodeOrigin.begin() + 1));
    }
    removeTags(to, {"interpolation_fixpoints"});
    to.createTag("interpolation_fixpoints")->setValue(listOf(fixpoints));
  }
}

}  // namespace KorvChain
