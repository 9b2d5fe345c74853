/*
 * Copies the MORPHOLOGY settings of one river chain into plain members, all within the
 * constructor. Every block on the way down is optional: a null pointer ends the reading or skips
 * that group, and the members concerned keep the defaults of their declarations.
 */
#include "KORVchain/sediment/KCSedParameters.h"

#include "KORVcore/KorvTools.h"
#include "KORVparse/chain/IRbedload1d.h"
#include "KORVparse/chain/IRbedloadFormula1d.h"
#include "KORVparse/chain/IRbedparameter1d.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRmorph1d.h"
#include "KORVparse/chain/IRmorphparam1d.h"

namespace KorvChain {

SedParameters::SedParameters(const KORVparse::IRcalc1d& chain) : Korvella::SedParameters(chain) {
  const KORVparse::IRmorph1d* morphology = chain.morph_ptr;
  if (morphology == nullptr) return;
  if (const KORVparse::IRmorphparam1d* parameter = morphology->morphparam_ptr) {
    controlVolumeType_ = parameter->controlVolumeType;
    controlVolumeThickness_ = parameter->controlVolumeThickness;
    controlVolumeFactor_ = parameter->controlVolumeFactor;
    maxDzTable_ = parameter->maxDzTable;
    wettingFraction_ = parameter->wettingFraction;
  }
  const KORVparse::IRbedload1d* bedload = morphology->bedload_ptr;
  if (bedload == nullptr) return;
  // The presence of the bed-load block alone turns bed load on, even when it holds neither a
  // formula nor a parameter block.
  bedload_ = true;
  if (const KORVparse::IRbedloadFormula1d* formula = bedload->formula_ptr) {
    bedloadFormula_ = formula->bedloadFormula;
    bedFormsValue_ = formula->bedForms;
  }
  if (const KORVparse::IRbedparameter1d* parameter = bedload->parameter_ptr) {
    upwindFactor_ = parameter->upwind;
    abrasion_ = parameter->abrasion == "on";
    // Upper-casing makes the choice independent of case, so "main" gives Main; any other text than
    // MAIN or BOTTOM, an empty one included, falls to General.
    const std::string mode = KORVtools::toUpperCase(parameter->velocityArea);
    velocityAreaMode_ = mode == "MAIN" ? Main : mode == "BOTTOM" ? Bottom : General;
  }
}

}  // namespace KorvChain
