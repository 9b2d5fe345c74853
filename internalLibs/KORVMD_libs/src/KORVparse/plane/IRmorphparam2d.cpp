#include "KORVparse/plane/IRmorphparam2d.h"

#include "KORVparse/tags/InputTagList.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

IRmorphparam2d::IRmorphparam2d(InputBlock* logicalParent)
    : InputBlock("PARAMETER", logicalParent, true, false) {
  defineTags();
}

IRmorphparam2d::IRmorphparam2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

std::string IRmorphparam2d::getShortDescription() const {
  return "General parameters of the sediment transport of the 2D region.";
}

int IRmorphparam2d::validate() {
  const int errors = InputBlock::validate();
  if (errors != 0) return errors;
  if (controlVolumeThickness.size() == controlVolumeThicknessIndex.size()) return 0;
  addError("control_volume_thickness holds " + std::to_string(controlVolumeThickness.size()) +
           " values and control_volume_thickness_index " +
           std::to_string(controlVolumeThicknessIndex.size()) +
           ": give one thickness per material index.");
  return 1;
}

std::unique_ptr<InputBlock> IRmorphparam2d::createActual(InputBlock* actualParent) {
  return makeActual<IRmorphparam2d>(actualParent);
}

void IRmorphparam2d::defineTags() {
  const std::string& density2d = Korvella::defaults::plane2d::morphologyDensity;
  addLogicalTag(realTag("density", "density of the sediment", density2d, density2d, this, &density,
                        "[kg/m3]"));
  addLogicalTag(realTag("porosity", "porosity of the bed", "37.0", "37.0", this, &porosity, "[%]",
                        makeRealRange(true, true, 0.0, true, true, 100.0)));
  addLogicalTag(textTag("control_volume_type", "rule of the bed-load control volume's thickness",
                        "", "", this, &controlVolumeType, {"constant", "d90", "borah"}));
  addLogicalTag(realListTag("control_volume_thickness",
                            "thickness of a constant control volume, per material index", this,
                            &controlVolumeThickness, "[m]"));
  addLogicalTag(std::make_unique<InputTagList<int>>(
      "control_volume_thickness_index", "the material indices of control_volume_thickness", "", "",
      this, false, false, &controlVolumeThicknessIndex, "", std::vector<std::string>{}, "",
      std::make_unique<WhiteSpaceListParser<int>>(0)));
  addLogicalTag(realTag("control_volume_factor", "factor on d90 of a d90 control volume", "2.0",
                        "2.0", this, &controlVolumeFactor));
  addLogicalTag(textTag("create_new_layers", "whether deposition creates new layers", "off", "off",
                        this, &createNewLayers, {"on", "off"}));
  addLogicalTag(realTag("max_layer_thickness", "thickness of a new layer", "0.5", "0.5", this,
                        &maxLayerThickness, "[m]"));
  addLogicalTag(realTag("new_layer_factor", "share of a layer that starts a new one", "0.2", "0.2",
                        this, &newLayerFactor));
  addLogicalTag(realTag("min_theta_critic", "lowest critical Shields value", "0.02", "0.02", this,
                        &minThetaCritic));
  addLogicalTag(realTag("local_slope_angle_repose", "angle of repose of the sediment", "30.0",
                        "30.0", this, &localSlopeAngleRepose, "[degrees]"));
}

}  // namespace KORVparse
