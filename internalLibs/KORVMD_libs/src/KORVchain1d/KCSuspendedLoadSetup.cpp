// The suspended load of a river chain: with MORPHOLOGY > SUSPENDED_LOAD, its input (initial
// concentrations, scheme, boundaries) and the calculus the PARAMETER block chooses.
#include "KORVchain1d/KORVchain_1d.h"

#include "KORVcore/MessageReporter.h"
#include "KORVparse/IRcalc1d.h"
#include "KORVparse/IRmorph1d.h"
#include "KORVparse/IRsuspload1d.h"

namespace KorvChain {

void KORVchain_1d::createSuspendedLoad(const KORVparse::IRcalc1d& input) {
  if (input.morph_ptr == nullptr || input.morph_ptr->susp_load_ptr == nullptr) return;
  const KORVparse::IRsuspload1d& block = *input.morph_ptr->susp_load_ptr;
  const std::string where = "The SUSPENDED_LOAD of the region '" + getSubDomainName() + "'";
  if (block.susp_param_ptr->sedimentExchange == "on") {
    Korvella::getMessageReporter().report(
        1, where + " exchanges sediment with the bed (sediment_exchange = on), which is not "
                   "available in this build; set sediment_exchange = off for a pollutant.");
    return;
  }
  suspensionInput_ = std::make_unique<SuspensionInput>(
      *input.morph_ptr, *sedParameters_, sedInput_->getMixtures(), *grid_, series_, *this,
      getEndTime());
  if (!suspensionInput_->isComplete()) return;
  suspendedCalc_ = std::make_unique<PollutantCalc>(*grid_, minWaterDepth_, *suspensionInput_);
}

}  // namespace KorvChain
