/*
 * Keeps the geometry of one river cross section together with the levels, widths and hydraulic
 * tables derived from it. Nodes and slices are added first; initTableLevels() then finds the dikes
 * and the level range, and prepareTables() builds the tables from them. During a run the soils
 * move the nodes, and the update methods here bring the ground, mean bottom and mean soil levels
 * into line. Results that concern the whole element are written into the linked element, which
 * must be set by then.
 */
#include "KORVchain/grid/KCCrossSection.h"

#include "KORVchain/grid/KCElement.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/OutputTextFile.h"
#include "KORVcore/Settings.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace KorvChain {

// The slice stores the node pointers, not copies, so the nodes must outlive it and later changes
// of their levels show through. The width is computed last because it needs both points.
CrossSectionSlice::CrossSectionSlice(const Korvella::Node* left, const Korvella::Node* right,
                                     double friction, bool mainChannel, bool active,
                                     bool flowing, bool bottom, int index)
    : index_(index) {
  leftPoint_ = left;
  rightPoint_ = right;
  kValue_ = friction;
  isMainChannel_ = mainChannel;
  channelTypeSet_ = true;
  activ_ = active ? 1 : 0;
  // An inactive slice never counts as flown through, whatever the caller passes.
  flownThrough_ = active && flowing;
  bottom_ = bottom;
  computeWidth();
}

// The precision setting matters only for iteration; tables use a fixed 1e-7. The name is passed to
// tables_ and then moved into sectionName_, so tables_ has to be declared before sectionName_:
// members are initialised in order of declaration.
CrossSection::CrossSection(const Korvella::ResistanceCalc* law, std::string name, double lCoord,
                           const CrossSectionSettings& settings, double orientationAngle,
                           std::vector<double> leftPointGlobal)
    : lCoord_(lCoord), orientationAngle_(orientationAngle),
      leftPointGlobal_(std::move(leftPointGlobal)),
      tables_(law,
              settings.iteration ? Korvella::SectionComputation::iteration
                                 : Korvella::SectionComputation::table,
              settings.iteration ? settings.precision : 1e-7, settings.minWaterDepth, name,
              settings.minInterval, settings.maxInterval, settings.fixedLowerLimit, maxIterations),
      internalLevees_(settings.internalLevees), sectionName_(std::move(name)),
      minInterval_(settings.minInterval) {}

void CrossSection::addNode(std::unique_ptr<Korvella::Node> node) {
  // Nodes run from left to right. Equal y is allowed, which makes a vertical wall possible.
  KORV_ASSERT(sliceNodes_.size() == 0 || sliceNodes_.back()->y <= node->y,
              "KORVchain/grid/KCCrossSection", "new node has y < than y of last");
  sliceNodes_.push_back(std::move(node));
}

void CrossSection::addSlice(const CrossSectionSlice& slice) {
  slices_.push_back(slice);
  // Inactive slices are stored but have no say in the ground and top levels. The first active one
  // sets both, so no artificial start value can survive in them.
  if (slice.activ_ != 1) return;
  const double low = std::min(slice.leftPoint_->z, slice.rightPoint_->z);
  const double high = std::max(slice.leftPoint_->z, slice.rightPoint_->z);
  if (!groundSet_) {
    ground_ = low;
    dikeMax_ = high;
    groundSet_ = true;
  } else {
    ground_ = std::min(ground_, low);
    dikeMax_ = std::max(dikeMax_, high);
  }
}

// Unlike addNode(), this does not check the order in y; the caller must choose an index that keeps
// it. The ground level can only fall here.
void CrossSection::insertNode(std::size_t index, std::unique_ptr<Korvella::Node> node) {
  ground_ = std::min(ground_, node->z);
  sliceNodes_.insert(sliceNodes_.begin() + static_cast<std::ptrdiff_t>(index), std::move(node));
}

// Inserting moves the slices in memory, so the pointers gathered by collectBottomAndMainSlices()
// become invalid and must be collected again. The ground and top levels are not touched.
void CrossSection::insertSlice(std::size_t index, const CrossSectionSlice& slice) {
  slices_.insert(slices_.begin() + static_cast<std::ptrdiff_t>(index), slice);
}

CrossSectionSlice& CrossSection::getSlice(std::size_t index) {
  KORV_ASSERT(index < slices_.size(), "KORVchain/grid/KCCrossSection",
              "index < slices_.size() failed for " + std::to_string(index) + " as " +
                  std::to_string(slices_.size()));
  return slices_[index];
}

