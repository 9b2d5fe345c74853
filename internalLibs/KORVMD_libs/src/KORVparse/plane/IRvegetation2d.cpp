/*
 * Builds the vegetation block out of its five sub-blocks and checks the plane's friction against
 * the plants. The definition creates the sub-blocks, and both constructors register the typed
 * links to them. validate then goes from the parent plane to its friction, morphology and mesh, so
 * it needs those links set and the input read. It stops at the first fault it finds.
 */
#include "KORVparse/plane/IRvegetation2d.h"

#include "KORVparse/plane/IRfriction2d.h"
#include "KORVparse/plane/IRgeom2d.h"
#include "KORVparse/plane/IRhydr2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/plane/IRmorph2d.h"
#include "KORVparse/plane/MeshFile.h"

#include "KORVcore/KorvTools.h"

#include <map>
#include <sstream>

namespace KORVparse {

std::string vegetationFrictionLawText(const std::string& region, const std::string& frictionType) {
  return "VEGETATION of the region '" + region +
         "' sets Strickler values (ks_grain and ks_veg of FEEDBACK) as the cells' friction, but the FRICTION block is "
         "of type '" + frictionType + "'.\nPlease use FRICTION type = strickler.";
}

// The stream prints the doubles with six significant digits at most, so 45.0 appears as 45.
std::string vegetationAboveTheGrainText(const std::string& region, int material, double friction, double ksGrain) {
  std::ostringstream text;
  text << "VEGETATION of the region '" << region << "': the cells of material index " << material
       << " have the Strickler value " << friction << " of the FRICTION block, above ks_grain = " << ksGrain
       << " of FEEDBACK: the bed load under the plants would take more than the grain's shear.\nPlease give no "
          "friction value above ks_grain.";
  return text.str();
}

// Only the definition adds the sub-blocks; the flags make VEGETATION itself optional and single.
IRvegetation2d::IRvegetation2d(InputBlock* logicalParent)
    : LinkedBlock("VEGETATION", logicalParent, false, false) {
  addLogicalBlock(std::make_unique<IRvegGroundwater2d>(this));
  addLogicalBlock(std::make_unique<IRvegFeedback2d>(this));
  addLogicalBlock(std::make_unique<IRvegBiomass2d>(this));
  addLogicalBlock(std::make_unique<IRvegParameter2d>(this));
  addLogicalBlock(std::make_unique<IRvegic2d>(this));
  linkSubBlocks();
}

IRvegetation2d::IRvegetation2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  linkSubBlocks();
}

// The keywords must equal the names that the sub-blocks pass to their base constructors. Each
// object registers its own pointers, so the definition and an actual block are linked separately.
void IRvegetation2d::linkSubBlocks() {
  links_.single("GROUNDWATER", vegGroundwater_ptr, "vegGroundwater_ptr");
  links_.single("BIOMASS", vegBiomass_ptr, "vegBiomass_ptr");
  links_.single("PARAMETER", vegParameter_ptr, "vegParameter_ptr");
  links_.single("FEEDBACK", vegFeedback_prt, "vegFeedback_prt");
  links_.single("INITIAL", vegic_ptr, "vegic_ptr");
}

std::string IRvegetation2d::getShortDescription() const {
  return "Defines the vegetation specifications for the simulation.";
}

std::string IRvegetation2d::getExample() const {
  std::string example = "VEGETATION\n{\n";
  for (const char* keyword : {"GROUNDWATER", "BIOMASS", "PARAMETER", "FEEDBACK", "INITIAL"})
    example += std::string("   ") + keyword + "     {\n       [...]\n     }\n";
  return example + "}\n";
}

int IRvegetation2d::validate() {
  const int errors = LinkedBlock::validate();
  if (errors != 0) return errors;
  // The cast gives null when the parent is no plane; friction then stays null and the check ends
  // below without an error.
  const auto* plane = dynamic_cast<const IRkorvplane*>(getActualParent());
  const IRfriction2d* friction =
      plane != nullptr && plane->hydr_ptr != nullptr ? plane->hydr_ptr->friction_ptr : nullptr;
  if (friction == nullptr || vegFeedback_prt == nullptr) return 0;  // their blocks report it
  if (KORVtools::toUpperCase(friction->type_) != "STRICKLER") {
    addError(vegetationFrictionLawText(plane->regionName, friction->type_));
    return 1;
  }
  const MeshFile* mesh = plane->geom_ptr != nullptr ? plane->geom_ptr->mesh() : nullptr;
  // The limit at ks_grain concerns the bed load under the plants, so without bed load there is
  // nothing to compare. Without a mesh the materials in use are unknown.
  if (plane->morph_ptr == nullptr || plane->morph_ptr->bedload_ptr == nullptr || mesh == nullptr) return 0;
  // The friction value of each material of the mesh, as the plane gives it to its cells.
  std::map<int, double> values;
  // One entry per material: emplace leaves an entry that is already there, so many cells of one
  // material cost nothing more.
  for (const korv::text::CellCard& cell : mesh->cells()) values.emplace(cell.material, friction->default_friction_);
  // The table overrides the default. With default 30, index ( 2 7 ), friction ( 45 50 ) and mesh
  // materials 1 and 2, the map becomes 1: 30 and 2: 45; index 7 is passed over, as no cell has it.
  // For a repeated index the last entry counts, and the surplus of the longer list is ignored.
  if (KORVtools::toUpperCase(friction->input_type_) == "INDEX_TABLE")
    for (std::size_t k = 0; k < std::min(friction->index_.size(), friction->friction_.size()); ++k)
      if (const auto found = values.find(friction->index_[k]); found != values.end())
        found->second = friction->friction_[k];
  const double ksGrain = vegFeedback_prt->ks_grain_;
  // The map runs through the materials in ascending order, so the lowest offending index is
  // reported. With ks_grain = 40 the example above names material 2; a value of exactly 40 passes.
  for (const auto& [material, value] : values)
    if (value > ksGrain) {
      addError(vegetationAboveTheGrainText(plane->regionName, material, value, ksGrain));
      return 1;
    }
  return 0;
}

std::unique_ptr<InputBlock> IRvegetation2d::createActual(InputBlock* actualParent) {
  return makeActual<IRvegetation2d>(actualParent);
}

// VEGETATION has no tags of its own; its values lie in the sub-blocks.
void IRvegetation2d::defineTags() {}

}  // namespace KORVparse
