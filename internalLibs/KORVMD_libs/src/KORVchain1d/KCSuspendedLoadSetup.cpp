// The suspended load of a river chain: with MORPHOLOGY > SUSPENDED_LOAD, its input (initial
// concentrations, scheme, boundaries) and the calculus the PARAMETER block chooses: the
// suspended load exchanging with the bed (sediment_exchange = on) or a pollutant.
#include "KORVchain1d/KORVchain_1d.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRhydr1d.h"
#include "KORVparse/chain/IRic1d.h"
#include "KORVparse/chain/IRmorph1d.h"
#include "KORVparse/chain/IRsuspload1d.h"
#include "KORVparse/chain/IRsuspparam1d.h"

namespace KorvChain {

namespace {

// Under which the restarts keep the concentrations.
const std::string suspendedLoadKey = Korvella::regionStateKey + "suspended load";

}  // namespace

void KORVchain_1d::createSuspendedLoad(const KORVparse::IRcalc1d& input) {
  if (input.morph_ptr == nullptr || input.morph_ptr->susp_load_ptr == nullptr) return;
  const KORVparse::IRsuspload1d& block = *input.morph_ptr->susp_load_ptr;
  suspensionInput_ = std::make_unique<SuspensionInput>(
      *input.morph_ptr, *sedParameters_, sedInput_->getMixtures(), *grid_, series_, *this,
      getEndTime());
  if (!suspensionInput_->isComplete()) return;
  // A restart of an earlier version, or of a run without this suspended load, holds none.
  const auto* restart = dynamic_cast<const InitialFile*>(initialConditions_.get());
  if (restart != nullptr &&
      KORVtools::toUpperCase(input.hydr_ptr->ic_ptr->initialType_) == "CONTINUE" &&
      restart->getCouplingSeries().count(suspendedLoadKey) == 0)
    Korvella::getMessageReporter().report(
        2, "The region '" + getSubDomainName() + "' continues its water from the restart '" +
               restart->getPath() + "', which holds no suspended load: its concentrations start "
               "from the SUSPENDED_LOAD INITIAL block.");
  if (block.susp_param_ptr->sedimentExchange == "on") {
    auto calculus = std::make_unique<SuspCalc>(*grid_, minWaterDepth_, *suspensionInput_,
                                               *sedParameters_, *sedCalc_, *block.susp_param_ptr);
    if (!calculus->isComplete()) return;
    suspendedCalc_ = std::move(calculus);
  } else {
    suspendedCalc_ = std::make_unique<PollutantCalc>(*grid_, minWaterDepth_, *suspensionInput_);
  }
  registerKeptState(suspendedLoadKey, *suspendedCalc_);
  createSuspensionOutput(input);
}

}  // namespace KorvChain
