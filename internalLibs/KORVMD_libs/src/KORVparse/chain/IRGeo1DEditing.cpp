// The editing tools of the grid editor on the KRG blocks: they write their results as tag text
// through the tree's tag operations, so that validation, the views and the saved file see them.
#include "KORVparse/chain/IRGeo1DCrossSection.h"
#include "KORVparse/chain/IRGeo1DInputRoot.h"
#include "KORVparse/grammar/InputParseError.h"
#include "KORVparse/grammar/ListParser.h"

#include "KORVcore/KorvVector.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>

namespace KORVparse {

namespace {

// The first tag of that name, created when there is none, gets the value.
void writeTag(InputBlock& block, const std::string& name, const std::string& value) {
  // Only the first occurrence is written; further tags of the same name keep their values.
  InputTag* tag =
      block.getNumTagsNamed(name) > 0 ? block.getTagNamed(name, 0) : block.createTag(name);
  tag->setValue(value);
}

// Gives "(1,4,6)" for 1, 4, 6 and "()" for an empty list, so callers test for empty before writing
// a tag.
std::string numberList(const std::vector<int>& values) {
  std::string text = "(";
  for (std::size_t i = 0; i < values.size(); ++i)
    text += (i == 0 ? "" : ",") + std::to_string(values[i]);
  return text + ")";
}

}  // namespace

// Fills the members only and creates no tags, so hasGlobalCoords still reports false afterwards
// and a later call computes the placement again. A section at distance 3.5 with nodes from 0 to 40
// and a first elevation of 12 gets (3.5, -20, 12), which centres it on y = 0.
void IRGeo1DInputRoot::setDefaultPlacement() {
  for (IRGeo1DCrossSection* section : cross_sections) {
    if (section->getNumTagsNamed("left_point_global_coords") == 0 &&
        !section->node_coords.empty()) {
      const auto& nodes = section->node_coords;
      section->left_point_global_coords = {section->distance_coord,
                                           -0.5 * (nodes.back()[0] - nodes.front()[0]),
                                           nodes.front()[1]};
    }
    if (section->getNumTagsNamed("orientation_angle") == 0) section->orientation_angle = 0.0;
  }
}

// The order must be strictly ascending: two equal distances give false, even right after
// sortCrossSectionsByDistance. No section or a single one counts as ordered.
bool IRGeo1DInputRoot::isOrderedByDistance() const {
  for (std::size_t k = 1; k < cross_sections.size(); ++k)
    if (!(cross_sections[k]->distance_coord > cross_sections[k - 1]->distance_coord))
      return false;
  return true;
}

// Asks for the written tags, not the member values, and needs both on each section. Without
// sections the result is true.
bool IRGeo1DInputRoot::hasGlobalCoords() const {
  return std::all_of(cross_sections.begin(), cross_sections.end(), [](const auto* section) {
    return section->getNumTagsNamed("left_point_global_coords") > 0 &&
           section->getNumTagsNamed("orientation_angle") > 0;
  });
}

std::vector<unsigned> IRGeo1DCrossSection::getFixPointNodes() const {
  std::vector<unsigned> nodes;
  if (node_coords.empty()) return nodes;
  nodes.push_back(0);
  // Fix points count from 1 and the result from 0, so each number must be at least 1 before the
  // unsigned cast. With 5 nodes and fix points 1, 3, 5 the result is 0, 0, 2, 4, 4.
  for (const int fixpoint : interpolation_fixpoints)
    nodes.push_back(static_cast<unsigned>(fixpoint - 1));
  nodes.push_back(static_cast<unsigned>(node_coords.size() - 1));
  std::sort(nodes.begin(), nodes.end());
  return nodes;
}

void IRGeo1DCrossSection::updateNodeCoordStrings() {
  KORV_ASSERT(getNumTagsNamed("node_coords") > 0, "KORVparse/chain/IRGeo1DEditing",
              "getNumTagsNamed(\"node_coords\") > 0");
  // Two levels of splitting: the outer list gives one text per node, the inner one the numbers of
  // that node. Working on the raw value keeps the digits as written, which a round trip through
  // double could change.
  const CommaListParser<std::string> nodes(0, 1);
  const CommaListParser<std::string> numbers(0, 0);
  node_coord_strings.clear();
  for (const std::string& node : nodes.split(getTagNamed("node_coords", 0)->getRawValue()))
    node_coord_strings.push_back(numbers.split(node));
}

std::string IRGeo1DCrossSection::formatNodeCoordList(
    const std::vector<std::vector<std::string>>& nodes) {
  std::string text = "(";
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    // Exactly two texts per node are required. The pairs ("0","5.10") and ("2","3") become
    // "((0,5.10),(2,3))".
    KORV_ASSERT(nodes[i].size() == 2, "KORVparse/chain/IRGeo1DEditing", "vec[ii].size() == 2");
    text += (i == 0 ? "(" : ",(") + nodes[i][0] + "," + nodes[i][1] + ")";
  }
  return text + ")";
}

