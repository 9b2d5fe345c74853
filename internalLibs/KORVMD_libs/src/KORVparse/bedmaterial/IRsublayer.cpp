/*
 * Holds one soil layer, a mixture name and a bottom elevation relative to the bed, and checks the
 * name against the mixtures of the enclosing BEDMATERIAL. The check climbs from the layer to its
 * soil and from there to the material block, whose number of grain classes decides how strict it
 * is. The thickness is not stored but worked out from the neighbouring layer in the soil's list.
 */
#include "KORVparse/bedmaterial/IRsublayer.h"

#include "KORVparse/bedmaterial/IRgrainclass.h"
#include "KORVparse/bedmaterial/IRmixtr.h"
#include "KORVparse/bedmaterial/MixtureNames.h"
#include "KORVparse/bedmaterial/IRsoildef.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"
#include "KorvException.h"
#include "text/TextReading.h"

#include <algorithm>
#include <cmath>

namespace KORVparse {

namespace {

namespace defaults = Korvella::defaults::bedMaterial;

}  // namespace

IRsublayer::IRsublayer(InputBlock* logicalParent)
    : InputBlock("LAYER", logicalParent, false, true) {
  defineTags();
  resetMembers();
}

// The base class is constructed first, so the parent can already be looked up through *this in the
// initialiser list.
IRsublayer::IRsublayer(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent), parent_(actualParentAs<IRsoildef>(*this)) {
  defineTags();
  resetMembers();
}

void IRsublayer::resetMembers() {
  // This default name doubles as the mark for "not set": validate compares with it to see whether
  // a mixture was chosen.
  mixture = defaults::layerMixture;
  elev = KORVtools::toDouble(defaults::layerBottomElevation);
}

std::string IRsublayer::getShortDescription() const {
  return "This block defines a soil layer. For every soil layer, a new block has to be used. The "
         "bottom elevation is relative to the surface topography defined in the geometry file. "
         "Therefore, a minus-sign has to be used.";
}

std::string IRsublayer::getLongDescription() const {
  return "A layer is a mixture with its bottom elevation relative to the surface, hence negative. "
         "The blocks are written from the uppermost to the lowest layer; the bottom of the lowest "
         "layer is the fixed bed. A single grain size simulation needs only one LAYER, which "
         "defines the fixed bed; without LAYER a fixed bed without a layer on top is assumed.";
}

std::string IRsublayer::getExample() const {
  return "SOIL_DEF\n{\n   name = soil1\n   tau_erosion_start = 0.89\n"
         "   LAYER\n   {\n      mixture = mixture1\n      bottom_elevation = -0.5\n   }\n"
         "   LAYER\n   {\n      mixture = mixture2\n      bottom_elevation = -1.3\n   }\n"
         "   LAYER\n   {\n      [...]\n   }\n}\n";
}

int IRsublayer::validate() {
  const int inherited = InputBlock::validate();
  if (inherited != 0) return inherited;
  // Two steps up, LAYER to SOIL_DEF to BEDMATERIAL. Both pointers are used untested, so this must
  // run on an actual block.
  const BedMaterialParent& material = *parent_->parent_;
  const IRgrainclass* grains = material.grainClass();
  if (grains == nullptr) {
    addError("No grain classes defined. Please complete your input.");
    return 1;
  }
  const std::vector<IRmixtr*>& mixtures = material.mixtures();
  const std::size_t n = grains->diameters.size();
  // Without mixtures or diameters there is nothing to compare with. Empty diameters are reported
  // by IRsoildef::validate, so no second error is added here.
  if (mixtures.empty() || n == 0) return 0;
  const bool unset = mixture == defaults::layerMixture;
  if (n == 1) {
    // With one grain class the choice is clear, so the first mixture's name is written into the
    // member and later readers find a real name. Any other name is refused, even that of a second
    // defined mixture.
    if (unset) mixture = mixtures.front()->name;
    if (mixture == mixtures.front()->name) return 0;
    addError("In a LAYER block, the 'mixture' has been set to '" + mixture +
             "'. For single grain size simulations, only one mixture definition is allowed. Try "
             "using the correct mixture, e.g. 'mixture = " +
             mixtures.front()->name + "'");
    return 1;
  }
  if (unset) {
    addError(parent_->parentType == "1D"
                 ? "'active_layer_mixture' has not been set. Assign one of the mixtures names "
                   "defined in MIXTURE block to this LAYER definition"
                 : "In LAYER block, active_layer_mixture has not been set. Assign one of the "
                   "mixtures names defined in MIXTURE block to this LAYER definition");
    return 1;
  }
  // An empty text means that the name was found among the mixtures; otherwise it holds the
  // explanation for the user.
  const std::string unknown = unknownMixtureText("mixture", mixture, mixtures);
  if (unknown.empty()) return 0;
  addError("In LAYER block: " + unknown);
  return 1;
}

double IRsublayer::getThickness(const IRsoildef& soil) const {
  const std::vector<IRsublayer*>& layers = soil.sublay_ptrV;
  KORV_ASSERT(!layers.empty(), "KORVparse/bedmaterial/IRsublayer",
              "should not happen. something went terribly wrong.");
  // The layer is found by its address, not by its values, so a layer that belongs to another soil
  // yields 0.
  const auto it = std::find(layers.begin(), layers.end(), this);
  if (it == layers.end()) return 0.0;
  // The top layer reaches from the bed to its bottom. Each lower one starts at the bottom of the
  // layer before it: -0.5 and -1.3 give 0.5 and 1.3 - 0.5 = 0.8. This needs the downward order
  // that IRsoildef::checkLayerOrder enforces; otherwise the difference would be negative.
  if (it == layers.begin()) return std::fabs(elev);
  return std::fabs(elev) - std::fabs((*(it - 1))->elev);
}

std::unique_ptr<InputBlock> IRsublayer::createActual(InputBlock* actualParent) {
  return makeActual<IRsublayer>(actualParent);
}

void IRsublayer::defineTags() {
  addLogicalTag(oneWordTag("mixture",
                           "Name of the MIXTURE of the same BEDMATERIAL that fills the layer.", "",
                           defaults::layerMixture, this, &mixture, Presence::Mandatory));
  // Both bounds are inclusive: 0 is accepted, while a positive elevation, a layer ending above the
  // bed, is out of range.
  addLogicalTag(realTag("bottom_elevation",
                        "Bottom of the layer below the bed surface of the geometry, negative "
                        "downwards.",
                        "", defaults::layerBottomElevation, this, &elev, "[m]",
                        makeRealRange(true, true, -korv::text::largestMagnitude, true, true, 0.0),
                        Presence::Mandatory));
}

}  // namespace KORVparse