// Stores pointers into slices_, so it has to run after the last slice is added or inserted and
// again after a change of the flags. The mean bottom level depends on this list.
void CrossSection::collectBottomAndMainSlices() {
  slicesBottom_.clear();
  mainSlices_.clear();
  for (CrossSectionSlice& slice : slices_) {
    if (slice.bottom_) slicesBottom_.push_back(&slice);
    if (slice.isMainChannel_) mainSlices_.push_back(&slice);
  }
}

SoilDescription& CrossSection::addSoil(std::unique_ptr<SoilDescription> soil,
                                       std::size_t position) {
  // A position past the end appends: 9 with 3 soils becomes 3. Each soil is held by its own
  // pointer, so the returned reference survives later insertions.
  position = std::min(position, soils_.size());
  return **soils_.insert(soils_.begin() + static_cast<std::ptrdiff_t>(position), std::move(soil));
}

void CrossSection::initTableLevels(const std::vector<double>& fixedLevels) {
  KORV_ASSERT(getNumSlices() > 0, "KORVchain/grid/KCCrossSection",
              "this->getNumSlices() > 0 failed for cs " + sectionName_);
  std::vector<const CrossSectionSlice*> active;
  for (const CrossSectionSlice& slice : slices_)
    if (slice.activ_ == 1) active.push_back(&slice);
  KORV_ASSERT(active.size() > 0, "KORVchain/grid/KCCrossSection",
              "activeSlices_.size() > 0 failed for cs " + sectionName_);
  // The dikes are the outer points of the first and last active slices, which relies on the slices
  // being stored from left to right.
  leftDike_.y = active.front()->leftPoint_->y;
  leftDike_.z = active.front()->leftPoint_->z;
  rightDike_.y = active.back()->rightPoint_->y;
  rightDike_.z = active.back()->rightPoint_->z;
  // Replaces the maximum gathered in addSlice(), so from here on a high point between the dikes no
  // longer raises the top level.
  dikeMax_ = std::max(leftDike_.z, rightDike_.z);
  // Tables need a range of at least one interval: ground 400.00 and dike 400.05 with a
  // min_interval of 0.1 are reported, as 0.1 > 0.05. If the reporter returns, the tables get no
  // levels. Iteration does not need the range check.
  if (tables_.getCalculationType() == Korvella::SectionComputation::table &&
      minInterval_ > dikeMax_ - ground_) {
    std::ostringstream text;
    text << "The spacing between ground level (" << ground_ << ") and max (dike) level ("
         << dikeMax_ << ") is smaller than the 'min_interval' you supplied!";
    Korvella::getMessageReporter().report(1, text.str());
    return;
  }
  tables_.setSignificantWaterlevels(ground_, dikeMax_, fixedLevels);
}

// Iteration needs no tables, so this does nothing in that mode. rebuildTables() has no such check
// and builds them regardless.
void CrossSection::prepareTables() {
  if (tables_.getCalculationType() == Korvella::SectionComputation::iteration) return;
  rebuildTables();
}

void CrossSection::rebuildTables() {
  try {
    if (internalLevees_)
      tables_.buildLeveeTables(startMain_, stopMain_);
    else
      tables_.buildTables(startMain_, stopMain_);
  } catch (const KorvException& failure) {
    // The failure is raised again with the section's name added, so the message shows which
    // section's input to look at.
    korv::fail("The cross section '" + sectionName_ + "': " + failure.report() +
               " (default_friction, friction_coefficients).");
  }
}

// Weights each bottom slice's level by its width: 2 m at 400 and 3 m at 401 give 2003 / 5 = 400.6.
// Without any bottom width the result is -100, a marker and not a level.
void CrossSection::computeMeanBottomLevel() {
  double sumOfMeanLevels = 0.0;
  double widthSum = 0.0;
  for (const CrossSectionSlice* slice : slicesBottom_) {
    sumOfMeanLevels += slice->getMeanBottomElevation() * slice->width_;
    widthSum += slice->width_;
  }
  KORV_ASSERT(!std::isnan(sumOfMeanLevels), "KORVchain/grid/KCCrossSection",
              "!std::isnan(sumOfMeanLevels)");
  meanBottomSlicesLevel_ = widthSum > 0.0 ? sumOfMeanLevels / widthSum : -100.0;
  KORV_ASSERT(!std::isnan(meanBottomSlicesLevel_), "KORVchain/grid/KCCrossSection",
              "!std::isnan(meanBottomSlicesLevel_)");
}

