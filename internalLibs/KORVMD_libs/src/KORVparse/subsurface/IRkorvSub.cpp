/*
 * Assembles the KORVSUB block from its eight sub-blocks and checks how they fit together. The
 * logical constructor registers one definition of each sub-block, and linkSubBlocks ties the
 * keywords to typed pointers, which validation then uses to reach across the blocks. Validation
 * goes in stages: the inherited checks, then the match of soils to zones, and last the checks of
 * the lattice against its boundaries and the plane. A stage that finds errors ends the work, since
 * the next one builds on what it established.
 */
#include "KORVparse/subsurface/IRkorvSub.h"

#include "KORVparse/tags/InputTagString.h"

#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

// The flags make the block optional and repeatable, so a DOMAIN can hold several regions.
IRkorvSub::IRkorvSub(InputBlock* logicalParent)
    : LinkedBlock("KORVSUB", logicalParent, false, true) {
  defineTags();
  addKeyTagName("region_name");
  addLogicalBlock(std::make_unique<IRgeomSub>(this));
  addLogicalBlock(std::make_unique<IRtimestepSub>(this));
  addLogicalBlock(std::make_unique<IRparamSub>(this));
  addLogicalBlock(std::make_unique<IRicSub>(this));
  addLogicalBlock(std::make_unique<IRbndrSub>(this));
  addLogicalBlock(std::make_unique<IRmaterialSub>(this));
  addLogicalBlock(std::make_unique<IRsrcSub>(this));
  addLogicalBlock(std::make_unique<IRoutputSub>(this));
  linkSubBlocks();
}

// Sub-block definitions are added in the logical constructor only; an actual block sets up just
// its own tag, key and links, since these refer to members of this object.
IRkorvSub::IRkorvSub(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  defineTags();
  addKeyTagName("region_name");
  linkSubBlocks();
}

// Each keyword must be spelled as the sub-block's own constructor gives it, such as "INITIAL" in
// IRicSub. BOUNDARY is linked as a list because a region may have several; the others fill a
// single pointer.
void IRkorvSub::linkSubBlocks() {
  links_.single("GEOMETRY", geom_ptr, "geom_ptr");
  links_.single("TIMESTEP", timestep_ptr, "timestep_ptr");
  links_.single("PARAMETER", param_ptr, "param_ptr");
  links_.single("INITIAL", initial_ptr, "initial_ptr");
  links_.list("BOUNDARY", bndr_ptrV, "bndr_ptrV");
  links_.single("MATERIAL", material_ptr, "material_ptr");
  links_.single("SOURCE", source_ptr, "source_ptr");
  links_.single("OUTPUT", out_ptr, "out_ptr");
}

std::string IRkorvSub::getShortDescription() const {
  return "This block includes all information for a subsurface LBM simulation.";
}

std::string IRkorvSub::getLongDescription() const {
  return "KORVSUB is the main block declaring a subsurface simulation within the DOMAIN block "
         "and holds all information about it. The GEOMETRY block deals with the structured 3D "
         "lattice and the cell sizes; the PARAMETER block sets the simulation parameters and "
         "selects the calculation method; the INITIAL and BOUNDARY blocks set the initial "
         "conditions and one or more boundary conditions.";
}

std::string IRkorvSub::getExample() const {
  std::string example =
      "DOMAIN\n"
      "{\n"
      "   multiregion = something\n"
      "   KORVSUB\n"
      "   {\n"
      "      region_name = embankment\n";
  for (const char* keyword :
       {"GEOMETRY", "TIMESTEP", "PARAMETER", "INITIAL", "BOUNDARY", "MATERIAL", "SOURCE", "OUTPUT"})
    example += std::string("      ") + keyword + "\n      {\n         [...]\n      }\n";
  return example + "   }\n}\n";
}

// Links every soil of MATERIAL to the first GEOMETRY zone of its name; a soil that ends up
// without a zone (none of that name, none of its own) is an error. The model lays the soil of
// a "default" zone on every node before the block soils: one such soil must exist.
int IRkorvSub::validate() {
  // The loops below dereference material_ptr and geom_ptr without a test, so a missing mandatory
  // block has to be caught here first.
  int errors = InputBlock::validate();
  if (errors != 0) return errors;
  bool defaultSoil = false;
  for (IRsoilSub* soil : material_ptr->soil_ptrV) {
    // The comparison is exact, including upper and lower case, and the break keeps the first zone
    // when a name matches.
    for (IRzoneSub* zone : geom_ptr->zones_ptrV)
      if (zone->name == soil->zone_) {
        soil->zoneSub_ptr_ = zone;
        break;
      }
    if (soil->zoneSub_ptr_ == nullptr) {
      // Collects the zones for the message, for example "'base' (default), 'core' (block)", so
      // that the user can see which names would have matched.
      std::string zones;
      for (const IRzoneSub* zone : geom_ptr->zones_ptrV)
        zones += (zones.empty() ? "'" : ", '") + zone->name + "' (" + zone->type + ")";
      zones = zones.empty() ? "GEOMETRY has no ZONE." : "the zones of GEOMETRY are: " + zones + ".";
      if (soil->zone_ == Korvella::defaults::subsurface::soilZone)
        addError("A SOIL_DEF block names no zone (no 'zone' tag, no ZONE of its own) and so refers to the default "
                 "zone '" + soil->zone_ + "', which could not be found: " + zones +
                 " Name the zone of the soil with 'zone = <name of a GEOMETRY ZONE>'.");
      else
        addError("The soil refers to the zone '" + soil->zone_ + "' which could not be found: " + zones);
      ++errors;
    } else if (soil->zoneSub_ptr_->type == "default") {
      defaultSoil = true;
    }
  }
  // Tested only if each soil found its zone: otherwise the missing default soil may just be a
  // consequence of a wrong zone name already reported.
  if (errors == 0 && !defaultSoil) {
    addError(
        "No SOIL_DEF block applies to a ZONE of type 'default'. The soil of the default "
        "zone fills the whole lattice before the soils of block zones; please correct the "
        "input.");
    ++errors;
  }
  if (errors != 0) return errors;
  // Both checks run whatever the other finds, so the user gets the faults of both in one pass.
  return checkBoundariesOnTheLattice() + checkAgainstThePlaneAbove();
}

std::unique_ptr<InputBlock> IRkorvSub::createActual(InputBlock* actualParent) {
  return makeActual<IRkorvSub>(actualParent);
}

void IRkorvSub::defineTags() {
  addLogicalTag(std::make_unique<InputTagString>(
      "region_name",
      "The name of the region has to be specified. It may be used for coupled simulations.", "", "",
      this, true, false, initRestrictedValues(false), &regionName,
      std::make_unique<InputTagValidatorOneWord>()));
}

}  // namespace KORVparse
