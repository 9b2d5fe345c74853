#include "KORVchain/sediment/KCSedimentState.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/sediment/KCSedimentSource.h"
#include "KORVcore/Assertions.h"

namespace KorvChain {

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
  KORVMD_ASSERT(thetaCritical_ != nullptr, "thetaCritical_ != nullptr");
  return *thetaCritical_;
}

std::size_t ElementSediment::getNumSoilDescriptions() const {
  return section_ != nullptr ? section_->getBedloadSoils().size() : 0;
}

const Korvella::SoilDescription& ElementSediment::getSoilDescription(std::size_t index) const {
  return *section_->getBedloadSoils().at(index);
}

}  // namespace KorvChain
