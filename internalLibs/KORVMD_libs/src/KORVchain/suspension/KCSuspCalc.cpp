/*
 * Advances the suspended sediment of a river chain by one time step and moves the bed in return.
 * The constructor picks the formulas and gives every element its own exchange source. A step
 * refreshes the active soils, sweeps the edge fluxes, computes a bed exchange rate per grain class
 * and then closes the volume balance of each wet element. The stages pass their results on through
 * element.susp_: rates become volumes per soil, the balance may shrink the depositing ones, and
 * only what is left changes bed levels and mixtures.
 */
#include "KORVchain/suspension/KCSuspCalc.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/sediment/KCCalculusSedBase.h"
#include "KORVchain/sediment/KCSedParameters.h"
#include "KORVchain/sediment/KCSedimentFlux.h"
#include "KORVchain/sediment/KCSedimentSource.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/ParallelLoop.h"
#include "KORVparse/chain/IRsuspparam1d.h"
#include "KORVroot/SuspendedLoad.h"
#include "KORVroot/TransportTypeFactor.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>

namespace KorvChain {

namespace {

using Korvella::getMessageReporter;

constexpr double wuWangShapeFactor = 0.7;  // Corey shape factor of sand

// Each call builds a new rate object, while the formulas behind models are shared by all of them.
// An unknown exchangeType is answered with null, which the constructor turns into complete_ =
// false.
std::unique_ptr<ExchangeRate> createExchangeRate(const KORVparse::IRsuspparam1d& parameter,
                                                 const ExchangeModels& models) {
  if (parameter.exchangeType == "shear_stresses")
    return std::make_unique<ERCalibrate>(models, parameter.tk, parameter.factorM,
                                         parameter.factorN, parameter.factorDepthReferenceHeight,
                                         parameter.factorForNearBedConcentration);
  if (parameter.exchangeType == "concentrations")
    return std::make_unique<ERNormal>(models, parameter.factorDepthReferenceHeight,
                                      parameter.factorForNearBedConcentration);
  getMessageReporter().report(1, "The exchage rate tpye '" + parameter.exchangeType +
                                     "' is unkwon. Program cannot continue.");
  return nullptr;
}

}  // namespace

SuspCalc::SuspCalc(Grid& grid, double minWaterDepth, const SuspensionInput& input,
                   const SedParameters& sedParameters, const CalculusSedBase& bed,
                   const KORVparse::IRsuspparam1d& parameter)
    : AdvecDiffCalc(grid, minWaterDepth, input), sedParameters_(sedParameters), bed_(bed) {
  const std::string scheme = KORVtools::toUpperCase(parameter.scheme);
  // These are the names for which SuspensionInput::createScheme builds Guinot or HollyPreiss; both
  // places compare in upper case, so they agree however the input is spelled.
  if (scheme == "MDPM" || scheme == "HOLLY" || scheme == "HOLLYPREISS") {
    getMessageReporter().report(
        1, "It is not possible to compute sediment exchange with\nbed in combination with the "
           "chosen scheme.\nPlease chose an other scheme\nProgram cannot continue.");
    complete_ = false;
    return;
  }
  // A shape factor of zero or less counts as not given: 0.0 yields 0.7, while 0.9 is kept.
  const double shapeFactor =
      parameter.shapeFactor > 0.0 ? parameter.shapeFactor : wuWangShapeFactor;
  settling_ = Korvella::createSettlingVelocity(parameter.sinkVelocityType == "none"
                                                   ? "vanrijn"
                                                   : parameter.sinkVelocityType,
                                               sedParameters, shapeFactor);
  nearBed_ = Korvella::createNearBedConcentration(
      parameter.concentrationType == "none" ? "vanrijn" : parameter.concentrationType);
  adaptation_ = Korvella::createAdaptationCoefficient("lin");
  transportType_ = Korvella::createTransportTypeFactor(parameter.transportTypeFactor);
  if (!transportType_)
    getMessageReporter().report(1, "The transport type factor '" +
                                       parameter.transportTypeFactor +
                                       "' is unknown. Program cannot continue.");
  // Leaving here keeps null formulas out of the models that are handed to the exchange sources.
  if (!settling_ || !nearBed_ || !adaptation_ || !transportType_) {
    complete_ = false;
    return;
  }
  if (parameter.localSlope == "on")
    localSlope_ = std::make_unique<LocalSlopeThetaCritical>(sedParameters);
  // models holds plain pointers to formulas owned by this object, so they must outlive the
  // exchange sources. The header ensures it by declaring exchangeSources_ after them, since
  // members are destroyed in reverse order.
  const ExchangeModels models{settling_.get(), adaptation_.get(), nearBed_.get(),
                              transportType_.get(), parameter.useTransportTypeFactor == "yes"};
  // Entry i belongs to element i, and computeExchangeRates indexes it that way. With one source
  // per element, parallel iterations do not share a source object.
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
    std::unique_ptr<ExchangeRate> rate = createExchangeRate(parameter, models);
    if (!rate) {
      complete_ = false;
      return;
    }
    if (localSlope_) rate->addModifier(localSlope_.get());
    exchangeSources_.push_back(
        std::make_unique<SourceSkQuick>(sedParameters, std::move(rate), minWaterDepth));
  }
}

