/*
 * Registers the general sediment settings of a 1D morphology as input tags and checks how the
 * entered values fit together. Both constructors give the members their start values and then
 * define the tags. The tags take the addresses of the members, so the block has to stay in place
 * for as long as its tags write to it. createActual makes a block for real input from the
 * definition, and validate works on the filled members: first the inherited checks, then the rules
 * that compare values or test them for plausibility.
 */
#include "KORVparse/chain/IRmorphparam1d.h"

#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/Settings.h"
#include "text/PlausibleValues.h"

namespace KORVparse {

namespace {

// Shared by the start value, the tag's default and its list of allowed words, so these cannot
// drift apart.
const std::string off = "off";

// Lower limit 0, excluded, and no upper limit: 0.001 is accepted, 0 is refused. The last 0.0 only
// fills the place of the unused upper limit.
ValueRange<double> positive() { return makeRealRange(true, false, 0.0, false, false, 0.0); }

std::string unusualValueWarning(const std::string& what, double value) {
  return "Your defined " + what + " = " + KORVtools::toString(value) +
         " seems to be out of range of common values. Are you really sure the input is correct?";
}

}  // namespace

IRmorphparam1d::IRmorphparam1d(InputBlock* logicalParent)
    : InputBlock("PARAMETER", logicalParent, true, false) {
  resetMembers();
  // defineTags is virtual, but a call from a constructor reaches this class's version even when a
  // derived class overrides it.
  defineTags();
}

IRmorphparam1d::IRmorphparam1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  defineTags();
}

// The texts parsed here repeat the defaults given in defineTags, so a new default has to be
// entered in both places. "undefined" and -1.0 lie outside what their tags accept and therefore
// mark a control volume type or thickness that was not entered.
void IRmorphparam1d::resetMembers() {
  using KORVtools::toDouble;
  porosity = toDouble("37");
  wettingFraction = toDouble("0.1");
  density = toDouble("2650");
  controlVolumeType = "undefined";
  controlVolumeThickness = toDouble("-1.0");
  controlVolumeFactor = toDouble("2.0");
  maxDzTable = toDouble("0.1");
  createNewLayers = off;
  maxLayerThickness = toDouble("0.5");
  minThetaCritic = toDouble("0.02");
}

std::string IRmorphparam1d::getShortDescription() const {
  return "The PARAMETER block for morphology in 1D contains general settings dealing with "
         "sediment transport. It contains parameters concerning both bed load and suspended "
         "load. ";
}

std::string IRmorphparam1d::getLongDescription() const {
  return "General parameters of morphological computations, needed by both bed-load and "
         "suspended-load transport.";
}

std::string IRmorphparam1d::getExample() const {
  return "MORPHOLOGY\n{\n   [...]\n   PARAMETER\n   {\n      porosity = 37\n"
         "      density = 2650\n      control_volume_thickness = 0.05\n"
         "      wetting_fraction = 0.5\n   }\n   [...]\n}\n";
}

int IRmorphparam1d::validate() {
  const int inherited = InputBlock::validate();
  // Ends here on any inherited error, so the comparisons below work only on values that passed the
  // general checks.
  if (inherited != 0) return inherited;
  int errors = 0;
  // Equal thicknesses are refused as well: with new layers on, 0.1 against 0.5 passes and 0.5
  // against 0.5 is an error. While the control volume thickness is still at its start value of
  // -1.0, the test passes for every accepted maximum.
  if (createNewLayers == "on" && !(controlVolumeThickness < maxLayerThickness)) {
    addError(
        "The 'max_layer_thickness' is smaller than the thickness of the bed-load control "
        "volume 'control_volume_thickness'. This is not permitted. Please correct the "
        "input.");
    errors = 1;
  }
  // Sediment lighter than the water has a negative submerged weight, which no transport
  // formula takes; a density given in t/m3 (2.65) is the usual cause. (A pollutant carried as
  // suspended load may be as heavy as the water; the bed load refuses that itself.)
  if (const auto fault = korv::text::implausibleSedimentDensity(density, Korvella::getSettings().density, "density")) {
    addError(*fault);
    errors = 1;
  } else if (density > 5000.0) {
    // Reached only when the density passed the test above, so one value never gives both an error
    // and a warning. 5000 itself stays silent.
    addWarning(unusualValueWarning("density", density));
  }
  // The tag accepts 0 up to, but not including, 100; outside the narrower band from 5 to 85 the
  // value is kept and only warned about. 37 is silent, 4 and 90 warn.
  if (porosity > 85.0 || porosity < 5.0) addWarning(unusualValueWarning("porosity", porosity));
  return errors;
}

