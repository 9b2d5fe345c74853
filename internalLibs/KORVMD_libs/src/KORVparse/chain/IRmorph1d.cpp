/*
 * Builds the sediment-transport block of a river chain and checks what concerns several of its
 * sub-blocks at once. The definition constructor registers the kinds of sub-block, and both
 * constructors then tie the block names to typed pointers. The checks work through these pointers
 * and test them for null first, because a sub-block may be left out. validate() starts with the
 * inherited checks, counts its own errors on top, warns only while that count is zero, and closes
 * with the match between bed-load formula and grain classes.
 */
#include "KORVparse/chain/IRmorph1d.h"

#include "KORVparse/bedmaterial/IRsoildef.h"
#include "KORVparse/bedmaterial/MixtureNames.h"
#include "KORVparse/chain/HydroStepCheck.h"
#include "KORVparse/chain/IRcalc1d.h"

#include "KORVcore/KorvTools.h"

#include <algorithm>

namespace KORVparse {

namespace {

// With a std::string on the left this compares contents, not pointers. The match is exact: 'MPM'
// is not 'mpm'.
bool among(const std::string& value, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* name) { return value == name; });
}

}  // namespace

IRmorph1d::IRmorph1d(InputBlock* logicalParent)
    : LinkedBlock("MORPHOLOGY", logicalParent, false, false) {
  addLogicalBlock(std::make_unique<IRmorphparam1d>(this));
  addLogicalBlock(std::make_unique<IRbedmat1d>(this));
  addLogicalBlock(std::make_unique<IRbedload1d>(this));
  addLogicalBlock(std::make_unique<IRsuspload1d>(this));
  addLogicalBlock(std::make_unique<IRbedic1d>(this));
  addLogicalBlock(std::make_unique<IRmorphsrc1d>(this));
  addLogicalBlock(std::make_unique<IRGravitationalTransport1d>(this));
  linkSubBlocks();
}

IRmorph1d::IRmorph1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent), parent_(actualParentAs<IRcalc1d>(*this)) {
  linkSubBlocks();
}

// Shared by both constructors, so that the definition and the actual block tie the same names to
// the same members.
void IRmorph1d::linkSubBlocks() {
  links_.single("BEDMATERIAL", bedmat_ptr, "bedmat_ptr");
  links_.single("BEDLOAD", bedload_ptr, "bedload_ptr");
  links_.single("SUSPENDED_LOAD", susp_load_ptr, "susp_load_ptr");
  links_.single("PARAMETER", morphparam_ptr, "morphparam_ptr");
  links_.single("INITIAL", initial_ptr, "initial_ptr");
  links_.single("SOURCE", source_ptr, "source_ptr");
  links_.single("GRAVITATIONAL_TRANSPORT", gravity_ptr, "gravity_ptr");
}

std::string IRmorph1d::getShortDescription() const {
  return "This Block defines the morphologic specifications for the simulation.";
}

std::string IRmorph1d::getLongDescription() const {
  return "Unlike the hydraulics block, this block is not compulsory: without it sediment "
         "transport is inactive. The effect of gravity on the topography is treated in "
         "GRAVITATIONAL_TRANSPORT.";
}

std::string IRmorph1d::getExample() const {
  return "MORPHOLOGY\n{\n   BEDMATERIAL\n   {\n      [...]\n   }\n   BEDLOAD\n   {\n      [...]\n"
         "   }\n   SUSPENDED_LOAD\n   {\n      [...]\n   }\n   PARAMETER\n   {\n      [...]\n"
         "   }\n   INITIAL\n   {\n      [...]\n   }\n   SOURCE\n   {\n      [...]\n   }\n"
         "   GRAVITATIONAL_TRANSPORT\n   {\n      [...]\n   }\n}\n";
}

// Without a formula or grain classes there is nothing to compare and the result is 0. A formula in
// neither list passes with whatever number of classes.
int IRmorph1d::checkFormulaGrainClasses() {
  if (bedmat_ptr == nullptr || bedload_ptr == nullptr || bedload_ptr->formula_ptr == nullptr ||
      bedmat_ptr->grncls_ptr == nullptr)
    return 0;
  const std::string& formula = bedload_ptr->formula_ptr->bedloadFormula;
  const std::size_t classes = bedmat_ptr->grncls_ptr->diameters.size();
  const std::string advice = "'" + formula + "'. Please change bedload formula or grain classes!";
  // Three diameters with 'mpm' are refused, one passes.
  if (classes > 1 && among(formula, {"mpm", "engelundhansen", "rickenmann", "smartjaeggi",
                                     "vanrijn", "power_law"})) {
    addError(
        "'diameters' in GRAIN_CLASS block has more than one grain class defined, which is not "
        "compatible with the single grain bedload formula " +
        advice);
    return 1;
  }
  // One diameter with 'mpmh' is refused, two pass. An empty list is refused here too, while the
  // test above lets it through.
  if (classes < 2 && among(formula, {"mpmh", "mpm_multi", "smartjaeggi_multi", "wu"})) {
    addError(
        "'diameters' in GRAIN_CLASS block has less than two grain classes defined, which is "
        "not compatible with the multi-grain bedload formula " +
        advice);
    return 1;
  }
  return 0;
}

int IRmorph1d::validate() {
  int errors = InputBlock::validate();
  if (bedload_ptr == nullptr && susp_load_ptr == nullptr) {
    addError("At least block 'BEDLOAD' or 'SUSPENDED_LOAD' must be defined.");
    ++errors;
  }
  if (initial_ptr == nullptr) {
    addError("The 'INITIAL' block must be defined for morphological simulations.");
    ++errors;
  }
  // Each message counts as one error, so the returned number agrees with the messages added.
  if (bedmat_ptr != nullptr)
    for (const std::string& error : unknownMixtureErrors(*this, bedmat_ptr->mixtr_ptrV)) {
      addError(error);
      ++errors;
    }
  // The comparison with the soils needs a fixed thickness, hence the test for "constant", and it
  // is left out once an error has been found.
  if (errors == 0 && bedmat_ptr != nullptr && morphparam_ptr != nullptr &&
      morphparam_ptr->controlVolumeType == "constant")
    for (const IRsoildef* soil : bedmat_ptr->soildef_ptrV)
      if (const auto warning = activeLayerBelowTheSoil(
              morphparam_ptr->controlVolumeThickness,
              "control_volume_thickness = " + KORVtools::toString(morphparam_ptr->controlVolumeThickness) + " m",
              *soil)) {
        addWarning(*warning);
        // One warning serves for the whole block, even if several soils would give it.
        break;
      }
  if (errors == 0 && bedload_ptr != nullptr && bedload_ptr->parameter_ptr != nullptr && parent_ != nullptr)
    if (const auto warning = hydraulicCycleTooLong(*parent_, bedload_ptr->parameter_ptr->hydroStep))
      addWarning(*warning);
  // Runs whatever the count so far, so a formula error can follow warnings already given.
  return errors + checkFormulaGrainClasses();
}

std::unique_ptr<InputBlock> IRmorph1d::createActual(InputBlock* actualParent) {
  return makeActual<IRmorph1d>(actualParent);
}

// Stays empty because the input sits in the sub-blocks; neither constructor calls it.
void IRmorph1d::defineTags() {}

}  // namespace KORVparse
