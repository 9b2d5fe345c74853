/*
 * Checks one soil assignment of a cross section and turns it into a span of slices counted from 0.
 * defineTags() binds the tags to index_, range_ and sliceIndexes_; validate() checks the pair that
 * was given and then compares its span with those of the other entries in the cross section's
 * soil_defs. Both input forms meet in getFirstSlice() and getLastSlice(), so a part given by
 * coordinates can be compared with one given by indexes. Callers ask validRanges() first, because
 * the two getters read the pair without checking that it is there.
 */
#include "KORVparse/chain/IRGeo1DCSSoilDef.h"

#include "KORVparse/tree/LinkedBlock.h"

#include "KORVparse/chain/IRGeo1DCrossSection.h"
#include "KORVparse/tags/InputTagCondExclusive.h"
#include "KORVparse/tags/InputTagList.h"
#include "KORVparse/tags/InputTagNumber.h"

#include "KORVcore/KorvTools.h"
#include "KorvException.h"

namespace KORVparse {

IRGeo1DCSSoilDef::IRGeo1DCSSoilDef(InputBlock* logicalParent)
    : InputBlock("SOIL_DEF", logicalParent, false, true) {
  defineTags();
}

IRGeo1DCSSoilDef::IRGeo1DCSSoilDef(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
  // The cross section supplies the nodes for every coordinate lookup; validate() and validRanges()
  // assert that it is set.
  parent_ = actualParentAs<IRGeo1DCrossSection>(*this);
}

std::string IRGeo1DCSSoilDef::getShortDescription() const {
  return "This block is used to assign a soil to a part of the cross section. Soil assignments "
         "must not overlap and must reference a valid soil definition, defined in the input krc "
         "file. ";
}

int IRGeo1DCSSoilDef::validate() {
  const int errors = InputBlock::validate();
  if (errors != 0) return errors;
  KORV_ASSERT(parent_ != nullptr, "KORVparse/chain/IRGeo1DCSSoilDef", "");
  const int slices = parent_->getNumSlices();
  if (range_.empty() && !sliceIndexes_.empty()) {
    if (sliceIndexes_.size() != 2) {
      addError("The tag 'slice_indexes' expects exactly two values but found " +
               std::to_string(sliceIndexes_.size()));
      return 1;
    }
    const int first = sliceIndexes_[0];
    const int second = sliceIndexes_[1];
    if (second < first) {
      addError("The tag 'slice_indexes' received a not properly ordered range");
      return 1;
    }
    if (first <= 0) {
      addError("The lower limit (" + std::to_string(first) +
               ") of 'slice_indexes' is less than 1. The slice counts start at 1.");
      return 1;
    }
    // With 5 nodes there are 4 slices: the pair (2,4) passes and stands for the slices 1 to 3 from
    // 0, while (2,5) fails here.
    if (second > slices) {
      addError("The upper limit (" + std::to_string(second) +
               ") of 'slice_indexes' is more than the number of slices (" + std::to_string(slices) +
               "). The slice counts start at 1.");
      return 1;
    }
  }
  if (!range_.empty()) {
    if (range_.size() != 2) {
      addError("The tag 'range' expects exactly two values but found " +
               std::to_string(range_.size()));
      return 1;
    }
    if (range_[0] > range_[1]) {
      addError("The tag 'range' received a not properly ordered range");
      return 1;
    }
    // Its messages go to the cross section, which counts them.
    if (parent_->checkCoordinateRange("soil range", range_) != 0) return 0;
  }
  // An ordered range on nodes can still hold no slice, such as (3,3) with nodes at 0, 3 and 7;
  // there is then no span to compare.
  if (!validRanges()) return 0;
  int overlaps = 0;
  // Earlier and later entries are both compared, so two overlapping definitions each report the
  // other when both are validated.
  for (std::size_t j = 0; j < parent_->soil_defs.size(); ++j) {
    const IRGeo1DCSSoilDef* other = parent_->soil_defs[j];
    if (other == this || !other->validRanges()) continue;
    // Slices are compared, not coordinates: with nodes at 0, 3 and 7, the ranges (0,3) and (3,7)
    // share a node but give the separate spans 0 to 0 and 1 to 1.
    if (KORVtools::intervalsOverlap(getFirstSlice(), getLastSlice(), other->getFirstSlice(),
                                    other->getLastSlice())) {
      addError("The soil definition intersects with the soil definition nr. " +
               std::to_string(j + 1) + ". You can't define the soil twice.");
      ++overlaps;
    }
  }
  return overlaps;
}

std::unique_ptr<InputBlock> IRGeo1DCSSoilDef::createActual(InputBlock* actualParent) {
  return makeActual<IRGeo1DCSSoilDef>(actualParent);
}

void IRGeo1DCSSoilDef::defineTags() {
  addLogicalTag(std::make_unique<InputTagNumber<int>>(
      "index",
      "Index of the soil, as defined within the SOIL_ASSIGNMENT block in the krc input "
      "file. ",
      "", "", this, true, false, initRestrictedValues(false), &index_,
      makeIntRange(true, true, 0, false, false, 0), "", makeUnboundedIntRange()));
  addLogicalTag(std::make_unique<InputTagCondExclusive>(
      std::make_unique<InputTagList<double>>(
          "range",
          "Range in cross section to which the soil with the corresponding 'index' should be "
          "assigned. ",
          "", "", this, true, false, &range_, "", std::vector<std::string>{}, "[m]",
          std::make_unique<CommaListParser<double>>(2, 0)),
      "slice_indexes"));
  addLogicalTag(std::make_unique<InputTagCondExclusive>(
      std::make_unique<InputTagList<int>>(
          "slice_indexes", "Same as 'range', but refers to slice index rather than coordiantes. ",
          "", "", this, true, false, &sliceIndexes_, "", std::vector<std::string>{}, "",
          std::make_unique<CommaListParser<int>>(2, 0)),
      "range"));
}

// Slice indexes take precedence over a range, as in the two getters, so the answer refers to the
// pair that they read.
bool IRGeo1DCSSoilDef::validRanges() const {
  KORV_ASSERT(parent_ != nullptr, "KORVparse/chain/IRGeo1DCSSoilDef", "");
  if (sliceIndexes_.size() == 2)
    return 0 < sliceIndexes_[0] && sliceIndexes_[0] <= sliceIndexes_[1] &&
           sliceIndexes_[1] <= parent_->getNumSlices();
  // Where no slice fits, the lookups return values that put the first slice behind the last one,
  // and the comparison fails.
  if (range_.size() == 2) return parent_->getNumSlices() > 0 && getFirstSlice() <= getLastSlice();
  return false;
}

// Needs a complete pair: without slice indexes, range_[0] is read unchecked. The index 2 of the
// input becomes slice 1.
int IRGeo1DCSSoilDef::getFirstSlice() const {
  if (sliceIndexes_.size() == 2) return sliceIndexes_[0] - 1;
  return parent_->getFirstSliceFrom(range_[0]);
}

int IRGeo1DCSSoilDef::getLastSlice() const {
  if (sliceIndexes_.size() == 2) return sliceIndexes_[1] - 1;
  return parent_->getLastSliceUpTo(range_[1]);
}

}  // namespace KORVparse
