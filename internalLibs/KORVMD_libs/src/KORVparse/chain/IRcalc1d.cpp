/*
 * Builds the input block of a 1D region and ties its five sub-blocks to typed pointers, through
 * which the checks of boundaries and sources reach the geometry and the hydraulics. The definition
 * creates the sub-block definitions once; an actual block read from input is made from that
 * definition by createActual. Both kinds declare the same tag, key and links, so a change to one
 * constructor usually concerns the other.
 */
#include "KORVparse/chain/IRcalc1d.h"

#include "KORVparse/chain/IRic1d.h"
#include "KORVparse/tags/TagMakers.h"

namespace KORVparse {

// Only the definition adds the sub-block definitions; the constructor for actual blocks takes the
// definition as its logicalMaster instead.
IRcalc1d::IRcalc1d(InputBlock* logicalParent)
    : LinkedBlock("KORVCHAIN_1D", logicalParent, false, true) {
  addLogicalBlock(std::make_unique<IRgeom1d>(this));
  addLogicalBlock(std::make_unique<IRhydr1d>(this));
  addLogicalBlock(std::make_unique<IRtimestep1d>(this));
  addLogicalBlock(std::make_unique<IRmorph1d>(this));
  addLogicalBlock(std::make_unique<IRoutput1d>(this));
  defineTags();
  addKeyTagName("region_name");
  linkSubBlocks();
}

IRcalc1d::IRcalc1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  defineTags();
  addKeyTagName("region_name");
  linkSubBlocks();
}

// Each name must match the block name in the input, and each pointer is null until linked, so
// readers such as startTime() test it first.
void IRcalc1d::linkSubBlocks() {
  links_.single("GEOMETRY", geom_ptr, "geom_ptr");
  links_.single("HYDRAULICS", hydr_ptr, "hydr_ptr");
  links_.single("TIMESTEP", timestep_ptr, "timestep_ptr");
  links_.single("MORPHOLOGY", morph_ptr, "morph_ptr");
  links_.single("OUTPUT", out_ptr, "out_ptr");
}

std::string IRcalc1d::getShortDescription() const {
  return "This block includes all information for a 1D simulation.";
}

std::string IRcalc1d::getLongDescription() const {
  return "KORVCHAIN_1D is the main block of a 1D simulation inside DOMAIN. Its sub-blocks are "
         "roughly the same as those of KORVPLANE_2D, to keep the input homogeneous. Geometry, "
         "hydraulics and morphology are separated because a user need not want morphological "
         "results, while the geometry does not depend on that choice. The hydraulics and "
         "morphology blocks hold boundary conditions, initial conditions, sources and sinks, "
         "numerical parameters and output settings. <u>The sub-blocks behave slightly "
         "differently in 1D and 2D.</u>";
}

std::string IRcalc1d::getExample() const {
  return "DOMAIN\n{\n   multiregion = river\n   PHYSICAL_PROPERTIES\n   {\n      [...]\n   }\n"
         "   KORVCHAIN_1D\n   {\n      region_name = upper_reach\n"
         "      GEOMETRY\n      {\n         [...]\n      }\n"
         "      HYDRAULICS\n      {\n         [...]\n      }\n"
         "      TIMESTEP\n      {\n         [...]\n      }\n"
         "      MORPHOLOGY\n      {\n         [...]\n      }\n"
         "      OUTPUT\n      {\n         [...]\n      }\n"
         "   }\n}\n";
}

// A region without a hydraulics block or without initial conditions counts as starting at 0; only
// the initial type "continue" leaves the time open.
std::optional<double> IRcalc1d::startTime() const {
  if (hydr_ptr != nullptr && hydr_ptr->ic_ptr != nullptr && hydr_ptr->ic_ptr->initialType_ == "continue")
    return std::nullopt;
  return 0.0;
}

std::unique_ptr<InputBlock> IRcalc1d::createActual(InputBlock* actualParent) {
  return makeActual<IRcalc1d>(actualParent);
}

void IRcalc1d::defineTags() {
  addLogicalTag(oneWordTag("region_name", "name of the 1D region", "", "", this, &regionName,
                           Presence::Mandatory));
}

}  // namespace KORVparse
