/*
 * Writes the current bed of a river chain as a geometry file from which a run can be restarted,
 * and reads the stamp at the head of such a file. At initialization the geometry input is copied
 * into restartTree_, with one section block per grid element; each write then renews only the node
 * coordinates in that tree and prints it to a temporary file. pending_ tells that such a temporary
 * file is waiting: replace puts it in the place of the restart file, discard deletes it. The
 * digest of the bed is computed from the same node values that go into the file. The reader shares
 * the stamp texts with the writer and falls back on the file's name where the geometry line is
 * absent.
 */
#include "KORVchain/outputs/KCTopoRestart.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/grid/KCInputTopo.h"
#include "KORVchain/hydraulics/KCTimeStep.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/TextChecksum.h"
#include "KORVparse/chain/GeometryFile.h"
#include "KORVparse/chain/IRGeo1DInputRoot.h"
#include "KORVparse/tags/InputTag.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <utility>

namespace KorvChain {

using Korvella::getMessageReporter;

namespace {

// The first line of every topography restart, before its time, and the start of its second.
const std::string timeStamp = "// topology at ";
// write prints both stamps and readTopographyStamp looks for them at the start of a line, so a
// changed text would leave files already written unrecognised.
const std::string geometryStamp = "// geometry ";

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

// (y, z) of every current node as the file holds them: z below the section's reference_height,
// which the file keeps and its reader adds.
std::vector<std::vector<double>> currentNodes(CrossSection& section, double referenceHeight) {
  // With a reference_height of 100, a node at z = 102.5 is held as 2.5. The file's text and
  // bedDigest both take their nodes from here, so they agree on the values.
  std::vector<std::vector<double>> nodes;
  for (std::size_t n = 0; n < section.getNumNodes(); ++n)
    nodes.push_back({section.getNode(n).y, section.getNode(n).z - referenceHeight});
  return nodes;
}

// ((y0,z0),(y1,z1),...) of the current nodes, every digit: the file holds the very values.
std::string nodeCoordinates(CrossSection& section, double referenceHeight) {
  std::ostringstream text;
  text.precision(std::numeric_limits<double>::max_digits10);
  text << "(";
  // Empty before the first node and a comma from then on, so no comma is left over at either end;
  // a section without nodes gives "()".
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
                               const InputTopoKRG& topography, const std::string& path,
                               std::string initialGeometry)
    : Output(grid, timeStep, interval, minWaterDepth), topography_(topography), fileName_(path),
      initialGeometry_(std::move(initialGeometry)) {}

TopoRestartKRG::~TopoRestartKRG() = default;

// Changes fileName_ in place, so it is meant to run once: a second call would append the suffix
// again.
void TopoRestartKRG::initialize(int) {
  // A name of four characters or fewer counts as having no ending, so a bare ".krg" is not cut
  // down to nothing. The comparison ignores case: "Rhine.KRG" becomes "Rhine_topo_restart.krg".
  std::string ending = fileName_.size() > 4 ? fileName_.substr(fileName_.size() - 4) : "";
  // std::tolower is defined only for values of unsigned char and EOF, hence the unsigned parameter
  // for names with characters beyond ASCII.
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ending == ".krg") fileName_.erase(fileName_.size() - 4);
  // Formed while fileName_ is still the bare stem; after the next line it would carry the suffix
  // twice.
  previousFileName_ = fileName_ + "_topo_restart_previous.krg";
  fileName_ += "_topo_restart.krg";
  for (const std::string* path : {&fileName_, &previousFileName_}) KORVtools::removeLeftTemporaries(*path);