// Defaulted here because the unique_ptr members need complete types to delete, and the header only
// forward-declares them.
SuspCalc::~SuspCalc() = default;

int SuspCalc::runStep(double dt) {
  // After a failed set-up exchangeSources_ may hold fewer entries than the grid has elements, and
  // indexing it by element would run past its end.
  KORV_ASSERT(complete_, "KORVchain/suspension/KCSuspCalc",
              "a suspended-load calculus whose set-up failed is never stepped");
  // distributeExchange skips inactive soils, so the flags must be refreshed before the exchange is
  // shared out.
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
    CrossSection& section = *grid_.getElement(i).getCrossSection();
    section.updateSoilActiveFlags(sedParameters_.wettingFraction_);
    section.sumActiveSoilWidth();
  }
  sweepEdgeFluxes(dt);
  // The rates of all elements are computed before updateElements moves any bed, so they rest on
  // the bed as it was before this step's exchange.
  computeExchangeRates(dt);
  evaluateExternalSources(dt);
  updateElements(dt);
  finishStep();
  return 0;
}

void SuspCalc::computeExchangeRates(double dt) {
  const int m = static_cast<int>(grid_.getNumElements());
  Korvella::forEachIndex(0, m, elementsPerChunk, [&](int e) {
    const std::size_t i = static_cast<std::size_t>(e);
    Element& element = grid_.getElement(i);
    SuspendedVar& state = element.susp_;
    state.sumExchangeRates_ = 0.0;
    for (std::size_t k = 0; k < numClasses_; ++k) {
      const double Sk = exchangeSources_[i]->getSource(k, sedParameters_.getGrainDiameter(k),
                                                       element, dt, 0.0, false);
      // Sk == Sk is false only for NaN, so this catches a bad rate before it spreads into volumes
      // and bed levels.
      KORV_ASSERT(Sk == Sk, "KORVchain/suspension/KCSuspCalc", "Sk == Sk");
      state.exchangeRates_[k] = Sk;
      state.sumExchangeRates_ += Sk;
    }
    KORV_ASSERT(state.sumExchangeRates_ == state.sumExchangeRates_,
                "KORVchain/suspension/KCSuspCalc", "sumSk == sumSk");
  });
}

std::vector<SuspCalc::SoilExchange> SuspCalc::distributeExchange(Element& element,
                                                                 double dt) const {
  SuspendedVar& state = element.susp_;
  CrossSection& section = *element.getCrossSection();
  const double dx = element.length_;
  const double p = sedParameters_.getOneMinusPorosity();
  const double waterLevel = section.getTables().waterLevel_;
  double wettedBed = 0.0;
  for (const CrossSectionSlice* slice : section.getBottomSlices())
    wettedBed += slice->getWettedWidth(waterLevel);
  std::vector<SoilExchange> soils;
  // Cleared before the early return, so that an element without exchange does not carry the
  // volumes of the last step into its balance.
  std::fill(state.exchangedVolumes_.begin(), state.exchangedVolumes_.end(), 0.0);
  state.sumExchangedVolumes_ = 0.0;
  if (state.sumExchangeRates_ == 0.0 || wettedBed == 0.0) {
    std::fill(state.exchangeRates_.begin(), state.exchangeRates_.end(), 0.0);
    state.sumExchangeRates_ = 0.0;
    return soils;
  }
  std::vector<double> perWidth(numClasses_, 0.0);  // the rate times the width, summed
  double widths = 0.0;
  for (std::size_t s = 0; s < section.getNumSoils(); ++s) {
    SoilDescription& soil = section.getSoil(s);
    const double b = soil.getWeight();
    // The soils kept here have a control volume and a positive width; updateBed relies on both
    // when it divides by the width and reads the mixture.
    if (!soil.isActive() || soil.controlVolume_ == nullptr || b <= 0.0) continue;
    // Solid volume of the control volume: p = 0.6, a thickness of 0.1 m, b = 10 m and dx = 100 m
    // give 60 m3.
    const double content = p * std::max(0.0, soil.controlVolume_->getThickness()) * b * dx;
    SoilExchange exchange{&soil, std::vector<double>(numClasses_, 0.0)};
    for (std::size_t k = 0; k < numClasses_; ++k) {
      const double Sk = state.exchangeRates_[k];
      KORV_ASSERT(Sk == Sk, "KORVchain/suspension/KCSuspCalc", "Sk == Sk");
      double volume = Sk * dt * b * dx;
      // With a content of 60 m3 and a class fraction of 0.25 at most 15 m3 can erode, even if
      // 0.001 m/s over 60 s asks for 60 m3. Deposition is negative and passes uncapped;
      // balanceElement limits it.
      if (Sk > 0.0) volume = std::min(volume, content * soil.controlVolume_->getMixture()[k]);
      exchange.volumes[k] = volume;
      state.exchangedVolumes_[k] += volume;
      perWidth[k] += volume / (dx * dt);
    }
    widths += b;
    soils.push_back(std::move(exchange));
  }
  state.sumExchangeRates_ = 0.0;
  for (std::size_t k = 0; k < numClasses_; ++k) {
    // Replaces the requested rate by the mean rate after the cap. For one soil 10 m wide, 15 m3
    // over 100 m and 60 s give 0.00025 m/s instead of 0.001 m/s.
    state.exchangeRates_[k] = widths > 1e-12 ? perWidth[k] / widths : 0.0;
    state.sumExchangeRates_ += state.exchangeRates_[k];
    state.sumExchangedVolumes_ += state.exchangedVolumes_[k];
  }
  return soils;
}

