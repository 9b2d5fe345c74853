/*
 * Turns the text of a geometry file into cross sections. The text is parsed into a tree of blocks,
 * the blocks are sorted by distance, and each becomes a section with nodes, then slices and, where
 * morphology needs them, soils. The tree is kept, so digests can be taken from the blocks later.
 * Slices and soils only point to the section's nodes, so a node that two soils share has to be
 * split before their beds can move apart. Slice ranges are counted on the finished section and so
 * include the slices added by splitting.
 */
#include "KORVchain/grid/KCInputTopo.h"

#include "KORVchain/outputs/KCTopoRestart.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/TextChecksum.h"
#include "KORVparse/chain/GeometryFile.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRfriction1d.h"
#include "KORVparse/chain/IRhydr1d.h"
#include "KORVparse/grammar/InputParser.h"
#include "KorvException.h"
#include "text/TextReading.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

namespace KorvChain {

using KORVparse::IRGeo1DCrossSection;

InputTopoKRG::InputTopoKRG(const KORVparse::IRcalc1d& region)
    : InputTopo(region), geometryRoot_(std::make_unique<KORVparse::IRGeo1DInputRoot>()),
      region_(region) {
  // Runs here and not in the base constructor because it leads to buildCrossSections, which is
  // virtual and needs geometryRoot_ and region_ to be set.
  initialize(region);
}

// Without a friction block the answer is -1.0; manning() is then false, so the -1.0 is stored as
// it is and not inverted.
double InputTopoKRG::defaultFriction() const {
  const KORVparse::IRfriction1d* friction = region_.hydr_ptr->friction_ptr;
  return friction != nullptr ? friction->defaultFriction_ : -1.0;
}

bool InputTopoKRG::manning() const {
  const KORVparse::IRfriction1d* friction = region_.hydr_ptr->friction_ptr;
  return friction != nullptr && friction->frictionType_ == "manning";
}

void InputTopoKRG::buildCrossSections(const std::string& path) {
  geometryFile_ = path;
  korv::text::requireRegularFile({"geometry file", path});
  std::string text;
  // The text is read whole because the checksum has to come off before the parser sees it.
  KORVtools::readWholeFile(path, text);
  // A topography restart ends with its checksum.
  if (const std::string fault = KORVtools::takeOffChecksum(text, "// "); !fault.empty())
    Korvella::getMessageReporter().report(1, "Your geometry file '" + path + "', " + fault);
  std::istringstream file(text);
  KORVparse::InputParser parser(geometryRoot_.get());
  parser.parse(file, false, path);
  std::ostringstream summary;
  if (parser.validateSummary(summary))
    Korvella::getMessageReporter().report(3, "TopoKRG: " + summary.str());
  else
    Korvella::getMessageReporter().report(
        1, "Your geometry file '" + path + "' has errors:\n" + summary.str());
  geometryRoot_->sortCrossSectionsByDistance();
  TopographyStamp stamp = readTopographyStamp(path);
  topographyTime_ = stamp.time;
  // Only a file with a topography time replaces the initial geometry name; for a plain geometry
  // file the name set earlier stays.
  if (topographyTime_) initialGeometryFile_ = std::move(stamp.initialGeometry);
  for (const IRGeo1DCrossSection* block : geometryRoot_->cross_sections) buildCrossSection(*block);
}

// Digests are looked up by name and combined in the caller's order, not the file's: with sections
// A, B and C, the order C, A combines C then A and leaves B out.
std::optional<std::string> InputTopoKRG::geometryDigest(const std::vector<std::string>& order) const {
  std::map<std::string, std::uint64_t> digests;
  for (const IRGeo1DCrossSection* block : geometryRoot_->cross_sections)
    digests.emplace(block->cs_name, KORVparse::crossSectionDigest(*block));
  std::vector<std::uint64_t> sections;
  for (const std::string& name : order) {
    const auto found = digests.find(name);
    if (found == digests.end()) return std::nullopt;
    sections.push_back(found->second);
  }
  return KORVparse::chainGeometryDigest(sections);
}

void InputTopoKRG::buildCrossSection(const IRGeo1DCrossSection& block) {
  // A copy, so that a lower limit given by this block does not reach the other sections.
  CrossSectionSettings settings = sectionSettings_;
  if (block.getNumTagsNamed("table_fixed_lower_limit") > 0)
    settings.fixedLowerLimit = block.table_fixed_lower_limit;
  const double distance = block.distance_coord * 1000.0;
  auto owned = std::make_unique<CrossSection>(getResistanceCalc(), block.cs_name, distance,
                                              settings, block.orientation_angle,
                                              block.left_point_global_coords);
  CrossSection& section = *owned;
  if (block.getNumTagsNamed("bed_form_factor") > 0) section.bedFormFactor_ = block.bed_form_factor;
  // A negative value counts as not given, and the section then keeps hasThetaCritic_ as it was.
  if (block.getNumTagsNamed("theta_critic") > 0 && block.theta_critic >= 0.0) {
    section.thetaCritic_ = block.theta_critic;
    section.hasThetaCritic_ = true;
  }
  if (block.getNumTagsNamed("friction_calibration_factor") > 0)
    section.getTables().setFrictionCalibration(block.friction_calibration_factor);

  // Heights in the block are relative: a node at 2.5 with a reference height of 100 gets z =
  // 102.5. Nodes of inactive slices are added too, so that slice j of the block lies between nodes
  // j and j + 1.
  for (const std::vector<double>& node : block.node_coords)
    section.addNode(std::make_unique<Korvella::Node>(distance, node[0],
                                                     node[1] + block.reference_height));
  // Number of inactive slices before the first active one. Slice k of the section is slice k +
  // offset of the block, as long as the active slices form one run: with slices 0 and 1 inactive,
  // offset is 2 and section slice 0 is block slice 2.
  int offset = 0;
  bool activeSeen = false;
  for (int j = 0; j + 1 < block.getNumNodes(); ++j) {
    double friction = block.getFrictionOfSlice(j, defaultFriction());
    // Manning values are stored as their reciprocal, so 0.025 becomes 40.
    if (manning()) friction = 1.0 / friction;
    const bool active = block.isSliceActive(j);
    KORV_ASSERT(static_cast<int>(section.getNumNodes()) > j + 1, "KORVchain/grid/KCInputTopoKRG",
                "sliceNodes_.size() > ii");
    if (!active) {
      if (!activeSeen) ++offset;
      continue;
    }
    activeSeen = true;
    section.addSlice(CrossSectionSlice(&section.getNode(static_cast<std::size_t>(j)),
                                       &section.getNode(static_cast<std::size_t>(j + 1)), friction,
                                       block.isSliceMainChannel(j), true, block.isSliceFlowing(j),
                                       block.isSliceBottom(j), j));
  }

  // Has to come before the slices are linked to soils, because splitting shared nodes adds slices
  // that need a soil as well.
  if (morphology_ && (bedload_ || sedimentExchange_)) buildSoils(section, block, offset);
  for (std::size_t i = 0; i < section.getNumSlices(); ++i) {
    CrossSectionSlice& slice = section.getSlice(i);
    for (std::size_t s = 0; s < section.getNumSoils(); ++s) {
      SoilDescription& soil = section.getSoil(s);
      // No break, so the last match wins. A zero-width slice at y = 10 between soils spanning 0 to
      // 10 and 10 to 20 fits both and gets the right one.
      if (slice.leftPoint_->y >= soil.getNode(0)->y &&
          soil.getNode(soil.getNumNodes() - 1)->y >= slice.rightPoint_->y)
        slice.soil_ = &soil;
    }
  }
  section.initTableLevels(block.table_fixed_points);
  section.bottomDefined_ = true;
  addCrossSection(std::move(owned));
}

namespace {
// Neighbouring slices share a node, which must enter a soil once. Pointers are compared, so two
// nodes at the same place both stay.
void appendOnce(std::vector<Korvella::Node*>& nodes, Korvella::Node* node) {
  if (std::find(nodes.begin(), nodes.end(), node) == nodes.end()) nodes.push_back(node);
}

std::unique_ptr<SoilDescription> soilOf(int index, const std::vector<Korvella::Node*>& nodes) {
  auto soil = std::make_unique<SoilDescription>(index);
  for (Korvella::Node* node : nodes) soil->addNode(node);
  return soil;
}
}  // namespace

void InputTopoKRG::buildSoils(CrossSection& section, const IRGeo1DCrossSection& block,
                              int offset) const {
  // The soils later move these nodes, so they need them mutable although the slices hand them out
  // as const.
  const auto nodeOf = [](const Korvella::Node* node) { return const_cast<Korvella::Node*>(node); };
  // Each SOIL_DEF: its bottom part (bed load) and, with sediment exchange, the parts left and
  // right of it. A soil step belongs to no soil.
  const auto isStep = [&](std::size_t k) { return block.isSoilStep(static_cast<int>(k) + offset); };
  for (const KORVparse::IRGeo1DCSSoilDef* definition : block.soil_defs) {
    std::vector<Korvella::Node*> left, bottom, right;
    bool bottomSeen = false;
    for (std::size_t k = 0; k < section.getNumSlices(); ++k) {
      const int index = static_cast<int>(k) + offset;
      if (isStep(k) || !block.isSliceInRange(index, definition->range_, definition->sliceIndexes_))
        continue;
      const CrossSectionSlice& slice = section.getSlice(k);
      if (block.isSliceBottom(slice.index_)) {
        appendOnce(bottom, nodeOf(slice.leftPoint_));
        appendOnce(bottom, nodeOf(slice.rightPoint_));
        bottomSeen = true;
      } else if (sedimentExchange_) {
        // With slices 0 to 4 in the range and 1 to 3 as bottom, the left part gets nodes 0 and 1,
        // the bottom nodes 1 to 4 and the right part nodes 4 and 5. Nodes 1 and 4 are then shared
        // until splitSharedSoilNodes runs.
        std::vector<Korvella::Node*>& side = bottomSeen ? right : left;
        appendOnce(side, nodeOf(slice.leftPoint_));
        appendOnce(side, nodeOf(slice.rightPoint_));
      }
    }
    // Left, bottom and right are appended in this order, since splitSharedSoilNodes only compares
    // soils that are neighbours in the list.
    if (!left.empty()) section.addSoil(soilOf(definition->index_, left), section.getNumSoils());
    if (!bottom.empty())
      section.addBedloadSoil(
          &section.addSoil(soilOf(definition->index_, bottom), section.getNumSoils()));
    if (!right.empty()) section.addSoil(soilOf(definition->index_, right), section.getNumSoils());
  }
  // With sediment exchange the parts no SOIL_DEF covers get soils of index -1.
  if (sedimentExchange_) {
    for (std::size_t k = 0; k < section.getNumSlices(); ++k) {
      if (isStep(k) || block.getSoilIndexOfSlice(static_cast<int>(k) + offset) != -1) continue;
      std::vector<Korvella::Node*> nodes{nodeOf(section.getSlice(k).leftPoint_),
                                         nodeOf(section.getSlice(k).rightPoint_)};
      // Advances k itself, so the outer loop goes on behind the run; a run of three slices gives
      // four nodes.
      while (k + 1 < section.getNumSlices() && !isStep(k + 1) &&
             block.getSoilIndexOfSlice(static_cast<int>(k + 1) + offset) == -1)
        nodes.push_back(nodeOf(section.getSlice(++k).rightPoint_));
      std::size_t position = 0;
      // Finds the soil that starts where the run ends and inserts before it; if there is none, the
      // run goes last. Comparing y and not pointers also finds a soil beyond a zero-width step.
      while (position < section.getNumSoils() &&
             section.getSoil(position).getNode(0)->y != nodes.back()->y)
        ++position;
      section.addSoil(soilOf(-1, nodes), position);
    }
  }
  splitSharedSoilNodes(section);
  // The neighbour widths just outside the bed-load zone.
  const std::vector<SoilDescription*>& bedload = section.getBedloadSoils();
  if (bedload.empty()) return;
  const std::size_t n = section.getNumNodes();
  // The end nodes of the section are left out, having no neighbour on one side. Where another soil
  // adjoins, the neighbour is the copy made by the split, at the same y, so the width is 0.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (&section.getNode(i) == bedload.front()->getNode(0))
      bedload.front()->leftNeighbourWidth_ = section.getNode(i).y - section.getNode(i - 1).y;
    SoilDescription& last = *bedload.back();
    if (&section.getNode(i) == last.getNode(last.getNumNodes() - 1))
      last.rightNeighbourWidth_ = section.getNode(i + 1).y - section.getNode(i).y;
  }
}

