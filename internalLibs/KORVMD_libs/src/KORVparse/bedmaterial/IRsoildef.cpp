/*
 * Holds one named soil with its stack of layers and checks the armour settings against the number
 * of grain classes. The definition object carries the model type and the LAYER definition; an
 * actual block copies the type from it and reaches the grain classes through its BEDMATERIAL
 * parent. Its layers use the same parent pointer and type for their own checks. The remaining
 * functions answer questions about a finished soil: which indices it was given, how deep it
 * reaches and whether an active layer is thicker than that.
 */
#include "KORVparse/bedmaterial/IRsoildef.h"

#include "KORVparse/bedmaterial/IRgrainclass.h"
#include "KORVparse/bedmaterial/IRsublayer.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>

namespace KORVparse {

namespace {

// Negative on purpose: the checks below test for "greater than 0", so an untouched value counts as
// not given.
const std::string notGiven = "-1.0";

}  // namespace

IRsoildef::IRsoildef(InputBlock* logicalParent, std::string type)
    : LinkedBlock("SOIL_DEF", logicalParent, true, true), parentType(std::move(type)) {
  // The type is checked this early because validate treats everything other than "1D" as 2D; a
  // misspelt type would otherwise pick the wrong rules without notice.
  KORV_ASSERT(parentType == "1D" || parentType == "2D", "KORVparse/bedmaterial/IRsoildef",
              "parent_type == \"1D\" || parent_type == \"2D\"");
  defineTags();
  resetMembers();
  addKeyTagName("name");
  // Ownership of the LAYER definition passes to this definition. The constructor of the actual
  // block has no such line, as it works from its logical master.
  addLogicalBlock(std::make_unique<IRsublayer>(this));
  links_.list("LAYER", sublay_ptrV, "sublay_ptrV");
}

// The static_cast is not checked at run time, so logicalMaster must be an IRsoildef definition.
// The type is copied in the initialiser list because the assertion in the body already uses it.
IRsoildef::IRsoildef(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent),
      parentType(static_cast<const IRsoildef*>(logicalMaster)->parentType) {
  // The cast gives null when the parent is no BEDMATERIAL block. The assertion stops that here,
  // because validate and IRsublayer::validate use the pointer without a further test.
  parent_ = dynamic_cast<BedMaterialParent*>(actualParent);
  KORV_ASSERT(parent_ != nullptr, "KORVparse/bedmaterial/IRsoildef",
              parentType == "1D" ? "parent1d_ptr_ != nullptr" : "parent2d_ptr_ != nullptr");
  defineTags();
  resetMembers();
  addKeyTagName("name");
  links_.list("LAYER", sublay_ptrV, "sublay_ptrV");
}

int IRsoildef::reportSharedNames(InputBlock& bedMaterial, const std::vector<IRsoildef*>& soils) {
  int errors = 0;
  // Each pair is compared once, so three soils of one name give three errors (1-2, 1-3, 2-3). They
  // are added to the BEDMATERIAL block, since the fault belongs to no single soil.
  for (std::size_t i = 0; i < soils.size(); ++i)
    for (std::size_t j = i + 1; j < soils.size(); ++j) {
      if (soils[i]->name != soils[j]->name) continue;
      bedMaterial.addError("Two SOIL_DEF blocks share the same name '" + soils[i]->name +
                           "'. Every SOIL_DEF must have an unique name.");
      ++errors;
    }
  return errors;
}

void IRsoildef::resetMembers() {
  name = Korvella::defaults::bedMaterial::soilName;
  d90ArmoredLayer = KORVtools::toDouble(notGiven);
  tauErosionStart = KORVtools::toDouble(notGiven);
  sublay_ptrV.clear();
}

std::string IRsoildef::getShortDescription() const {
  return "This block defines the structure of the soil. Every soil layer is defined within a "
         "LAYER block. Every layer has an own mixture assigned. ";
}

std::string IRsoildef::getLongDescription() const {
  return "A soil consists of one or several layers, each typically with its own mixture, written "
         "in the order of their distance from the surface. For a single grain size one LAYER "
         "defines the fixed bed by its bottom; without any LAYER a fixed bed without a layer on "
         "top is assumed. An armoured bed is given either by the d90 of the armoured layer in "
         "millimetres (single grain size only) or by a critical bottom shear stress in N/m2 "
         "(single and multiple grain sizes), which must be exceeded once before the armour "
         "erodes, for example under protecting vegetation.";
}

std::string IRsoildef::getExample() const {
  return "BEDMATERIAL\n{\n   GRAIN_CLASS\n   {\n      diameters = ( 5 21 46 )\n   }\n"
         "   MIXTURE\n   {\n      name = mixture1\n      volume_fraction = ( 30 50 20 )\n   }\n"
         "   MIXTURE\n   {\n      name = mixture2\n      volume_fraction = ( 30 40 30 )\n   }\n"
         "   SOIL_DEF\n   {\n      name = soil1\n      tau_erosion_start = 50.0\n"
         "      LAYER\n      {\n         mixture = mixture1\n         bottom_elevation = -0.5\n"
         "      }\n      LAYER\n      {\n         mixture = mixture2\n"
         "         bottom_elevation = -1.3\n      }\n   }\n"
         "   SOIL_DEF\n   {\n      name = soil2\n      d90_armored_layer = 6.8\n"
         "      LAYER\n      {\n         mixture = mixture2\n         bottom_elevation = -0.4\n"
         "      }\n      LAYER\n      {\n         mixture = mixture1\n"
         "         bottom_elevation = -2.0\n      }\n   }\n   [...]\n}\n";
}

// Applies to exactly one grain class. With two or more, validate itself refuses d90ArmoredLayer,
// so a conflict with tauErosionStart needs no check here.
bool IRsoildef::checkArmour1d(std::size_t grainClasses) {
  if (grainClasses == 1 && d90ArmoredLayer > 0.0 && tauErosionStart > 0.0) {
    addError("In SOIL_DEF '" + name +
             "', tag 'd90_armored_layer' and 'tau_erosion_start' are both selected. To avoid "
             "conflicts, choose just one of them or none.");
    return true;
  }
  return false;
}

bool IRsoildef::checkArmour2d(std::size_t grainClasses) {
  if (grainClasses == 1) {
    // A diameter within 0.01 mm of zero is taken as not given, and the member is overwritten, so
    // later readers see -1. With d90 = 0.005 and a threshold of 50 the 2D model therefore passes,
    // while checkArmour1d reports a conflict.
    if (std::fabs(d90ArmoredLayer) < 0.01) {
      d90ArmoredLayer = KORVtools::toDouble(notGiven);
      return false;
    }
    if (d90ArmoredLayer <= 0.0 || tauErosionStart <= 0.0) return false;
    addError("In SOIL_DEF '" + name +
             "', d90_armored_layer and tau_erosion_start have been defined. To avoid conflicts, "
             "choose either d90_armored_layer or tau_erosion_start or none of them");
    return true;
  }
  return false;
}

bool IRsoildef::checkLayerOrder() {
  bool failed = false;
  // Neighbours are compared, so a soil with no layer or one layer passes. Bottoms of -0.5 and -1.3
  // are in order; -0.5 twice is refused, as the second layer would have no thickness. The loop
  // goes on after a fault so that each bad layer is named.
  for (std::size_t i = 1; i < sublay_ptrV.size(); ++i) {
    const double above = sublay_ptrV[i - 1]->elev;
    const double bottom = sublay_ptrV[i]->elev;
    if (bottom < above) continue;
    addError("In SOIL_DEF '" + name + "', LAYER nr. " + std::to_string(i + 1) +
             " has its bottom_elevation at " + KORVtools::toString(bottom) +
             ", not below the bottom_elevation " + KORVtools::toString(above) +
             " of the LAYER above it. LAYER blocks are given from the uppermost layer down, "
             "each reaching deeper than the one before.");
    failed = true;
  }
  return failed;
}

int IRsoildef::validate() {
  // An inherited count is passed on as it is, but the checks below yield only 0 or 1, however many
  // errors they add.
  const int inherited = InputBlock::validate();
  if (inherited != 0) return inherited;
  // parent_ is null in a definition, so only an actual block may get this far.
  const IRgrainclass* grains = parent_->grainClass();
  bool failed = false;
  if (grains == nullptr) {
    addError("No grain classes defined. Please complete your input.");
    failed = true;
  } else {
    // The number of grain classes selects the rules: none is an error, one brings the armour check
    // of the model, and two or more forbid d90_armored_layer but only warn about
    // tau_erosion_start.
    const std::size_t n = grains->diameters.size();
    failed = parentType == "1D" ? checkArmour1d(n) : checkArmour2d(n);
    if (n == 0) {
      // The texts of the two models differ in the blanks after the full stop.
      addError("A fatal error has occured in SOIL_DEF block '" + name +
               "'. This should never happen." + (parentType == "1D" ? "  " : " ") +
               "Something is possibly wrong with GRAIN_CLASS diameter");
      failed = true;
    }
    // The rounding of tiny diameters in checkArmour2d applies to one class only, so here even d90
    // = 0.005 is refused.
    if (n >= 2 && d90ArmoredLayer > 0.0) {
      addError("In SOIL_DEF '" + name +
               "', d90_armored_layer has been given a non-zero value. Using multi grain size "
               "simulations, the definition of d90_armored_layer is not permitted.");
      failed = true;
    }
    if (n >= 2 && tauErosionStart > 0.0)
      addWarning("In SOIL_DEF '" + name +
                 "', 'tau_erosion_start' has been given a non-zero value. Be aware that "
                 "tau_erosion_start is used for multi grain size simulation.");
  }
  if (parentType == "1D" && sublay_ptrV.empty())
    addWarning(
        "No LAYER block has been defined in SOIL_DEF. If no LAYER is defined in 1-D "
        "simulations, a fixed bed is assumed at this location (deposition and erosion of "
        "the deposition is considered though). Make sure you really want a fixed bed "
        "there, otherwise just define a LAYER to avoid the fixed bed.");
  // Runs even when the grain classes are missing or wrong, so that faults in the layers show up in
  // the same pass.
  if (checkLayerOrder()) failed = true;
  return failed ? 1 : 0;
}

// The pointers from the chain to its SOIL_ASSIGNMENT are followed without a test, so the chain
// must be completely linked before this is called.
std::vector<int> IRsoildef::getAssignedIndices(const IRcalc1d& chain) const {
  const IRsoilass* assignment = chain.morph_ptr->bedmat_ptr->soilass_ptr;
  KORV_ASSERT(assignment->type == "index_table", "KORVparse/bedmaterial/IRsoildef",
              "should not happen. something went terribly wrong.");
  std::vector<int> indices;
  // Stops at the end of the shorter list. With index = ( 1 2 3 ) and soil = ( a b a ), soil a gets
  // 1 and 3; a soil that is not in the table gets an empty list.
  for (std::size_t i = 0; i < assignment->soil.size() && i < assignment->index.size(); ++i)
    if (assignment->soil[i] == name) indices.push_back(assignment->index[i]);
  return indices;
}

double IRsoildef::depth() const {
  // Elevations are negative downwards, hence the sign change: bottoms of -0.5 and -1.3 give 1.3.
  // Taking the maximum makes the result independent of the layer order.
  double deepest = 0.0;
  for (const IRsublayer* layer : sublay_ptrV) deepest = std::max(deepest, -layer->elev);
  return deepest;
}

std::optional<std::string> activeLayerBelowTheSoil(double thickness, const std::string& given, const IRsoildef& soil) {
  const double depth = soil.depth();
  // Written as negations so that a NaN also ends without a warning. A depth of 0 means no layers
  // or none reaching below the bed, and a thickness equal to the depth is accepted.
  if (!(depth > 0.0) || !(thickness > depth)) return std::nullopt;
  // For a thickness of 3 m over a soil 1.3 m deep, the text proposes 3 / 100 = 0.03 m as the value
  // probably meant.
  return "The bed-load control volume (the active layer) of " + given + " is thicker than the soil '" + soil.name +
         "', whose layers end " + KORVtools::toString(depth) +
         " m below the bed: the active layer takes grains from below the soil's last layer, which the soil does not "
         "hold. Is the thickness written in cm (" + KORVtools::toString(thickness / 100.0) +
         " m), or the soil's bottom_elevation too shallow?";
}

std::unique_ptr<InputBlock> IRsoildef::createActual(InputBlock* actualParent) {
  return makeActual<IRsoildef>(actualParent);
}

void IRsoildef::defineTags() {
  addLogicalTag(oneWordTag("name",
                           "Name of the soil, by which the 'soil' list of SOIL_ASSIGNMENT refers "
                           "to it; unique among the soils of one BEDMATERIAL.",
                           "", Korvella::defaults::bedMaterial::soilName, this, &name,
                           Presence::Mandatory));
  addLogicalTag(realTag("d90_armored_layer",
                        "Characteristic grain size d90 of an armoured top layer for a single "
                        "grain size of diameter d: the armoured critical Shields value is the "
                        "critical value times (d90/d)^(2/3), no longer applied once exceeded.",
                        "", notGiven, this, &d90ArmoredLayer, "[mm]",
                        makeRealRange(true, false, 0.0, false, false, 0.0)));
  // Unlike the tag above, this one is given no range; a value of 0 or less is read by the checks
  // as not given.
  addLogicalTag(realTag("tau_erosion_start",
                        "Bottom shear stress that must be exceeded once before erosion becomes "
                        "possible; afterwards ignored for the rest of the run.",
                        notGiven, notGiven, this, &tauErosionStart, "[N/m2]"));
}

}  // namespace KORVparse