void IRGeo1DCrossSection::guessActiveRange() {
  const int n = getNumNodes();
  if (n < 2 || node_coords[0].size() != 2) return;
  updateNodeCoordStrings();
  const auto z = [&](int i) { return node_coords[static_cast<std::size_t>(i)][1]; };
  const auto complete = [&](int i) { return node_coords[static_cast<std::size_t>(i)].size() == 2; };
  // Strict comparisons keep the first of equally low nodes, and both later scans run outward from
  // it, so the nearest of equally high nodes wins. Elevations 5, 7, 2, 3, 7, 7 give lowest 2, left
  // 1 and right 4. When the lowest node is an end node, it is itself the range end on that side.
  int lowest = 0;
  for (int i = 1; i < n; ++i)
    if (complete(i) && z(i) < z(lowest)) lowest = i;
  int left = lowest;
  for (int i = lowest; i >= 0; --i)
    if (complete(i) && z(i) > z(left)) left = i;
  int right = lowest;
  for (int i = lowest; i < n; ++i)
    if (complete(i) && z(i) > z(right)) right = i;
  writeTag(*this, "active_range",
           "(" + node_coord_strings[static_cast<std::size_t>(left)][0] + "," +
               node_coord_strings[static_cast<std::size_t>(right)][0] + ")");
}

// Slice i starts at node i, so a change of state between slices i-1 and i marks node number i+1.
// The last node starts no slice and only closes a soil, main channel or active range that is still
// open there.
void IRGeo1DCrossSection::guessFixpoints() {
  const int n = getNumNodes();
  const bool hasMain = getNumTagsNamed("main_channel_range") > 0;
  const bool hasActive = getNumTagsNamed("active_range") > 0;
  const bool hasSoils = !soil_defs.empty();
  // -1 is also the answer for a slice without soil, so an uncovered start of the section adds no
  // fix point, while a covered first slice adds node 1.
  int lastSoil = -1;
  bool inMain = false;
  bool inActive = false;
  int mainStart = -1;
  int mainEnd = -1;
  std::vector<int> list;
  for (int i = 0; i < n; ++i) {
    const bool last = i == n - 1;
    if (hasSoils) {
      if (!last) {
        const int soil = getSoilIndexOfSlice(i);
        if (soil != lastSoil) {
          list.push_back(i + 1);
          lastSoil = soil;
        }
      } else if (lastSoil != -1) {
        list.push_back(n);
      }
    }
    if (hasMain) {
      if (!last) {
        const bool main = isSliceMainChannel(i);
        if (main != inMain) {
          (main ? mainStart : mainEnd) = i;
          inMain = main;
          list.push_back(i + 1);
        }
      } else if (inMain) {
        list.push_back(n);
        mainEnd = n - 1;
      }
    }
    if (hasActive) {
      if (!last) {
        const bool active = isSliceActive(i);
        if (active != inActive) {
          inActive = active;
          list.push_back(i + 1);
        }
      } else if (inActive) {
        list.push_back(n);
      }
    }
  }
  if (!hasActive) list.insert(list.end(), {1, n});
  int start = mainStart;
  int end = mainEnd;
  if (!hasMain) {
    list.insert(list.end(), {1, n});
    start = 0;
    end = n - 1;
  }
  // Both stay -1 when no slice lies in the main channel, and then no middle is added.
  if (start >= 0 && end >= 0) {
    const auto y = [&](int i) { return node_coords[static_cast<std::size_t>(i)][0]; };
    const double half = 0.5 * (y(end) - y(start));
    if (half > 0.0) {
      // Finds the first node at or beyond half the width, then takes whichever of it and its left
      // neighbour is nearer to the middle; a tie goes to the right one. For positions 10, 20, 30,
      // 40 half is 15, the offsets 10 and 20 are equally far from it, and the node at 30 is taken.
      // List numbers start at 1, so k names node k-1.
      int k = end;
      for (int i = start + 1; i <= end; ++i)
        if (y(i) - y(start) >= half) {
          k = i;
          break;
        }
      const bool before =
          std::fabs(y(k) - y(start) - half) > std::fabs(y(k - 1) - y(start) - half);
      list.push_back(before ? k : k + 1);
    } else {
      list.push_back(start + 1);
    }
  }
  // Duplicates stay in the list: a node where both soil and main channel change appears twice, and
  // the counts compared by haveSameFixpointCounts include both.
  std::sort(list.begin(), list.end());
  const bool present = getNumTagsNamed("interpolation_fixpoints") > 0;
  if (present && list.empty())
    deleteTag(getTagNamed("interpolation_fixpoints", 0));
  else if (!list.empty())
    writeTag(*this, "interpolation_fixpoints", numberList(list));
}

