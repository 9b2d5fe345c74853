/*
 * Binds the input tags of the 1D morphology PARAMETER block to the members of the block object.
 * Both constructors, for the logical definition and for the actual block, run defineTags, so every
 * object passes its own member addresses to its own tags. The default texts given there repeat the
 * initial values in the header, except for createNewLayers, which has none there.
 */
#include "KORVparse/IRmorphparam1d.h"

#include "KORVparse/TagMakers.h"

#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

IRmorphparam1d::IRmorphparam1d(InputBlock* logicalParent)
    : InputBlock("PARAMETER", logicalParent, true, false) {
  defineTags();
}

IRmorphparam1d::IRmorphparam1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

std::string IRmorphparam1d::getShortDescription() const {
  return "General parameters of the sediment transport of the 1D region.";
}

std::unique_ptr<InputBlock> IRmorphparam1d::createActual(InputBlock* actualParent) {
  return makeActual<IRmorphparam1d>(actualParent);
}

void IRmorphparam1d::defineTags() {
  // Porosity is a percentage, not a fraction: 40 % is written as 40, while 0.4 also lies within 0
  // to 100 and would pass as 0.4 %.
  addLogicalTag(realTag("porosity", "porosity of the bed", "", "0", this, &porosity, "[%]",
                        makeRealRange(true, true, 0.0, true, true, 100.0)));
  addLogicalTag(
      realTag("density", "density of the sediment", "2650", "2650", this, &density, "[kg/m3]"));
  // The default is the constant that also initialises the member in the header, so both change
  // together.
  addLogicalTag(textTag("control_volume_type", "rule of the bed-load control volume's thickness",
                        "", Korvella::defaults::chain1d::morphologyParameterText, this,
                        &controlVolumeType, {"constant", "d90"}));
  addLogicalTag(realTag("control_volume_thickness", "thickness of a constant control volume", "",
                        "0", this, &controlVolumeThickness, "[m]"));
  addLogicalTag(realTag("control_volume_factor", "factor on d90 of a d90 control volume", "2.0",
                        "2.0", this, &controlVolumeFactor));
  addLogicalTag(textTag("create_new_layers", "whether deposition creates new layers", "off", "off",
                        this, &createNewLayers, {"on", "off"}));
  // The condition finds its partner by tag name and text, so renaming create_new_layers or its
  // "on" has to be repeated here.
  addLogicalTag(usedIf(realTag("max_layer_thickness", "thickness of a new layer", "0.5", "0.5",
                               this, &maxLayerThickness, "[m]"),
                       "create_new_layers", "on"));
  addLogicalTag(realTag("min_theta_critic", "lowest critical Shields value", "0.02", "0.02", this,
                        &minThetaCritic));
}

}  // namespace KORVparse