// Sums width times level over all slices, inactive ones included. The value alone depends on the
// height datum; the difference between two calls is the net change of bed area, as long as the
// widths stay the same.
double CrossSection::computeBedLevelIntegral() const {
  double sum = 0.0;
  for (const CrossSectionSlice& slice : slices_) sum += slice.width_ * slice.getMeanBottomElevation();
  return sum;
}

// Books the bed change of the bed-load soils on the element, both as a volume and as a mean change
// in level.
void CrossSection::collectBedChanges(const Korvella::SedParameters& parameters) {
  KORV_ASSERT(element_ != nullptr, "KORVchain/grid/KCCrossSection", "");
  double changeSum = 0.0;
  double widthSum = 0.0;
  for (SoilDescription* soil : bedloadSoils_) {
    // Dividing by one minus the porosity turns solid volume into bed volume with its pores: length
    // 100, change 0.03 and a factor of 0.6 add 100 * 0.03 / 0.6 = 5.
    element_->tmpVar_.cumulativeVolumeChange_ +=
        element_->length_ * soil->volumeChange_ / parameters.getOneMinusPorosity();
    // Cleared so that the next call does not count it twice. Anything else that reads this change
    // has to run before.
    soil->volumeChange_ = 0.0;
    changeSum += soil->getDeltaZ() * soil->getWeight();
    widthSum += soil->getWeight();
  }
  // Mean weighted by the soils' weights; the tiny limit avoids dividing by zero when there are no
  // soils or they weigh nothing.
  const double meanChange = widthSum > 1e-15 ? changeSum / widthSum : 0.0;
  element_->tmpVar_.cumulativeBedChange_ += meanChange;
  element_->tmpVar_.lastBedChange_ = meanChange;
}

// Moves all bed-load soils first and then derives the levels, so these never mix old and new
// nodes. The tables are not rebuilt here.
void CrossSection::updateBedLevels() {
  for (SoilDescription* soil : bedloadSoils_) soil->applyVolumeChange();
  // Starting from a huge value lets the ground rise after deposition as well as fall after
  // erosion; a minimum with the old level could only fall.
  ground_ = 1e32;
  for (const SoilDescription* soil : bedloadSoils_)
    for (std::size_t i = 0; i < soil->getNumNodes(); ++i) {
      const Korvella::Node& node = *soil->getNode(i);
      ground_ = std::min(ground_, node.z);
      // Only nodes between the dikes are tested, the dikes themselves included. With a dike level
      // of 405.0 a node there at 405.2 is reported, while one outside may be higher.
      if (node.z > dikeMax_ && node.y >= leftDike_.y && node.y <= rightDike_.y) {
        std::ostringstream text;
        text << "Sediment level exceeds the lower dike level in cross section: " << sectionName_
             << "\n(dikemax: " << dikeMax_ << ", z: " << node.z << ") "
             << "\nThe program cannot continue.";
        Korvella::getMessageReporter().report(1, text.str());
      }
    }
  computeMeanBottomLevel();
  computeMeanSoilLevel();
}

// Applies the level change that suspended load has left in each active soil, then derives the
// levels again. The change is set to 0 once applied, so a second call does not repeat it.
void CrossSection::applyBedLevelChange() {
  std::vector<const SoilDescription*> changed;
  for (const auto& soil : soils_) {
    if (!soil->isActive()) continue;
    changed.push_back(soil.get());
    soil->applyLevelChange(soil->suspendedLevelChange_);
    soil->suspendedLevelChange_ = 0.0;
    for (std::size_t i = 0; i < soil->getNumNodes(); ++i) {
      const Korvella::Node& node = *soil->getNode(i);
      // A dike moves with the node it was taken from. The exact comparison works because the
      // dike's y was copied from a node and not calculated.
      if (node.y == leftDike_.y) leftDike_.z = node.z;
      if (node.y == rightDike_.y) rightDike_.z = node.z;
    }
  }
  if (!soils_.empty()) ground_ = soils_.front()->getNode(0)->z;
  for (const SoilDescription* soil : changed)
    for (std::size_t i = 0; i < soil->getNumNodes(); ++i) ground_ = std::min(ground_, soil->getNode(i)->z);
  // Both means read the moved nodes and soils, so they come after the loop.
  computeMeanBottomLevel();
  computeMeanSoilLevel();
}