void SuspCalc::updateElements(double dt) {
  const int m = static_cast<int>(grid_.getNumElements());
  // Only the first element adds to the inflow and only the last to the outflow, so the
  // elements share nothing here.
  Korvella::forEachIndex(0, m, elementsPerChunk, [&](int i) {
    Element& element = grid_.getElement(static_cast<std::size_t>(i));
    std::vector<SoilExchange> soils = distributeExchange(element, dt);
    // A dry element has no area to divide by, so it gets no new concentration and its bed stays as
    // it is.
    if (element.consVar_.area_ != 0.0) {
      // A chain of one element does not count as having a last element, so its negative volumes
      // are limited without the extra condition on the net rate.
      balanceElement(element, dt, m > 1 && i + 1 == m, soils);
      updateBed(element, soils);
    }
    // Must follow the balance, which still needs the area of the previous step.
    element.susp_.areaOld_ = element.consVar_.area_;
  });
  // Summed in element order after the loop, so that every thread count gives the same total.
  for (int i = 0; i < m; ++i) {
    const Element& element = grid_.getElement(static_cast<std::size_t>(i));
    if (element.consVar_.area_ == 0.0) continue;
    for (std::size_t k = 0; k < numClasses_; ++k)
      sourceVolume_ += dt * element.susp_.externalSources_[k];
  }
}