  const KORVparse::IRGeo1DInputRoot& initialInputGrid = topography_.getGeometryRoot();
  auto clone = initialInputGrid.logicalClone();
  // Ownership passes from the clone to restartTree_. The cast relies on the clone of a geometry
  // root being a geometry root itself.
  restartTree_.reset(static_cast<KORVparse::IRGeo1DInputRoot*>(clone.release()));
  for (std::size_t i = 0; i < initialInputGrid.getNumTags(); ++i) {
    const KORVparse::InputTag& tag = *initialInputGrid.getTag(i);
    restartTree_->createTag(tag.getName())->setValue(tag.getRawValue());
  }
  const auto& sections = initialInputGrid.cross_sections;
  // The blocks are created in the order of the grid's elements, not of the input file, and input
  // sections that belong to no element are left out.
  for (std::size_t e = 0; e < grid_.getNumElements(); ++e) {
    const std::string& name = grid_.getElement(e).getCrossSection()->getSectionName();
    const auto found = std::find_if(sections.begin(), sections.end(),
                                    [&name](const auto* block) { return block->cs_name == name; });
    if (found == sections.end()) {
      getMessageReporter().report(1, "Could not find any corresponding cross section '" + name +
                                         "' in krg file!");
      return;
    }
    auto& copy = static_cast<KORVparse::IRGeo1DCrossSection&>(*restartTree_->createBlock(
        (*found)->getName(), (*found)->getSourceFile(), (*found)->getSourceLine()));
    copyContent(**found, copy);
    topography_.fitSliceTags(*grid_.getElement(e).getCrossSection(), **found, copy);
  }
  // Lets the first restart be written during the set-up already, if one is due.
  writeIfDue();
}

// Does nothing until initialize has built the tree. Only node_coords is renewed; the other tags
// stay as initialize left them.
void TopoRestartKRG::write(double) {
  if (!restartTree_) return;
  for (KORVparse::IRGeo1DCrossSection* block : restartTree_->cross_sections) {
    Element* element = nullptr;
    // The search does not stop at a match, so the last element of a name would win; section names
    // are expected to be unique in the grid.
    for (std::size_t e = 0; e < grid_.getNumElements(); ++e)
      if (grid_.getElement(e).getCrossSection()->getSectionName() == block->cs_name)
        element = &grid_.getElement(e);
    if (element == nullptr) {
      getMessageReporter().report(
          1, "Failed to write topo_restart.krg file, due to mismatching cross sections.");
      return;
    }
    block->getTagNamed("node_coords", 0)->setValue(
        nodeCoordinates(*element->getCrossSection(), block->reference_height));
  }
  const auto write = [this](std::ostream& out) {
    // The time in full, as the sediment restart written with it holds it.
    const std::streamsize precision = out.precision(std::numeric_limits<double>::max_digits10);
    out << timeStamp << timeStep_.getTime() << " s\n" << geometryStamp << initialGeometry_ << "\n";
    // The full precision is for the time only; the tree is printed with the precision the stream
    // came with.
    out.precision(precision);
    restartTree_->print(out, 0);
  };
  // Goes to a temporary file beside the restart file, so an interrupted or failed write leaves the
  // previous restart as it was.
  pending_ = KORVtools::writeTemporary(fileName_, KORVtools::withChecksum("// ", write)) == KORVtools::Replacement::written;
  if (!pending_) reportUnwritten();
  // If the write failed, pending_ is false and replace returns at once. With replacedLater_ set,
  // the temporary file stays until the caller decides between replace and discard.
  if (!replacedLater_) replace();
}

std::string TopoRestartKRG::bedDigest() const {
  // The tags beside the nodes are those of the geometry read, which the file copies.
  if (blockOfElement_.size() != grid_.getNumElements()) {
    // Looks up each element's input block once and keeps the result for later calls, as long as
    // the number of elements stays the same. emplace keeps the first block of a name, the same one
    // that find_if picks in initialize.
    std::map<std::string, const KORVparse::IRGeo1DCrossSection*> byName;
    for (const KORVparse::IRGeo1DCrossSection* block : topography_.getGeometryRoot().cross_sections)
      byName.emplace(block->cs_name, block);
    blockOfElement_.clear();
    for (std::size_t e = 0; e < grid_.getNumElements(); ++e) {
      const auto found = byName.find(grid_.getElement(e).getCrossSection()->getSectionName());
      // The null entry keeps the list in step with the element indices; the loop below passes over
      // such elements, so they do not enter the digest.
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

void TopoRestartKRG::replace(bool keepingPrevious) {
  if (!pending_) return;
  // Cleared before the attempt, so a replacement that fails is reported once and not tried again
  // by a later call.
  pending_ = false;
  const KORVtools::Replacement written = keepingPrevious ? KORVtools::replaceKeepingPrevious(fileName_, previousFileName_)
                                                         : KORVtools::replaceByTemporary(fileName_);
  if (written != KORVtools::Replacement::written) reportUnwritten();
}

// Gives up the temporary file and leaves the restart file in place untouched. After a replace
// there is nothing pending and the call has no effect.
void TopoRestartKRG::discard() {
  if (!pending_) return;
  pending_ = false;
  std::remove(KORVtools::temporaryName(fileName_).c_str());
}

void TopoRestartKRG::reportUnwritten() const {
  getMessageReporter().report(1, "TopoRestartKRG: can not write to restart file '" + fileName_ + "'");
}

TopographyStamp readTopographyStamp(const std::string& path) {
  TopographyStamp stamp;
  std::ifstream in(path);
  std::string line;
  // rfind with position 0 tests only the start of the line. A file that cannot be opened, is empty
  // or begins differently gives the stamp as it was constructed.
  if (!std::getline(in, line) || line.rfind(timeStamp, 0) != 0) return stamp;
  std::istringstream rest(line.substr(timeStamp.size()));
  double time = 0.0;
  std::string unit;
  // The time counts only if it is finite and followed by the unit "s": "// topology at 3600 s"
  // gives 3600, while the same line without its unit gives no time.
  if (!(rest >> time >> unit && unit == "s" && std::isfinite(time))) return stamp;
  stamp.time = time;
  // Searches only the unbroken run of comment lines at the head and ends at the first other line.
  // A geometry line with nothing after its stamp is passed over.
  while (std::getline(in, line) && line.rfind("//", 0) == 0)
    if (line.rfind(geometryStamp, 0) == 0 && line.size() > geometryStamp.size()) {
      stamp.initialGeometry = line.substr(geometryStamp.size());
      return stamp;
    }
  // Without a geometry line the name is derived from the file's own: "Rhine_topo_restart.krg"
  // gives "Rhine.krg". A stem that consists of the suffix alone is kept, as removing it would
  // leave an empty name.
  std::string stem = std::filesystem::path(path).stem().string();
  const std::string suffix = "_topo_restart";
  if (stem.size() > suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0)
    stem.erase(stem.size() - suffix.size());
  stamp.initialGeometry = stem + ".krg";
  return stamp;
}

}  // namespace KorvChain
