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

void KORVchain_1d::createSuspendedLoad(const KORVparse::IRcalc1d& input) {
  if (input.morph_ptr == nullptr || input.morph_ptr->susp_load_ptr == nullptr) return;
  const KORVparse::IRsuspload1d& block = *input.morph_ptr->susp_load_ptr;
  suspensionInput_ = std::make_unique<SuspensionInput>(
      *input.morph_ptr, *sedParameters_, sedInput_->getMixtures(), *grid_, series_, *this,
      getEndTime());
  if (!suspensionInput_->isComplete()) return;
  // The restarts hold no concentrations.
  if (KORVtools::toUpperCase(input.hydr_ptr->ic_ptr->initialType_) == "CONTINUE")
    Korvella::getMessageReporter().report(
        2, "The region '" + getSubDomainName() + "' continues its water from a restart, but its "
           "suspended load starts from its SUSPENDED_LOAD INITIAL block: the restarts do not hold "
           "the concentrations, so the suspended load does not follow the run it continues.");
  if (block.susp_param_ptr->sedimentExchange == "on") {
    auto calculus = std::make_unique<SuspCalc>(*grid_, minWaterDepth_, *suspensionInput_,
                                               *sedParameters_, *sedCalc_, *block.susp_param_ptr);
    if (!calculus->isComplete()) return;
    suspendedCalc_ = std::move(calculus);
  } else {
    suspendedCalc_ = std::make_unique<PollutantCalc>(*grid_, minWaterDepth_, *suspensionInput_);
  }
  createSuspensionOutput(input);
}

}  // namespace KorvChain
