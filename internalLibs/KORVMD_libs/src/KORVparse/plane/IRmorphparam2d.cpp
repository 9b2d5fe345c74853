/*
 * Holds the general sediment settings of a 2D region: material properties, the bed-load control
 * volume, the creation of soil layers, the coupling to the hydraulics and a random distortion of
 * the bed. The default texts are shared by the tags and by resetMembers, so the documented
 * defaults and the member values agree. Several tags take effect only under a switch such as
 * control_volume_type or create_new_layers. validate checks what concerns more than one value, and
 * warns of unusual densities and porosities without refusing them.
 */
#include "KORVparse/plane/IRmorphparam2d.h"

#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/Settings.h"
#include "KORVcore/StaticDefaults.h"
#include "text/PlausibleValues.h"

#include <cstdio>

namespace KORVparse {

namespace {

namespace defaults = Korvella::defaults::plane2d;

// A percentage, not a fraction: the tag's range runs to 100 and the limits in validate are 5 and
// 85.
const std::string porosityInitial = "37.0";
// Not one of the values the tag offers, so it marks a type the user has not chosen. Code that
// tests for "constant", such as the layer warning of IRmorph2d, then skips its work.
const std::string undefined = "undefined";
const std::string maxLayerThickness = "0.5";
const std::string controlVolumeFactor = "2.0";
const std::string off = "off";
const std::string newLayerFactor = "0.2";
const std::string minThetaCritic = "0.02";
const std::string couplingIterations = "3";
const std::string angleOfRepose = "30.0";
const std::string zero = "0.0";
// A negative interval disables the distortion, so the grid stays as it is unless the user sets
// one.
const std::string noDistortion = "-1.0";
// A negative seed takes the calendar time, so runs with distortion differ by default; a repeatable
// run needs a seed of 0 or more.
const std::string clockSeed = "-1";

// A value in the general format with six significant digits, as the warnings show it.
std::string general(double value) {
  // Large enough for the longest result: six digits with sign, point and exponent, such as
  // -1.23457e+308, take 13 characters and the terminator. 5200.0 becomes "5200", where
  // std::to_string would append six zeros.
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

// The tags receive the addresses of the members first, and resetMembers fills the members last, so
// they hold the values set there when construction ends.
IRmorphparam2d::IRmorphparam2d(InputBlock* logicalParent)
    : InputBlock("PARAMETER", logicalParent, true, false) {
  defineTags();
  resetMembers();
}

IRmorphparam2d::IRmorphparam2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
  resetMembers();
}

// A default changed in one of the shared constants reaches both the tag and the member; a number
// written directly here would not reach the tag's description.
void IRmorphparam2d::resetMembers() {
  using KORVtools::toDouble;
  density = toDouble(defaults::morphologyDensity);
  porosity = toDouble(porosityInitial);
  control_volume_type = undefined;
  control_volume_initial = defaults::morphologyControlVolumeInitial;
  // The thickness and index lists belong together and are cleared together, as validate demands
  // equal lengths.
  control_volume_thickness.clear();
  control_volume_thickness_index.clear();
  max_layer_thickness = toDouble(maxLayerThickness);
  control_volume_factor = toDouble(controlVolumeFactor);
  create_new_layers = off;
  new_layer_factor = toDouble(newLayerFactor);
  min_theta_critic = toDouble(minThetaCritic);
  strong_coupling = off;
  strong_coupling_iter = KORVtools::toInt(couplingIterations);
  local_slope_angle_repose = toDouble(angleOfRepose);
  distortion_offset = toDouble(zero);
  distortion_time_interval = toDouble(noDistortion);
  distortion_index.clear();
  distortion_seed = KORVtools::toInt(clockSeed);
}

std::string IRmorphparam2d::getShortDescription() const {
  return "The PARAMETER block for hydraulics is used to specify general settings dealing with "
         "sediment properties.";
}

std::string IRmorphparam2d::getLongDescription() const {
  return "Every value of this block has a default, which applies when the user does not set "
         "it.";
}

std::string IRmorphparam2d::getExample() const {
  return "MORPHOLOGY\n"
         "{\n"
         "   [...]\n"
         "   PARAMETER\n"
         "   {\n"
         "      porosity = 37\n"
         "      density = 2650\n"
         "      control_volume_type = constant\n"
         "      control_volume_thickness = 0.05 // [m]\n"
         "      create_new_layers = off\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

// Returns the number of errors after the inherited checks have passed. The checks here do not stop
// at the first fault, so one pass can report several.
int IRmorphparam2d::validate() {
  const int inherited = InputBlock::validate();
  if (inherited > 0) return inherited;
  int errors = 0;
  // The limit matters only where layers are created, and a thickness equal to it is refused too.
  // With the default limit of 0.5 m, 0.05 passes and the list (0.5 0.6) adds two errors, one per
  // entry.
  if (create_new_layers == "on")
    for (const double thickness : control_volume_thickness)
      if (thickness >= max_layer_thickness) {
        addError(
            "The 'max_layer_thickness' is smaller than the thickness of the bed-load control "
            "volume 'control_volume_thickness'. This is not permitted. Please correct the "
            "input.");
        ++errors;
      }
  // The lists are matched item by item, so a surplus entry would have no partner. Two empty lists
  // are equal and pass; the comparison does not depend on control_volume_type.
  if (control_volume_thickness.size() != control_volume_thickness_index.size()) {
    addError(
        "The list 'control_volume_thickness' has not the same size as the list "
        "'control_volume_thickness_index'. Please correct the input.");
    ++errors;
  }
  // As the river chain's: a density in t/m3 (2.65) would give the grains a negative submerged
  // weight, which the run refuses only when the suspension's exchange meets it.
  if (const auto fault = korv::text::implausibleSedimentDensity(density, Korvella::getSettings().density, "density")) {
    // A refused density gets this error and not the warning of the else branch as well. The
    // warning is for densities that pass but exceed 5000: 5200 warns, 5000 does not.
    addError(*fault);
    ++errors;
  } else if (density > 5000.0)
    addWarning("Your defined density = " + general(density) +
               " [kg/m3] seems to be out of range of common values. Are you really sure the input "
               "is correct?");
  // The limits themselves raise no warning. Besides rare materials this catches a porosity typed
  // as a fraction: 0.37 lies inside the tag's range of 0 to 100 but below 5.
  if (porosity > 85.0 || porosity < 5.0)
    addWarning("Your defined porosity = " + general(porosity) +
               " [%] seems to be out of range of common values. Are you really sure the input is "
               "correct?");
  return errors;
}

std::unique_ptr<InputBlock> IRmorphparam2d::createActual(InputBlock* actualParent) {
  return makeActual<IRmorphparam2d>(actualParent);
}

// Each tag binds a keyword to a member of this object and carries its default as text. usedIf ties
// a tag to the value of another one, named by its keyword, so renaming a switch tag means changing
// its dependants too.
void IRmorphparam2d::defineTags() {
  addLogicalTag(realTag("porosity", "Porosity of the bed material in percent.", "37",
                        porosityInitial, this, &porosity, "[%]",
                        makeRealRange(true, true, 0.0, true, true, 100.0)));
  addLogicalTag(realTag("density", "Density of the sediment.", "2650", defaults::morphologyDensity,
                        this, &density, "[kg/m3]", positiveRealRange()));
  // The value offered as an example is "constant", while the default is "undefined", which the
  // user cannot write.
  addLogicalTag(textTag("control_volume_type",
                        "How the thickness of the bed-load control volume (active layer) is "
                        "determined:<ul>"
                        "<li><b>constant</b>: the thickness of 'control_volume_thickness' per "
                        "material index (recommended); a material index without a thickness "
                        "gets three times the largest grain diameter;</li>"
                        "<li><b>d90</b>: a dynamic thickness of 'control_volume_factor' times the "
                        "element's d90;</li>"
                        "<li><b>borah</b>: a dynamic thickness that depends on whether the "
                        "element is in deposition or erosion.</li></ul>",
                        "constant", undefined, this, &control_volume_type,
                        {"constant", "borah", "d90"}));
  // Item k of this list belongs to item k of the index list: thicknesses (0.05 0.1) with indices
  // (1 3) give material 3 a thickness of 0.1 m.
  addLogicalTag(usedIf(realListTag("control_volume_thickness",
                                   "Control volume thickness per material index, in the order "
                                   "of 'control_volume_thickness_index'.",
                                   this, &control_volume_thickness, "[m]"),
                       "control_volume_type", "constant"));
  addLogicalTag(integerListTag("control_volume_thickness_index",
                               "Material indices to which the thicknesses belong, item by item.",
                               this, &control_volume_thickness_index));
  // With the default factor of 2, an element whose d90 is 0.03 m gets a control volume of 0.06 m.
  addLogicalTag(
      usedIf(realTag("control_volume_factor",
                     "Factor on d90 that gives the control volume thickness.", controlVolumeFactor,
                     controlVolumeFactor, this, &control_volume_factor, "[-]", positiveRealRange()),
             "control_volume_type", "d90"));
  addLogicalTag(textTag("control_volume_initial",
                        "Initial grain size distribution of the control volume: 'soildef' from "
                        "the soil definitions and their assignment (the default); 'gessler' the "
                        "same distribution corrected by Gessler's approach after the local "
                        "Shields stress of each cell.",
                        defaults::morphologyControlVolumeInitial,
                        defaults::morphologyControlVolumeInitial, this, &control_volume_initial,
                        {"soildef", "gessler"}));
  // Switches on the two tags that follow and, in validate, the comparison of the control volume
  // thicknesses with max_layer_thickness.
  addLogicalTag(textTag("create_new_layers",
                        "'on': new soil layers are created during aggradation when "
                        "'max_layer_thickness' is exceeded; a new layer starts with the height "
                        "'new_layer_factor' times 'max_layer_thickness', and the control volume "
                        "is always part of the uppermost layer.",
                        off, off, this, &create_new_layers, {"off", "on"}));
  addLogicalTag(usedIf(realTag("max_layer_thickness",
                               "Largest thickness of the sublayer below the control volume "
                               "before a new layer is created.",
                               maxLayerThickness, maxLayerThickness, this, &max_layer_thickness,
                               "[m]", positiveRealRange()),
                       "create_new_layers", "on"));
  // The factor is relative: with the defaults a new layer starts at 0.2 times 0.5 m, that is 0.1
  // m. The upper limit of 0.5 keeps a new layer at no more than half the largest thickness.
  addLogicalTag(usedIf(
      realTag("new_layer_factor", "Height of a new layer as a fraction of 'max_layer_thickness'.",
              newLayerFactor, newLayerFactor, this, &new_layer_factor, "[m]",
              makeRealRange(true, false, 0.0, true, true, 0.5)),
      "create_new_layers", "on"));
  addLogicalTag(realTag("min_theta_critic",
                        "Smallest critical Shields parameter; keeps formulas that divide by it "
                        "(Wu, Parker) from dividing by zero, also where the local slope "
                        "correction drives it towards zero.",
                        minThetaCritic, minThetaCritic, this, &min_theta_critic));
  addLogicalTag(realTag("local_slope_angle_repose",
                        "Bed slope angle at which the local slope correction in flow direction "
                        "reduces the critical shear stress to zero.",
                        angleOfRepose, angleOfRepose, this, &local_slope_angle_repose, "[Degree]"));
  addLogicalTag(textTag("strong_coupling",
                        "'on': every time step is computed 'strong_coupling_iter' times with "
                        "updated hydraulics, so that bed changes enter the hydraulics (costly and "
                        "not fully mass conservative); 'off': quasi-steady coupling.",
                        off, off, this, &strong_coupling, {"off", "on"}));
  // Multiplies the work of each time step: the default of 3 computes every step three times once
  // strong_coupling is "on".
  addLogicalTag(usedIf(
      integerTag("strong_coupling_iter", "Fixed number of internal iterations of strong coupling.",
                 couplingIterations, couplingIterations, this, &strong_coupling_iter,
                 makeIntRange(true, false, 0, false, false, 0)),
      "strong_coupling", "on"));
  addLogicalTag(realTag("distortion_offset", "Offset of a random perturbation of the grid.", "0",
                        zero, this, &distortion_offset, "[m]"));
  addLogicalTag(realTag("distortion_time_interval",
                        "Time interval of the random grid distortion; a negative value disables "
                        "it.",
                        "-1", noDistortion, this, &distortion_time_interval, "[s]"));
  // The distortion needs this list as well as an interval that is not negative; with the list
  // empty, setting the interval alone distorts nothing.
  addLogicalTag(integerListTag("distortion_index",
                               "Material indices where the distortion is applied; none: nowhere.",
                               this, &distortion_index));
  addLogicalTag(integerTag("distortion_seed",
                           "Seed of the random numbers of the grid distortion, so that a run can be "
                           "repeated with the same distorted bed; a negative value seeds them with "
                           "the calendar time in seconds.",
                           clockSeed, clockSeed, this, &distortion_seed));
}

}  // namespace KORVparse
