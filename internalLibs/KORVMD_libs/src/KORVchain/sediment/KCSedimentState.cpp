/*
 * Sizes an element's per-class sediment vectors and answers the formula library's queries through
 * pointers set from outside.
 */
#include "KORVchain/sediment/KCSedimentState.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/sediment/KCSedimentSource.h"
#include "KorvException.h"

namespace KorvChain {

// Defaulted here because destroying the unique_ptr member needs the complete SourceSfk, which the
// header only declares.
ElementSediment::ElementSediment() = default;
ElementSediment::ElementSediment(ElementSediment&&) noexcept = default;
ElementSediment& ElementSediment::operator=(ElementSediment&&) noexcept = default;
ElementSediment::~ElementSediment() = default;

void ElementSediment::sizeClasses(std::size_t numClasses) {
  theta_.assign(numClasses, 0.0);
  transportTypeFactor_.assign(numClasses, 0.0);
  capacity_.assign(numClasses, 0.0);
  sourceRates_.assign(numClasses, 0.0);
}

const Korvella::ThetaCritical& ElementSediment::getThetaCritical() const {
  KORV_ASSERT(thetaCritical_ != nullptr, "KORVchain/sediment/KCSedimentState",
              "thetaCritical_ != nullptr");
  return *thetaCritical_;
}

// Without a section the count is zero. getSoilDescription does not test the pointer, so callers
// must stay below this count.
std::size_t ElementSediment::getNumSoilDescriptions() const {
  return section_ != nullptr ? section_->getBedloadSoils().size() : 0;
}

const Korvella::SoilDescription& ElementSediment::getSoilDescription(std::size_t index) const {
  return *section_->getBedloadSoils().at(index);
}

}  // namespace KorvChain
