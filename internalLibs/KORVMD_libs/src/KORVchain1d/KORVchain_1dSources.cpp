// The storage and outflow sources of a river chain's SOURCE block: off-channel storage over
// the bank, side weirs (both also in their coupled forms) and bottom openings, each writing its
// "...Sink.txt" file in the run's working directory; and the element's lateral time sources.
#include "KORVchain1d/KORVchain_1d.h"

#include "KORVchain1d/KCLateralSourceBottomOpening.h"
#include "KORVchain1d/KCLateralSourceLevel.h"
#include "KORVchain1d/KCLateralSourceWeir.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRextsrc1d.h"
#include "KORVparse/chain/IRhydr1d.h"
#include "KORVparse/chain/IRoutput1d.h"
#include "KORVparse/chain/IRsrc1d.h"

#include <algorithm>

namespace KorvChain {

namespace {
// Both forms are placed by the two positions in csIndexOff_ and get a pair of sources, while the
// other kinds use csIndex_ and get one.
bool isOffChannel(const std::string& type) {
  return type == "off_channel" || type == "coupling_off_channel";
}

// The names a source's sink files take from its cross sections (none for other kinds, or
// for positions outside the chain, which the block's validation reported).
std::vector<std::string> sinkBaseNames(const KORVparse::IRextsrc1d& block, Grid& grid) {
  // Takes the 1-based position of the input blocks and does no range check, so each use below has
  // to check its range first.
  const auto name = [&](int position) {
    return grid.getElement(static_cast<std::size_t>(position - 1))
        .getCrossSection()
        ->getSectionName();
  };
  const int n = static_cast<int>(grid.getNumElements());
  if (isOffChannel(block.type_)) {
    // Only the second position is used. It must be at least 2 because its upstream neighbour is
    // named too: in a chain of 20 sections, 2 to 20 pass, and 5 yields section 4's name with
    // "Down" and section 5's with "Up", in the order createStorageSource relies on.
    if (block.csIndexOff_.size() != 2 || block.csIndexOff_[1] < 2 || block.csIndexOff_[1] > n)
      return {};
    const int second = block.csIndexOff_[1];
    return {name(second - 1) + "Down", name(second) + "Up"};
  }
  if (block.csIndex_ < 1 || block.csIndex_ > n) return {};
  if (block.type_ == "sideweir" || block.type_ == "coupling_sideweir")
    return {name(block.csIndex_) + "Sideweir"};
  if (block.type_ == "bottom_opening") return {name(block.csIndex_) + "BottomOpening"};
  return {};
}
}  // namespace

std::string KORVchain_1d::sinkPath(const KORVparse::IRcalc1d& input,
                                   const KORVparse::IRextsrc1d& block, const std::string& base) {
  // Counts the block itself as well, so 1 means the name is unique. Two side weirs at section C05
  // both ask for "C05Sideweir", giving 2, and each file then gets the region's and its block's
  // name in front.
  std::size_t sharing = 0;
  for (const KORVparse::IRextsrc1d* other : input.hydr_ptr->src_ptr->extsrc_ptrV) {
    const std::vector<std::string> names = sinkBaseNames(*other, *grid_);
    sharing += static_cast<std::size_t>(std::count(names.begin(), names.end(), base));
  }
  const std::string name =
      sharing > 1 ? getSubDomainName() + "_" + block.name_ + "_" + base : base;
  if (!KORVtools::isPlainFileNamePart(name)) {
    // A run that goes on after errors writes the file under a name of its own.
    Korvella::getMessageReporter().report(
        1, "The SOURCE block '" + block.name_ + "' of the region '" + getSubDomainName() +
               "' writes its file '" + name +
               "Sink.txt', named after its cross section: a name that becomes part of a file "
               "name must not hold '/', '\\', '..' or control characters. Please rename the "
               "cross section.");
    return Korvella::resolvePath("source_" + std::to_string(lateralSources_.size()), "");
  }
  return Korvella::resolvePath(name, "");
}

// The result tells whether the type is handled here, not whether a source was made: a block with
// unusable positions also returns true.
bool KORVchain_1d::createStorageSource(const KORVparse::IRextsrc1d& block,
                                       const KORVparse::IRcalc1d& input) {
  const std::string& type = block.type_;
  if (!isOffChannel(type) && type != "sideweir" && type != "coupling_sideweir" &&
      type != "bottom_opening")
    return false;
  const std::vector<std::string> names = sinkBaseNames(block, *grid_);
  // Has to come before the check for empty names, which a wrong count also leaves empty; the other
  // way round, the block would be dropped without this message.
  if (isOffChannel(type) && block.csIndexOff_.size() != 2) {
    Korvella::getMessageReporter().report(
        1, "For off-channel source, 2 cross sections must be specified, but only " +
               std::to_string(block.csIndexOff_.size()) + " is given!");
    return true;
  }
  if (names.empty()) return true;
  const double start = getTimeStepControl().getStartTime();
  const double interval = input.out_ptr->outputTimeStep_;
  const CountedLines::Opener open = [this](CountedLines& file, const std::string& path, const std::string& header) {
    return openCountedFile(file, path, header, true);
  };
  if (isOffChannel(type)) {
    // Beside the edge above the second cross section.
    const Edge& edge = grid_->getEdge(static_cast<std::size_t>(block.csIndexOff_[1] - 1));
    auto down = std::make_unique<LateralSourceLevel>(start, interval, block, edge, true);
    // The coupled form is built from the down source, so that one must exist first.
    std::unique_ptr<LateralSourceLevel> up =
        type == "off_channel"
            ? std::make_unique<LateralSourceLevel>(start, interval, block, edge, false)
            : createOffChannelCoupling(block, edge, start, interval, *down);
    down->setName(sinkPath(input, block, names[0]), open);
    up->setName(sinkPath(input, block, names[1]), open);
    // The elements get plain pointers while lateralSources_ owns the objects. Take them before the
    // moves below, which leave down and up null; the objects themselves stay where they are.
    edge.elemLft_->addSource(down.get());
    edge.elemRgt_->addSource(up.get());
    lateralSources_.push_back(std::move(down));
    lateralSources_.push_back(std::move(up));
    return true;
  }
  Element& element = grid_->getElement(static_cast<std::size_t>(block.csIndex_ - 1));
  std::unique_ptr<LateralOutflow> source;
  if (type == "sideweir")
    source = std::make_unique<LateralSourceWeir>(start, interval, block);
  else if (type == "coupling_sideweir")
    source = createSideWeirCoupling(block, start, interval);
  else
    source = std::make_unique<LateralSourceBottomOpening>(start, interval, block, element);
  source->setName(sinkPath(input, block, names[0]), open);
  element.addSource(source.get());
  lateralSources_.push_back(std::move(source));
  return true;
}

bool KORVchain_1d::openCountedFile(CountedLines& file, const std::string& path, const std::string& header,
                                   bool continues) {
  // The key holds the file name without its folder, so "/run/C05.txt" and "/other/C05.txt" give
  // the same key and a run continued elsewhere still finds its state. Without a slash, npos + 1
  // wraps to 0 and the whole path is taken.
  const std::string key = Korvella::regionStateKey + "file " + path.substr(path.find_last_of('/') + 1);
  registerKeptState(key, file);
  const std::optional<double>& from = getTimeStepControl().getContinuedFrom();
  // The continuation time is passed on only if the caller wants the file continued; the kept state
  // is looked up under the key registered above, so both must stay the same.
  return file.open(path, header, {continues ? from : std::optional<double>(), continuedState(key)});
}

void KORVchain_1d::addLateralTimeSource(std::size_t position,
                                        std::unique_ptr<LateralSourceTime> source) {
  // The position is 0-based here, unlike those in the input blocks. Both pointers are taken before
  // the move empties source.
  lateralTimeSources_.emplace(position, source.get());
  grid_->getElement(position).addSource(source.get());
  lateralSources_.push_back(std::move(source));
}

}  // namespace KorvChain
