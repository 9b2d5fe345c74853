/*
 * Assembles the sediment transport part of a 2D region from eight optional sub-blocks and checks
 * the rules that span several of them. Each sub-block is reached through a typed link that is null
 * when the block is absent, so the checks test the links before they follow them. validate first
 * lets the inherited checks pass, then compares sources with transport modes, mixture names with
 * their definitions, layer thicknesses with soils and grain classes with the bed-load formula.
 */
#include "KORVparse/plane/IRmorph2d.h"

#include "KORVparse/bedmaterial/IRsoildef.h"
#include "KORVparse/bedmaterial/MixtureNames.h"
#include "KORVparse/plane/IRkorvplane.h"

#include "KORVcore/KorvTools.h"

#include <algorithm>

namespace KORVparse {

// The definition leaves parent_ null, even though it sits below a region definition; code that
// needs the region must work on an actual block.
IRmorph2d::IRmorph2d(InputBlock* logicalParent)
    : LinkedBlock("MORPHOLOGY", logicalParent, false, false) {
  addLogicalBlock(std::make_unique<IRmorphparam2d>(this));
  addLogicalBlock(std::make_unique<IRbedmat2d>(this));
  addLogicalBlock(std::make_unique<IRbedload2d>(this));
  addLogicalBlock(std::make_unique<IRbedic2d>(this));
  addLogicalBlock(std::make_unique<IRsuspload2d>(this));
  addLogicalBlock(std::make_unique<IRGravitationalTransport>(this));
  addLogicalBlock(std::make_unique<IRmorphsrc2d>(this));
  addLogicalBlock(std::make_unique<IRapparentCohesion>(this));
  linkSubBlocks();
}

IRmorph2d::IRmorph2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  // The cast gives null for a parent of another type, and the assertion stops that here instead of
  // at a later use of parent_.
  parent_ = dynamic_cast<IRkorvplane*>(actualParent);
  KORV_ASSERT(parent_ != nullptr, "KORVparse/plane/IRmorph2d",
              "this->parent_ != nullptr");
  linkSubBlocks();
}

void IRmorph2d::linkSubBlocks() {
  links_.single("BEDLOAD", bedload_ptr, "bedload_ptr");
  links_.single("INITIAL", ic_ptr, "ic_ptr");
  links_.single("PARAMETER", morphparam_ptr, "morphparam_ptr");
  links_.single("SUSPENDED_LOAD", susp_load_ptr, "susp_load_ptr");
  links_.single("SOURCE", src_ptr, "src_ptr");
  links_.single("GRAVITATIONAL_TRANSPORT", gravity_ptr, "gravity_ptr");
  links_.single("BEDMATERIAL", bedmat_ptr, "bedmat_ptr");
  links_.single("APPARENT_COHESION", apparentcohesion_ptr, "apparentcohesion_ptr");
}

std::string IRmorph2d::getShortDescription() const {
  return "Defines the morphologic specifications for a simulation with bedload and/or suspended "
         "transport. ";
}

std::string IRmorph2d::getLongDescription() const {
  return "<p>Unlike HYDRAULICS, this block is not compulsory: without it all sediment transport "
         "is inactive. BEDLOAD activates bed-load transport and SUSPENDED_LOAD suspended-load "
         "transport. BEDMATERIAL holds the soil of the bed, INITIAL the initial conditions, "
         "SOURCE the sediment in- and outtakes, GRAVITATIONAL_TRANSPORT the effect of gravity "
         "on the topography, PARAMETER the global parameters of both transport modes and "
         "APPARENT_COHESION the effects of apparent cohesion on bank failures and "
         "transport.</p>";
}

std::string IRmorph2d::getExample() const {
  std::string example = "MORPHOLOGY\n{\n";
  for (const char* keyword :
       {"BEDMATERIAL", "INITIAL", "BEDLOAD", "SUSPENDED_LOAD", "GRAVITATIONAL_TRANSPORT", "SOURCE",
        "PARAMETER", "APPARENT_COHESION"})
    example += std::string("   ") + keyword + "\n   {\n      [...]\n   }\n";
  return example + "}\n";
}