// Uses the bed-load soils only, weighted like the mean bed change; without any weight the level is
// 0.
void CrossSection::computeMeanSoilLevel() {
  double levelSum = 0.0;
  double widthSum = 0.0;
  for (const SoilDescription* soil : bedloadSoils_) {
    levelSum += soil->bedLevel_ * soil->getWeight();
    widthSum += soil->getWeight();
  }
  meanSoilLevel_ = widthSum > 1e-15 ? levelSum / widthSum : 0.0;
}

// Counts active bed-load soils and keeps the width in the section, whereas sumActiveSoilWidth()
// counts all active soils and stores the width in the element. Both read the active flags, so
// updateSoilActiveFlags() should run first.
void CrossSection::sumActiveBedloadSoilWidth() {
  activeBedloadWidth_ = 0.0;
  for (const SoilDescription* soil : bedloadSoils_)
    if (soil->isActive()) activeBedloadWidth_ += soil->getWeight();
}

void CrossSection::sumActiveSoilWidth() {
  KORV_ASSERT(element_ != nullptr, "KORVchain/grid/KCCrossSection", "");
  double width = 0.0;
  for (const auto& soil : soils_)
    if (soil->isActive()) width += soil->getWeight();
  element_->tmpVar_.activeSuspendedWidth_ = width;
}

// Compares each soil with the water level now in the tables, so that level must be up to date.
void CrossSection::updateSoilActiveFlags(double fraction) {
  for (const auto& soil : soils_) soil->updateActiveFlag(tables_.waterLevel_, fraction);
}

void CrossSection::setMainRange(int start, int stop) {
  startMain_ = start;
  stopMain_ = stop;
}

// The second pair keeps the range as given here, so it stays known if the working pair is changed
// later.
void CrossSection::setBottomRange(int start, int stop) {
  startBottom_ = startBottomOriginal_ = start;
  stopBottom_ = stopBottomOriginal_ = stop;
}

void CrossSection::dump() const {
  // The section's name goes into the file name unchanged, so a name that would alter the path is
  // reported and nothing is written.
  if (!KORVtools::isPlainFileNamePart(sectionName_)) {
    Korvella::getMessageReporter().report(
        1, "The cross section '" + sectionName_ +
               "' cannot be dumped: its name becomes part of a file name and must not hold '/', "
               "'\\', '..' or control characters.");
    return;
  }
  Korvella::OutputTextFile out;
  // If the file cannot be opened, the dump is skipped and the run goes on.
  if (!out.open(Korvella::resolvePath("dump_crosssection_", "") + sectionName_ + ".dat", Korvella::OutputTextFile::Kind::whole))
    return;
  print(out);
  out.close();
}

void CrossSection::print(std::ostream& out) const {
  out << "sectionName_ = " << sectionName_ << '\n'
      << "lCoord_ = " << lCoord_ << '\n'
      << "meanBottomSlicesLevel_" << meanBottomSlicesLevel_ << '\n'
      << "referenceHeight_ = " << referenceHeight_ << '\n'
      << "leftDike_[0] = " << leftDike_.x << '\n'
      << "leftDike_[1] = " << leftDike_.y << '\n'
      << "leftDike_[2] = " << leftDike_.z << '\n'
      << "rightDike_[0] = " << rightDike_.x << '\n'
      << "rightDike_[1] = " << rightDike_.y << '\n'
      << "rightDike_[2] = " << rightDike_.z << '\n'
      << "bottomDefined_ = " << bottomDefined_ << '\n'
      << "ground_ = " << ground_ << '\n'
      << "startMain_" << startMain_ << '\n'
      << "stopMain_ = " << stopMain_ << '\n'
      << "startBottom_ = " << startBottom_ << '\n'
      << "stopBottom_ = " << stopBottom_ << '\n'
      << "startBottomOriginal_ = " << startBottomOriginal_ << '\n'
      << "stopBottomOriginal_ = " << stopBottomOriginal_ << '\n'
      << "bedFormFactor_" << bedFormFactor_ << '\n'
      << "numSlices = " << slices_.size() << '\n';
  for (std::size_t i = 0; i < slices_.size(); ++i) {
    out << "--------------- slice " << i << "----------------\n";
    slices_[i].print(out);
  }
}

}  // namespace KorvChain
