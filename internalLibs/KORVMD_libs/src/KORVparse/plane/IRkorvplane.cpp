/*
 * Describes a 2D region block for the input tree in two roles: a definition that holds the
 * definitions of its sub-blocks, and the actual block that createActual makes under an actual
 * parent. Both register the region_name tag and bind the typed links, so that checks and model
 * code reach a sub-block through a member pointer. Once the hydraulics have been read, startTime
 * tells when the region begins.
 */
#include "KORVparse/plane/IRkorvplane.h"

#include "KORVparse/plane/IRic2d.h"
#include "KORVparse/tags/TagMakers.h"
#include "KORVparse/top/IRdomain.h"

namespace KORVparse {

IRkorvplane::IRkorvplane(InputBlock* logicalParent)
    : LinkedBlock("KORVPLANE_2D", logicalParent, false, true),
      domain_ptr(dynamic_cast<IRdomain*>(logicalParent)) {
  defineTags();
  addKeyTagName("region_name");
  addLogicalBlock(std::make_unique<IRgeom2d>(this));
  addLogicalBlock(std::make_unique<IRhydr2d>(this));
  addLogicalBlock(std::make_unique<IRmorph2d>(this));
  addLogicalBlock(std::make_unique<IRtimestep2d>(this));
  addLogicalBlock(std::make_unique<IRoutput2d>(this));
  addLogicalBlock(std::make_unique<IRvegetation2d>(this));
  linkSubBlocks();
}

// Adds no sub-block definitions, since these belong to the definition. The tag is registered again
// because it carries the address of this object's own regionName. Unlike in IRmorph2d, a parent of
// another type is not asserted against and leaves domain_ptr null.
IRkorvplane::IRkorvplane(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent), domain_ptr(dynamic_cast<IRdomain*>(actualParent)) {
  defineTags();
  addKeyTagName("region_name");
  linkSubBlocks();
}

// Each keyword must equal the name its sub-block's constructor passes to its base, as "MORPHOLOGY"
// does in IRmorph2d; otherwise the pointer has no block to match.
void IRkorvplane::linkSubBlocks() {
  links_.single("GEOMETRY", geom_ptr, "geom_ptr");
  links_.single("HYDRAULICS", hydr_ptr, "hydr_ptr");
  links_.single("MORPHOLOGY", morph_ptr, "morph_ptr");
  links_.single("TIMESTEP", timestep_ptr, "timestep_ptr");
  links_.single("OUTPUT", out_ptr, "out_ptr");
  links_.single("VEGETATION", veg_ptr, "veg_ptr");
}

std::string IRkorvplane::getShortDescription() const {
  return "This block includes all information for a 2D simulation.";
}

std::string IRkorvplane::getLongDescription() const {
  return "KORVPLANE_2D is the main block of a 2D simulation inside DOMAIN. Its sub-blocks are "
         "roughly the same as those of KORVCHAIN_1D, to keep the input homogeneous. Geometry, "
         "hydraulics and morphology are separated because a user need not want morphological "
         "results, while the geometry does not depend on that choice. The hydraulics and "
         "morphology blocks hold boundary conditions, initial conditions, sources and sinks, "
         "friction, numerical parameters and output settings. <u>The sub-blocks behave slightly "
         "differently in 1D and 2D.</u> The only variable to declare in the block itself is the "
         "region name.";
}

std::string IRkorvplane::getExample() const {
  return "DOMAIN\n{\n   multiregion = river\n   PHYSICAL_PROPERTIES\n   {\n      [...]\n   }\n"
         "   KORVPLANE_2D\n   {\n      region_name = delta\n"
         "      GEOMETRY\n      {\n         [...]\n      }\n"
         "      HYDRAULICS\n      {\n         [...]\n      }\n"
         "      MORPHOLOGY\n      {\n         [...]\n      }\n"
         "      VEGETATION\n      {\n         [...]\n      }\n"
         "      TIMESTEP\n      {\n         [...]\n      }\n"
         "      OUTPUT\n      {\n         [...]\n      }\n"
         "   }\n}\n";
}

// A missing HYDRAULICS or INITIAL block, or a type other than "continue", gives 0. With
// "continue", a negative restart time means it is not settled yet: -1 gives nullopt, 3600 gives
// 3600. Callers must tell nullopt from a start at 0.
std::optional<double> IRkorvplane::startTime() const {
  const IRic2d* initial = hydr_ptr != nullptr ? hydr_ptr->ic_ptr : nullptr;
  if (initial == nullptr || initial->type_ != "continue") return 0.0;
  if (initial->restart_solution_time_ < 0.0) return std::nullopt;
  return initial->restart_solution_time_;
}

std::unique_ptr<InputBlock> IRkorvplane::createActual(InputBlock* actualParent) {
  return makeActual<IRkorvplane>(actualParent);
}

void IRkorvplane::defineTags() {
  addLogicalTag(oneWordTag("region_name",
                           "The name of the 2D region must be given; couplings and controllers "
                           "refer to the region by it.",
                           "", "", this, &regionName, Presence::Mandatory));
}

}  // namespace KORVparse
