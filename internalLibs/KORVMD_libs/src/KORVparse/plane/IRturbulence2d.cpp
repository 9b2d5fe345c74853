/*
 * Describes the viscosity settings of the 2D flow: the fluid's own viscosity, an eddy viscosity
 * that is either constant or derived from the local flow, and the treatment of velocity gradients
 * at boundaries. eddy_viscosity_type steers the block, since it decides whether eddy_viscosity or
 * turbulence_factor applies. Both constructors define the tags and then reset the members, and a
 * block built under an actual parent also keeps a typed pointer to its hydraulics block.
 */
#include "KORVparse/plane/IRturbulence2d.h"

#include "KORVparse/plane/IRhydr2d.h"
#include "KORVparse/tags/TagMakers.h"
#include "KORVparse/tree/LinkedBlock.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

namespace {

namespace defaults = Korvella::defaults::plane2d;

const std::string undefined = "undefined";
// A negative marker for viscosities and the turbulence factor: notNegativeRealRange on the two
// viscosities keeps it apart from values a user may enter.
const std::string unset = "-1.0";

}  // namespace

IRturbulence2d::IRturbulence2d(InputBlock* logicalParent)
    : InputBlock("TURBULENCE_MODEL", logicalParent, false, false) {
  defineTags();
  resetMembers();
}

IRturbulence2d::IRturbulence2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
  resetMembers();
  // Set only in this constructor, because a logical block has no actual parent. The block has to
  // sit under an IRhydr2d.
  parent_ = actualParentAs<IRhydr2d>(*this);
}

void IRturbulence2d::resetMembers() {
  // 'undefined' is not among the values the type tag allows, so it cannot be confused with a given
  // one.
  type_ = undefined;
  kinematic_viscosity_ = KORVtools::toDouble(unset);
  eddy_viscosity_ = KORVtools::toDouble(unset);
  turbulence_factor_ = KORVtools::toDouble(unset);
  boundary_gradient_ = defaults::turbulenceBoundaryGradient;
}

std::string IRturbulence2d::getShortDescription() const {
  return "Defines everything related to the inner viscous friction and the turbulence of the "
         "flow.";
}

std::string IRturbulence2d::getLongDescription() const {
  return "The turbulence model helps where the flow has strong velocity gradients, laminar "
         "separation, or sudden widenings or contractions. The only type is the algebraic "
         "model.<br/>"
         "A <b>constant</b> eddy viscosity applies throughout the domain; the <b>dynamic</b> one "
         "(also when eddy_viscosity_type is not given) depends on the local depth and velocity "
         "and is amplified by the dimensionless turbulence_factor, with usual values of 1 to "
         "5.<br/>"
         "The kinematic viscosity in [m2/s] gives the inner friction of the fluid, which is "
         "usually small.";
}

std::string IRturbulence2d::getExample() const {
  return "HYDRAULICS\n"
         "{\n"
         "   // for a constant eddy viscosity\n"
         "   TURBULENCE_MODEL\n"
         "   {\n"
         "      type = algebraic\n"
         "      kinematic_viscosity = 0.000001307    \t// m2/s\n"
         "      eddy_viscosity_type = constant\n"
         "      eddy_viscosity = 0.1\t\t\t// m2/s\n"
         "   }\n"
         "   [...]\n"
         "}\n"
         "\n"
         "HYDRAULICS\n"
         "{\n"
         "   // for a dynamic eddy viscosity\n"
         "   TURBULENCE_MODEL\n"
         "   {\n"
         "      type = algebraic\n"
         "      kinematic_viscosity = 0.000001307    \t// m2/s\n"
         "      turbulence_factor = 5.0\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

std::unique_ptr<InputBlock> IRturbulence2d::createActual(InputBlock* actualParent) {
  return makeActual<IRturbulence2d>(actualParent);
}

void IRturbulence2d::defineTags() {
  // The tag stays mandatory although its value selects nothing; the wrapper carries the reason as
  // text.
  addLogicalTag(readNotUsed(textTag("type", "Turbulence model; only the 'algebraic' model exists.",
                                    "", undefined, this, &type_, {"algebraic"},
                                    Presence::Mandatory),
                            "'algebraic' is the only turbulence model, so the value selects "
                            "nothing"));
  addLogicalTag(realTag("kinematic_viscosity",
                        "Kinematic viscosity of the fluid (its inner friction).", "0.000001307",
                        unset, this, &kinematic_viscosity_, "[m2/s]", notNegativeRealRange()));
  // The two default texts differ: a missing type means dynamic by the long description, while the
  // second text is 'undefined'. Code that reads the member should not rely on finding 'dynamic'
  // there.
  addLogicalTag(textTag("eddy_viscosity_type",
                        "One eddy viscosity everywhere ('constant') or one from the local depth "
                        "and velocity ('dynamic').",
                        "dynamic", undefined, this, &eddy_viscosity_type_,
                        {"dynamic", "constant"}));
  // Mandatory applies together with the condition: 'constant' without eddy_viscosity lacks a
  // required value, while under 'dynamic' the tag is not needed.
  addLogicalTag(requiredIf(
      realTag("eddy_viscosity", "The constant turbulent viscosity of the whole grid.", "", unset,
              this, &eddy_viscosity_, "[m2/s]", notNegativeRealRange(), Presence::Mandatory),
      "eddy_viscosity_type", {"constant"}));
  // No range is passed, so the usual values of 1 to 5 are advice in the text and not a limit.
  addLogicalTag(usedIf(realTag("turbulence_factor",
                               "Factor that amplifies the dynamic eddy viscosity (usual values 1 "
                               "to 5).",
                               "1", unset, this, &turbulence_factor_, "[-]"),
                       "eddy_viscosity_type", "dynamic"));
  // For a boundary cell at 2 m/s, 'zerogradient' puts 2 m/s in the virtual cell, a difference of
  // 0, while 'zerovelocity' puts 0 there, a difference of 2 m/s that acts like friction along the
  // boundary.
  addLogicalTag(textTag("boundary_gradient",
                        "Velocity gradients in boundary cells: the virtual cell beyond the "
                        "boundary copies the boundary cell's velocity ('zerogradient') or has "
                        "zero velocity ('zerovelocity').",
                        defaults::turbulenceBoundaryGradient, defaults::turbulenceBoundaryGradient,
                        this, &boundary_gradient_, {"zerogradient", "zerovelocity"}));
}

}  // namespace KORVparse
