#include "KORVchain/outputs/KCTopoRestart.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/hydraulics/KCTimeStep.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVparse/chain/GeometryFile.h"
#include "KORVparse/chain/IRGeo1DInputRoot.h"
#include "KORVparse/tags/InputTag.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

namespace KorvChain {

using Korvella::getMessageReporter;

namespace {

// The first line of every topography restart, before its time.
const std::string timeStamp = "// topology at ";

// The tags and sub-blocks of from, recursively, into the empty block to.
void copyContent(const KORVparse::InputBlock& from, KORVparse::InputBlock& to) {
  for (std::size_t i = 0; i < from.getNumTags(); ++i) {
    const KORVparse::InputTag& tag = *from.getTag(i);
    to.createTag(tag.getName())->setValue(tag.getRawValue());
  }
  for (std::size_t i = 0; i < from.getNumBlocks(); ++i) {
    const KORVparse::InputBlock& block = *from.getBlock(i);
    copyContent(block, *to.createBlock(block.getName(), block.getSourceFile(),
                                       block.getSourceLine()));
  }
}

// (y, z) of the current nodes as the file holds them, first slice's left node to last slice's
// right: z below the section's reference_height, which the file keeps and its reader adds.
std::vector<std::vector<double>> currentNodes(CrossSection& section, double referenceHeight) {
  std::vector<std::vector<double>> nodes;
  const auto node = [&](const Korvella::Node& n) { nodes.push_back({n.y, n.z - referenceHeight}); };
  if (section.getNumSlices() > 0) node(*section.getSlice(0).leftPoint_);
  for (std::size_t j = 0; j < section.getNumSlices(); ++j) node(*section.getSlice(j).rightPoint_);
  return nodes;
}

// ((y0,z0),(y1,z1),...) of the current nodes, every digit: the file holds the very values.
std::string nodeCoordinates(CrossSection& section, double referenceHeight) {
  std::ostringstream text;
  text.precision(std::numeric_limits<double>::max_digits10);
  text << "(";
  const char* separator = "";
  for (const std::vector<double>& node : currentNodes(section, referenceHeight)) {
    text << separator << "(" << node[0] << "," << node[1] << ")";
    separator = ",";
  }
  text << ")";
  return text.str();
}

}  // namespace

TopoRestartKRG::TopoRestartKRG(Grid& grid, TimeStep& timeStep, double interval,
                               double minWaterDepth,
                               const KORVparse::IRGeo1DInputRoot& initialInputGrid,
                               const std::string& path)
    : Output(grid, timeStep, interval, minWaterDepth), initialInputGrid_(initialInputGrid),
      fileName_(path) {}

TopoRestartKRG::~TopoRestartKRG() = default;

void TopoRestartKRG::initialize(int) {
  std::string ending = fileName_.size() > 4 ? fileName_.substr(fileName_.size() - 4) : "";
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ending == ".krg") fileName_.erase(fileName_.size() - 4);
  fileName_ += "_topo_restart.krg";

  auto clone = initialInputGrid_.logicalClone();
  restartTree_.reset(static_cast<KORVparse::IRGeo1DInputRoot*>(clone.release()));
  for (std::size_t i = 0; i < initialInputGrid_.getNumTags(); ++i) {
    const KORVparse::InputTag& tag = *initialInputGrid_.getTag(i);
    restartTree_->createTag(tag.getName())->setValue(tag.getRawValue());
  }
  const auto& sections = initialInputGrid_.cross_sections;
  for (std::size_t e = 0; e < grid_.getNumElements(); ++e) {
    const std::string& name = grid_.getElement(e).getCrossSection()->getSectionName();
    const auto found = std::find_if(sections.begin(), sections.end(),
                                    [&name](const auto* block) { return block->cs_name == name; });
    if (found == sections.end()) {
      getMessageReporter().report(1, "Could not find any corresponding cross section '" + name +
                                         "' in krg file!");
      return;
    }
    copyContent(**found, *restartTree_->createBlock((*found)->getName(), (*found)->getSourceFile(),
                                                    (*found)->getSourceLine()));
  }
  writeIfDue();
}

void TopoRestartKRG::write(double) {
  if (!restartTree_) return;
  for (KORVparse::IRGeo1DCrossSection* block : restartTree_->cross_sections) {
    Element* element = nullptr;
    for (std::size_t e = 0; e < grid_.getNumElements(); ++e)
      if (grid_.getElement(e).getCrossSection()->getSectionName() == block->cs_name)
        element = &grid_.getElement(e);
    if (element == nullptr) {
      getMessageReporter().report(
          1, "Failed to write topo_restart.krg file, due to mismatching cross sections.");
      return;
    }
    block->getTagNamed("node_coords", 0)
        ->setValue(nodeCoordinates(*element->getCrossSection(), block->reference_height));
  }
  const auto write = [this](std::ostream& out) {
    out << timeStamp << timeStep_.getTime() << " s\n";
    restartTree_->print(out, 0);
  };
  const KORVtools::Replacement written = replacedLater_ ? KORVtools::writeTemporary(fileName_, write)
                                                        : KORVtools::writeThroughTemporary(fileName_, write);
  pending_ = replacedLater_ && written == KORVtools::Replacement::written;
  if (written != KORVtools::Replacement::written) reportUnwritten();
}

std::string TopoRestartKRG::bedDigest() const {
  // The tags beside the nodes are those of the geometry read, which the file copies.
  if (blockOfElement_.size() != grid_.getNumElements()) {
    std::map<std::string, const KORVparse::IRGeo1DCrossSection*> byName;
    for (const KORVparse::IRGeo1DCrossSection* block : initialInputGrid_.cross_sections)
      byName.emplace(block->cs_name, block);
    blockOfElement_.clear();
    for (std::size_t e = 0; e < grid_.getNumElements(); ++e) {
      const auto found = byName.find(grid_.getElement(e).getCrossSection()->getSectionName());
      blockOfElement_.push_back(found != byName.end() ? found->second : nullptr);
    }
  }
  std::vector<std::uint64_t> sections;
  for (std::size_t e = 0; e < grid_.getNumElements(); ++e)
    if (const KORVparse::IRGeo1DCrossSection* block = blockOfElement_[e])
      sections.push_back(KORVparse::crossSectionDigest(block->cs_name, block->distance_coord, block->reference_height,
                                                       currentNodes(*grid_.getElement(e).getCrossSection(),
                                                                    block->reference_height)));
  return KORVparse::chainGeometryDigest(sections);
}

void TopoRestartKRG::replace() {
  if (!pending_) return;
  pending_ = false;
  if (KORVtools::replaceByTemporary(fileName_) != KORVtools::Replacement::written) reportUnwritten();
}

void TopoRestartKRG::reportUnwritten() const {
  getMessageReporter().report(1, "TopoRestartKRG: can not write to restart file '" + fileName_ + "'");
}

std::optional<double> readTopographyTime(const std::string& path) {
  std::ifstream in(path);
  std::string first;
  if (!std::getline(in, first) || first.rfind(timeStamp, 0) != 0) return std::nullopt;
  std::istringstream rest(first.substr(timeStamp.size()));
  double time = 0.0;
  std::string unit;
  if (rest >> time >> unit && unit == "s" && std::isfinite(time)) return time;
  return std::nullopt;
}

}  // namespace KorvChain