void SuspCalc::balanceElement(Element& element, double dt, bool lastElement,
                              std::vector<SoilExchange>& soils) {
  SuspendedVar& state = element.susp_;
  const double dx = element.length_;
  const double area = element.consVar_.area_;
  const double width = element.tmpVar_.activeSuspendedWidth_;
  // At the last element a class is kept from going negative only while the whole element
  // deposits, checked on the total.
  double netRate = state.sumExchangeRates_;
  if (lastElement) {
    double advected = 0.0;
    double diffusive = 0.0;
    totalTerms(element, dt, advected, diffusive);
    const double total = dx * state.areaOld_ * state.totalC_ - advected - diffusive +
                         state.sumExchangedVolumes_ + dt * state.sumExternalSources_;
    // With -5 m3 exchanged and a total of -2 m3, 3 m3 still deposit, so the net rate stays
    // negative and classes are limited. With -1 m3 exchanged it turns positive, and the limiting
    // of single classes is off.
    if (total < 0.0 && netRate < 0.0 && width >= 1e-15)
      netRate = (state.sumExchangedVolumes_ - total) / (dx * width * dt);
  }
  state.totalCNew_ = 0.0;
  for (std::size_t k = 0; k < numClasses_; ++k) {
    double advectedUp = 0.0, advectedDown = 0.0, diffusiveUp = 0.0, diffusiveDown = 0.0;
    classTerms(element, k, dt, advectedUp, advectedDown, diffusiveUp, diffusiveDown);
    if (element.getEdge(0)->elemLft_ == nullptr) inflowVolume_ += advectedUp + diffusiveUp;
    if (element.getEdge(1)->elemRgt_ == nullptr) outflowVolume_ += advectedDown + diffusiveDown;
    // A reference, so that a reduction below also corrects the volume stored in the state.
    double& exchanged = state.exchangedVolumes_[k];
    double volume = state.classC_[k] * dx * state.areaOld_ - (advectedDown - advectedUp) -
                    (diffusiveDown - diffusiveUp) + exchanged + dt * state.externalSources_[k];
    if (volume < 0.0 && (!lastElement || netRate < 0.0)) {
      if (width >= 1e-15 && exchanged < 0.0) {
        // The deposition of every soil shrinks alike, so that the water keeps nothing negative.
        const double reduced = std::min(0.0, exchanged - volume);
        // If -5 m3 were exchanged and the volume is -2 m3, reduced is -3 and every soil keeps 0.6
        // of its deposition. If only -1 m3 was exchanged, reduced is 0 and nothing deposits.
        for (SoilExchange& soil : soils) soil.volumes[k] *= reduced / exchanged;
        exchanged = reduced;
        KORV_ASSERT(dx * width * dt != 0.0, "KORVchain/suspension/KCSuspCalc",
                    "exchangeArea != 0.0");
        state.exchangeRates_[k] = exchanged / (dx * width * dt);
        KORV_ASSERT(state.exchangeRates_[k] == state.exchangeRates_[k],
                    "KORVchain/suspension/KCSuspCalc", "Sk == Sk");
      }
      volume = 0.0;
    }
    double c = volume / (dx * area);
    // Also catches a negative volume that the last element let through, so no class ends below
    // zero.
    if (c < 1e-15) c = 0.0;
    state.classCNew_[k] = c;
    state.totalCNew_ += c;
  }
  // Limiting may have changed single classes, so the sums from distributeExchange are rebuilt;
  // updateBed reads the volume sum.
  state.sumExchangeRates_ = 0.0;
  state.sumExchangedVolumes_ = 0.0;
  for (std::size_t k = 0; k < numClasses_; ++k) {
    state.fractionsNew_[k] = state.totalCNew_ > 0.0 ? state.classCNew_[k] / state.totalCNew_ : 0.0;
    state.sumExchangeRates_ += state.exchangeRates_[k];
    state.sumExchangedVolumes_ += state.exchangedVolumes_[k];
  }
  state.suspendedVolume_ = state.totalCNew_ * dx * area;
}

void SuspCalc::updateBed(Element& element, const std::vector<SoilExchange>& soils) const {
  const double dx = element.length_;
  const double p = sedParameters_.getOneMinusPorosity();
  double largestChange = 0.0;
  for (const SoilExchange& exchange : soils) {
    // Net solid volume over the classes, positive for erosion. With dx = 100 m, a width of 10 m
    // and p = 0.6, 6 m3 lower the bed by 0.01 m.
    double volume = 0.0;
    for (double v : exchange.volumes) volume += v;
    SoilDescription& soil = *exchange.soil;
    // Erosion never reaches below the soil's fixed bed: it takes at most the control volume.
    soil.suspendedLevelChange_ =
        std::max(-volume / (dx * soil.getWeight() * p), soil.fixedBottomLevel_ - soil.bedLevel_);
    largestChange = std::max(largestChange, std::fabs(soil.suspendedLevelChange_));
  }
  if (largestChange == 0.0) return;
  // Adds the size of the change, rise or fall, so alternating erosion and deposition do not cancel
  // out.
  element.tmpVar_.cumulativeBedChange_ += largestChange;
  // What the water gained the bed lost, hence the minus; dividing by p turns solids into bulk
  // volume, 6 m3 into 10 m3 for p = 0.6.
  element.tmpVar_.cumulativeVolumeChange_ -= element.susp_.sumExchangedVolumes_ / p;
  element.getCrossSection()->applyBedLevelChange();
  std::vector<double> grains(numClasses_, 0.0);
  std::vector<double> crossing(numClasses_, 0.0);
  for (const SoilExchange& exchange : soils) {
    // The grain area of a class after the step: what the control volume held less what the
    // water took from this soil.
    const auto grainArea = [&](const SoilDescription& soil, double oldArea, std::size_t k) {
      // A fraction of 0.25, an old area of 1 m2 and p = 0.6 give 0.15 m2 of grains; 6 m3 taken
      // over 100 m leave 0.09 m2. The floor at 0 absorbs rounding when a class is eroded
      // completely.
      return std::max(0.0, soil.controlVolume_->getMixture()[k] * oldArea * p -
                               exchange.volumes[k] / dx);
    };
    bed_.updateComposition(element, *exchange.soil, grainArea, grains, crossing);
  }
}

}  // namespace KorvChain
