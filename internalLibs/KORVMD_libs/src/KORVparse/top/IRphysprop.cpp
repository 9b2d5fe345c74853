/*
 * Defines the three physical constants and judges them in stages. The tag ranges admit positive
 * values only, then validate refuses implausible ones, and only when none is refused does it warn
 * about uncommon ones. The tags write into the members of this block, from which validate takes
 * its values.
 */
#include "KORVparse/top/IRphysprop.h"

#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "text/PlausibleValues.h"

#include <iterator>

namespace KORVparse {

IRphysprop::IRphysprop(InputBlock* logicalParent)
    : InputBlock("PHYSICAL_PROPERTIES", logicalParent, false, false) {
  defineTags();
}

IRphysprop::IRphysprop(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

std::string IRphysprop::getShortDescription() const {
  return "Some universally valid properties for all computational areas to follow are defined "
         "here.";
}

std::string IRphysprop::getExample() const {
  return "PHYSICAL_PROPERTIES\n{\n   gravity = 9.81\n   viscosity = 0.000002\n"
         "   rho_fluid = 1000\n}\n";
}

// The result is the number of refused constants, or the generic error count when that is not 0. If
// gravity and rho_fluid are both implausible, two errors are added, 2 is returned and no warning
// about uncommon values appears.
int IRphysprop::validate() {
  const int errors = InputBlock::validate();
  if (errors != 0) return errors;
  // Far outside the common values no run can be made: refused. Near them: a warning.
  using korv::text::PhysicalConstant;
  int refused = 0;
  const struct {
    PhysicalConstant constant;
    double value;
    const char* tag;
  } constants[] = {{PhysicalConstant::gravity, gravity_, "gravity"},
                   {PhysicalConstant::viscosity, viscosity_, "viscosity"},
                   {PhysicalConstant::density, density_, "rho_fluid"}};
  // The loop goes on after a fault, so one pass reports every implausible constant.
  for (const auto& c : constants)
    if (const auto fault = korv::text::implausibleConstant(c.constant, c.value, c.tag)) {
      addError(*fault);
      ++refused;
    }
  if (refused > 0) return refused;
  const std::string ending =
      " seems to be out of range of common values. Are you really sure the input is correct?";
  // Must keep the order of constants, because the loop below pairs the two arrays by index: k = 1
  // is the viscosity in both.
  const std::string names[] = {"gravitational acceleration constant", "viscosity", "density"};
  for (std::size_t k = 0; k < std::size(constants); ++k)
    if (korv::text::isUncommon(constants[k].constant, constants[k].value))
      addWarning("Your defined " + names[k] + " = " + KORVtools::toString(constants[k].value) + ending);
  return 0;
}

std::unique_ptr<InputBlock> IRphysprop::createActual(InputBlock* actualParent) {
  return makeActual<IRphysprop>(actualParent);
}

void IRphysprop::defineTags() {
  // Every constant divides a formula somewhere, so 0 is refused with the negative values.
  const ValueRange<double> positive = makeRealRange(true, false, 0.0, false, false, 0.0);
  // The default texts come from the same constants that initialise the members, so a changed
  // default needs no edit here.
  const std::string gravity = KORVtools::toString(Korvella::defaultGravity);
  const std::string viscosity = KORVtools::toString(Korvella::defaultViscosity);
  const std::string density = KORVtools::toString(Korvella::defaultDensity);
  addLogicalTag(realTag("gravity", "Acceleration due to gravity", gravity, gravity, this, &gravity_, "[m/s2]",
                        positive));
  addLogicalTag(realTag("viscosity", "Kinematic viscosity", viscosity, viscosity, this, &viscosity_, "[m2/s]",
                        positive));
  addLogicalTag(realTag("rho_fluid", "Fluid density", density, density, this, &density_, "[kg/m3]", positive));
}

}  // namespace KORVparse