// Makes one pass. The index advances after a removal too, so the node that moves into the free
// place is not tested again: with a positive tolerance, five nodes on a line lose the second and
// the fourth.
int IRGeo1DCrossSection::removeRedundantNodes(double tolerance) {
  updateNodeCoordStrings();
  // Removing a node would shift the slices these numbers name.
  const bool countsSlices =
      !water_flow_slice_indexes.empty() || !active_slice_indexes.empty() ||
      !main_channel_slice_indexes.empty() || !friction_slice_indexes.empty() ||
      !bottom_slice_indexes.empty() || !soil_steps.empty() ||
      std::any_of(soil_defs.begin(), soil_defs.end(),
                  [](const IRGeo1DCSSoilDef* soil) { return !soil->sliceIndexes_.empty(); });
  if (countsSlices) return 0;
  // A removal that adds an error to the section is taken back.
  const int errorsBefore = validate();
  int removed = 0;
  for (std::size_t i = 1; i + 1 < node_coords.size(); ++i) {
    if (std::find(interpolation_fixpoints.begin(), interpolation_fixpoints.end(),
                  static_cast<int>(i + 1)) != interpolation_fixpoints.end())
      continue;
    const Korvella::Vector2 before(node_coords[i - 1][0], node_coords[i - 1][1]);
    const Korvella::Vector2 chord =
        Korvella::Vector2(node_coords[i + 1][0], node_coords[i + 1][1]) - before;
    const Korvella::Vector2 arm = Korvella::Vector2(node_coords[i][0], node_coords[i][1]) - before;
    // A node that coincides with its left neighbour is redundant at any tolerance, and is settled
    // here because the cosine below would divide by zero.
    bool redundant = arm.length() == 0.0;
    if (arm.length() > 0.0 && chord.length() > 0.0) {
      const double cosine = chord.dot(arm) / (arm.length() * chord.length());
      // Arm length times sine is the distance from the chord's line; the max keeps rounding from
      // putting a negative number under the root. With chord (10,0) and arm (5,0.05) the distance
      // is 0.05: a tolerance of -0.01 allows 0.1 and removes the node, 0.01 keeps it.
      const double sine = std::sqrt(std::max(0.0, 1.0 - cosine * cosine));
      const double allowed = tolerance >= 0.0 ? tolerance : -tolerance * chord.length();
      redundant = allowed > arm.length() * sine;
    }
    if (!redundant) continue;

    InputTag* nodesTag = getTagNamed("node_coords", 0);
    const std::string oldNodes = nodesTag->getRawValue();
    const std::vector<std::vector<std::string>> oldStrings = node_coord_strings;
    // Copied before the tag is deleted and the member cleared, because the renumbering below
    // starts from the old numbers.
    std::vector<int> fixpoints = interpolation_fixpoints;
    std::string oldFixpoints;
    if (getNumTagsNamed("interpolation_fixpoints") > 0) {
      oldFixpoints = getTagNamed("interpolation_fixpoints", 0)->getRawValue();
      deleteTag(getTagNamed("interpolation_fixpoints", 0));
    }
    interpolation_fixpoints.clear();  // the validation's default names the old last node
    node_coord_strings.erase(node_coord_strings.begin() + static_cast<std::ptrdiff_t>(i));
    bool refused = false;
    try {
      // The shortened list goes in through the tag, so parsing and validation judge it like file
      // input. Errors the section already had do not block a removal; only a higher count or a
      // parse error does.
      nodesTag->setValue(formatNodeCoordList(node_coord_strings));
      refused = validate() > errorsBefore;
    } catch (const InputParseError&) {
      refused = true;
    }
    if (refused) {
      nodesTag->setValue(oldNodes);
      node_coord_strings = oldStrings;
      if (!oldFixpoints.empty()) createTag("interpolation_fixpoints")->setValue(oldFixpoints);
      continue;
    }
    for (int& fixpoint : fixpoints) {
      KORV_ASSERT(fixpoint != static_cast<int>(i + 1), "KORVparse/chain/IRGeo1DEditing",
                  "ipfix[ss] != (signed)(ii + 1)");
      // Removing node number 3 turns fix points 1, 5, 7 into 1, 4, 6. The removed node cannot be
      // among them, since fix points were skipped above.
      if (fixpoint > static_cast<int>(i + 1)) --fixpoint;
    }
    if (!fixpoints.empty()) createTag("interpolation_fixpoints")->setValue(numberList(fixpoints));
    ++removed;
    KORV_ASSERT(node_coords.size() == node_coord_strings.size(), "KORVparse/chain/IRGeo1DEditing",
                "this->node_coords.size() == this->node_coord_strings.size()");
  }
  return removed;
}

}  // namespace KORVparse