// Neighbouring soils never share a node: the shared node is copied, the copy ends the left
// soil, and a zero-width slice joins the copy and the node (a step when the beds part); the
// slice is no slice of the file (index -1).
void InputTopoKRG::splitSharedSoilNodes(CrossSection& section) const {
  if (section.getNumSoils() < 2) return;
  for (std::size_t j = 0; j + 1 < section.getNumSoils(); ++j) {
    SoilDescription& left = section.getSoil(j);
    SoilDescription& right = section.getSoil(j + 1);
    Korvella::Node* shared = left.getNode(left.getNumNodes() - 1);
    // Soils that already end and start on different nodes need no split.
    if (shared != right.getNode(0)) continue;
    std::size_t slice = 0;
    bool found = false;
    for (; slice < section.getNumSlices(); ++slice)
      if (section.getSlice(slice).rightPoint_ == shared) {
        found = true;
        break;
      }
    KORV_ASSERT(found, "KORVchain/grid/KCInputTopoKRG", "found");
    std::size_t nodeIndex = 0;
    while (&section.getNode(nodeIndex) != shared) ++nodeIndex;
    auto copy = std::make_unique<Korvella::Node>(shared->x, shared->y, shared->z);
    Korvella::Node* copied = copy.get();
    section.insertNode(nodeIndex, std::move(copy));
    // Soils A-B-C and C-D become A-B-C' and C-D. The right soil keeps the original node, so its
    // own slices need no change.
    left.setLastNode(copied);
    CrossSectionSlice& before = section.getSlice(slice);
    before.rightPoint_ = copied;
    before.computeWidth();
    double friction = defaultFriction();
    if (manning()) friction = 1.0 / friction;
    const bool followed = slice + 1 < section.getNumSlices();
    // The new slice takes the flags of the slice after it, or of the one before at the end of the
    // section, so that it extends an existing run of flags and does not break it.
    const CrossSectionSlice& next = followed ? section.getSlice(slice + 1) : before;
    section.insertSlice(slice + 1,
                        CrossSectionSlice(copied, shared, friction, next.isMainChannel_, true,
                                          next.flownThrough_, next.bottom_, -1));
  }
}

