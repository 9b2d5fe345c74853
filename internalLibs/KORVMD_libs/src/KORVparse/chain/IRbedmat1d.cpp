/*
 * Holds the bed material of a 1D chain by tying four kinds of sub-block to typed members and
 * checking them against each other. The constructor for the logical tree registers the sub-blocks,
 * the other one takes over from its logical master, and both then link the same names to the same
 * members. validate() reads those members and goes on only when the inherited checks have passed.
 */
#include "KORVparse/chain/IRbedmat1d.h"

namespace KORVparse {

IRbedmat1d::IRbedmat1d(InputBlock* logicalParent)
    : LinkedBlock("BEDMATERIAL", logicalParent, true, false) {
  addLogicalBlock(std::make_unique<IRgrainclass>(this));
  addLogicalBlock(std::make_unique<IRmixtr>(this));
  addLogicalBlock(std::make_unique<IRsoildef>(this, "1D"));
  addLogicalBlock(std::make_unique<IRsoilass>(this));
  linkSubBlocks();
}

IRbedmat1d::IRbedmat1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  linkSubBlocks();
}

// Both constructors call this, since the links lead to the members of the object itself. A further
// kind of sub-block needs a line here as well as an addLogicalBlock() in the first constructor.
void IRbedmat1d::linkSubBlocks() {
  links_.single("GRAIN_CLASS", grncls_ptr, "grncls_ptr");
  links_.list("MIXTURE", mixtr_ptrV, "mixtr_ptrV");
  links_.list("SOIL_DEF", soildef_ptrV, "soildef_ptrV");
  links_.single("SOIL_ASSIGNMENT", soilass_ptr, "soilass_ptr");
}

std::string IRbedmat1d::getShortDescription() const {
  return "This block defines the characteristics of the bed material. ";
}

std::string IRbedmat1d::getLongDescription() const {
  return "The type and distribution of the sediment must be described; where the sediments lie "
         "is given in the topography file. GRAIN_CLASS gives the diameters, MIXTURE the mixtures "
         "of those diameters, SOIL_DEF the layers and their mixtures, and SOIL_ASSIGNMENT "
         "assigns the soil definitions to the areas of the topography.";
}

std::string IRbedmat1d::getExample() const {
  return "BEDMATERIAL\n{\n   GRAIN_CLASS\n   {\n      [...]\n   }\n   MIXTURE\n   {\n"
         "      [...]\n   }\n   SOIL_DEF\n   {\n      [...]\n   }\n   SOIL_ASSIGNMENT\n   {\n"
         "      [...]\n   }\n}\n";
}

int IRbedmat1d::validate() {
  const int inherited = InputBlock::validate();
  if (inherited != 0) return inherited;
  int errors = 0;
  if (!mixtr_ptrV.empty() && grncls_ptr != nullptr) {
    const std::size_t grains = grncls_ptr->diameters.size();
    if (grains == 1 && mixtr_ptrV.size() >= 2) {
      addError(std::to_string(mixtr_ptrV.size()) +
               " MIXTURE blocks have been defined, although a single grain size simulation is "
               "active. A single grain size simulation (exactly one diameter in GRAIN_CLASS) "
               "supports only one MIXTURE, whose volume_fraction is ( 100 ).");
      errors = 1;
    }
    // Each pair is compared once, so three mixtures of one name give three errors (pairs 0-1, 0-2
    // and 1-2). Mixtures that share the name IRmixtr::unnamed are passed over.
    if (grains > 1)
      for (std::size_t i = 0; i < mixtr_ptrV.size(); ++i)
        for (std::size_t j = i + 1; j < mixtr_ptrV.size(); ++j) {
          const std::string& name = mixtr_ptrV[i]->name;
          if (name != mixtr_ptrV[j]->name || name == IRmixtr::unnamed) continue;
          addError("Mixture '" + name +
                   "' has the same name as another mixture. Please change names to avoid a "
                   "conflict.");
          ++errors;
        }
  }
  // The soil names are checked even when there is no GRAIN_CLASS or MIXTURE to compare.
  return errors + IRsoildef::reportSharedNames(*this, soildef_ptrV);
}

std::unique_ptr<InputBlock> IRbedmat1d::createActual(InputBlock* actualParent) {
  return makeActual<IRbedmat1d>(actualParent);
}

void IRbedmat1d::defineTags() {}

}  // namespace KORVparse