std::unique_ptr<InputBlock> IRmorphparam1d::createActual(InputBlock* actualParent) {
  return makeActual<IRmorphparam1d>(actualParent);
}

void IRmorphparam1d::defineTags() {
  addLogicalTag(realTag("porosity", "Porosity of the bed material in percent.", "", "37", this,
                        &porosity, "[%]", makeRealRange(true, true, 0.0, true, false, 100.0),
                        Presence::Mandatory));
  // Both limits are included, so 0 and 1 are valid fractions.
  addLogicalTag(realTag("wetting_fraction",
                        "Fraction of a soil's level difference that must lie below the water "
                        "level for the soil to count as wetted.",
                        "0.1", "0.1", this, &wettingFraction, " ",
                        makeRealRange(true, true, 0.0, true, true, 1.0)));
  addLogicalTag(realTag("density", "Density of the sediment.", "", "2650", this, &density,
                        "[kg/m3]", positive(), Presence::Mandatory));
  addLogicalTag(textTag("control_volume_type",
                        "How the thickness of the bed-load control volume (active layer) is "
                        "found:<ul><li><b>constant</b> (recommended): 'control_volume_thickness'"
                        "</li><li><b>d90</b>: 'control_volume_factor' times the d90 of the "
                        "mixture, per element</li></ul>",
                        "constant", "undefined", this, &controlVolumeType, {"constant", "d90"}));
  // The condition refers to the other tag and its value by plain text, so renaming either of them
  // there means changing it here too.
  addLogicalTag(usedIf(realTag("control_volume_thickness",
                               "Thickness of the control volume, the same for all elements.", "0.1",
                               "-1.0", this, &controlVolumeThickness, "[m]", positive()),
                       "control_volume_type", "constant"));
  addLogicalTag(usedIf(realTag("control_volume_factor",
                               "Factor on d90 for the control-volume thickness (typically 1 to "
                               "3).",
                               "2.0", "2.0", this, &controlVolumeFactor, "[-]", positive()),
                       "control_volume_type", "d90"));
  addLogicalTag(realTag("max_dz_table",
                        "Largest accumulated change of a cross section's bed level before its "
                        "hydraulic tables are recomputed. Small values recompute the tables often "
                        "and slow the run; the value matters only where tables are in use.",
                        "0.1", "0.1", this, &maxDzTable, "[m]", positive()));
  addLogicalTag(textTag("create_new_layers",
                        "'on': deposition creates new soil layers; 'off': deposition thickens the "
                        "existing top layer.",
                        off, off, this, &createNewLayers, {off, "on"}));
  // Tied to the same "on" that validate tests before it compares the two thicknesses.
  addLogicalTag(usedIf(realTag("max_layer_thickness",
                               "Thickness at which deposition starts a new soil layer; must "
                               "exceed the control-volume thickness.",
                               "0.5", "0.5", this, &maxLayerThickness, "[m]", positive()),
                       "create_new_layers", "on"));
  addLogicalTag(realTag("min_theta_critic",
                        "Smallest critical Shields parameter: the transport formulas raise the "
                        "critical Shields parameter of a grain class to at least this value.",
                        "0.02", "0.02", this, &minThetaCritic));
}

}  // namespace KORVparse