// Only the first run of flagged slices counts: bottom flags 0, 0, 1, 1, 0, 1 give the range 3 to
// 4. Without a bottom slice the range is the whole section.
void InputTopoKRG::computeSliceRanges(CrossSection& section) const {
  const int n = static_cast<int>(section.getNumSlices());
  int start = -1;
  int stop = -1;
  for (int i = 0; i < n; ++i) {
    if (!section.getSlice(static_cast<std::size_t>(i)).bottom_) {
      if (start >= 0) break;
      continue;
    }
    if (start < 0) start = i + 1;
    stop = i + 1;
  }
  if (start < 0) section.setBottomRange(1, n);
  else section.setBottomRange(start, stop);

  // Without a main-channel slice the whole section counts as main channel.
  int mainStart = -1;
  // Scanned separately, as a slice can be main channel without being bottom.
  int mainStop = -1;
  for (int i = 0; i < n; ++i) {
    if (!section.getSlice(static_cast<std::size_t>(i)).isMainChannel_) {
      if (mainStart >= 0) break;
      continue;
    }
    if (mainStart < 0) mainStart = i + 1;
    mainStop = i + 1;
  }
  if (mainStart < 0) section.setMainRange(1, n);
  else section.setMainRange(mainStart, mainStop);
}

}  // namespace KorvChain