// Returns the number of errors; warnings do not count. Inherited errors end the check at once,
// because the comparisons below read values of several sub-blocks and would report follow-up
// faults on input that is already refused.
int IRmorph2d::validate() {
  const int inherited = InputBlock::validate();
  if (inherited > 0) return inherited;
  // Bed load, or suspended load with sediment exchange switched on, gives a source something to
  // act with. Suspended load without exchange does not count, so SOURCE plus SUSPENDED_LOAD alone
  // still warns.
  if (src_ptr != nullptr && bedload_ptr == nullptr && !exchangesSuspendedSediment())
    addWarning(
        "A source block for external sources has been defined without bedload or "
        "suspension with soil exchange being activated. This doesnt make a lot of sense "
        "unless you want to play some kind of bagger-simulator.");
  int errors = 0;
  if (bedmat_ptr != nullptr)
    for (const std::string& error : unknownMixtureErrors(*this, bedmat_ptr->mixtr_ptrV)) {
      addError(error);
      ++errors;
    }
  // Skipped after a mixture error, so that the layer warning is not given on soils whose mixtures
  // are unknown. The grain class check below runs in either case.
  if (errors == 0) warnOfAnActiveLayerBelowItsSoil();
  return errors + checkGrainClassesAgainstFormula();
}

// Applies to the "constant" control volume, the type whose thickness is fixed in the input. Each
// thickness is followed through its material index to the soil name assigned to that index, and
// from there to the soil definition.
void IRmorph2d::warnOfAnActiveLayerBelowItsSoil() {
  if (bedmat_ptr == nullptr || bedmat_ptr->soilass_ptr == nullptr || morphparam_ptr == nullptr ||
      morphparam_ptr->control_volume_type != "constant")
    return;
  const IRmorphparam2d& parameters = *morphparam_ptr;
  const IRsoilass& assignment = *bedmat_ptr->soilass_ptr;
  // Thickness and index are parallel lists, and the loop stops at the shorter one. With
  // thicknesses (0.05 0.1), indices (1 2) and an assignment of index 2 to "gravel", the step k = 1
  // compares 0.1 m with the soil "gravel".
  for (std::size_t k = 0; k < parameters.control_volume_thickness.size() &&
                          k < parameters.control_volume_thickness_index.size();
       ++k) {
    const int index = parameters.control_volume_thickness_index[k];
    for (std::size_t a = 0; a < assignment.index.size() && a < assignment.soil.size(); ++a) {
      if (assignment.index[a] != index) continue;
      for (const IRsoildef* soil : bedmat_ptr->soildef_ptrV)
        if (soil->name == assignment.soil[a])
          if (const auto warning = activeLayerBelowTheSoil(
                  parameters.control_volume_thickness[k],
                  "control_volume_thickness = " + KORVtools::toString(parameters.control_volume_thickness[k]) +
                      " m (the index " + std::to_string(index) + ")",
                  *soil)) {
            addWarning(*warning);
            // One warning per region is enough; further index and soil pairs are not looked at.
            return;
          }
    }
  }
}

bool IRmorph2d::exchangesSuspendedSediment() const {
  return susp_load_ptr != nullptr && susp_load_ptr->susp_param_ptr != nullptr &&
         susp_load_ptr->susp_param_ptr->sediment_exchange == "on";
}

// Returns 1 for a mismatch and 0 otherwise, also when a block needed for the comparison is absent.
// Three diameters with a single-grain formula fail, as does one diameter with a multi-grain
// formula. A formula in neither list passes with any number of classes.
int IRmorph2d::checkGrainClassesAgainstFormula() {
  if (bedmat_ptr == nullptr || bedload_ptr == nullptr || bedload_ptr->formula_ptr == nullptr ||
      bedmat_ptr->grncls_ptr == nullptr)
    return 0;
  const std::size_t classes = bedmat_ptr->grncls_ptr->diameters.size();
  const std::string& formula = bedload_ptr->formula_ptr->bedload_formula;
  const auto among = [&formula](const std::vector<std::string>& formulas) {
    return std::find(formulas.begin(), formulas.end(), formula) != formulas.end();
  };
  const std::string advice = "'" + formula + "'. Please change bedload formula or grain classes!";
  if (among(IRbedloadFormula2d::singleGrainFormulas) && classes >= 2) {
    addError(
        "'diameters' in GRAIN_CLASS block has more than one grain class defined, which is "
        "not compatible with the single grain bedload formula " +
        advice);
    return 1;
  }
  if (among(IRbedloadFormula2d::multiGrainFormulas) && classes <= 1) {
    addError(
        "'diameters' in GRAIN_CLASS block has less than two grain classes defined, which is "
        "not compatible with the multi-grain bedload formula " +
        advice);
    return 1;
  }
  return 0;
}

std::unique_ptr<InputBlock> IRmorph2d::createActual(InputBlock* actualParent) {
  return makeActual<IRmorph2d>(actualParent);
}

// The block consists of sub-blocks alone, so there is no tag to register and the constructors do
// not call this.
void IRmorph2d::defineTags() {}

}  // namespace KORVparse
