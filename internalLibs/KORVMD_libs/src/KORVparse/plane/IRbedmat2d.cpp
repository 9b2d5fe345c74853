/*
 * Declares the bed material of a 2D morphology input as a tree of six inner blocks and checks how
 * they fit together. The logical constructor registers the permitted inner blocks. Both
 * constructors then set up the typed links, so that code can use grain classes, mixtures and soils
 * through members instead of searching the tree. Validation starts with the inherited checks and
 * compares mixtures with grain classes and soils with one another only when those find no errors.
 */
#include "KORVparse/plane/IRbedmat2d.h"

namespace KORVparse {

IRbedmat2d::IRbedmat2d(InputBlock* logicalParent)
    : LinkedBlock("BEDMATERIAL", logicalParent, true, false) {
  addLogicalBlock(std::make_unique<IRgrainclass>(this));
  addLogicalBlock(std::make_unique<IRmixtr>(this));
  addLogicalBlock(std::make_unique<IRsoildef>(this, "2D"));
  addLogicalBlock(std::make_unique<IRsoilass>(this));
  addLogicalBlock(std::make_unique<IRfixbed2d>(this));
  addLogicalBlock(std::make_unique<IRretentionmodel>(this));
  linkSubBlocks();
}

IRbedmat2d::IRbedmat2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  // Only the links are set up here; the permitted inner blocks are registered by the logical
  // constructor alone. The links must be made per object, since they refer to this object's own
  // members.
  linkSubBlocks();
}

// Each keyword is paired with the member that receives its blocks: list() for those that may occur
// several times, single() for the rest. A new inner block needs an entry both here and in the
// logical constructor.
void IRbedmat2d::linkSubBlocks() {
  links_.list("MIXTURE", mixtr_ptrV, "mixtr_ptrV");
  links_.list("SOIL_DEF", soildef_ptrV, "soildef_ptrV");
  links_.single("GRAIN_CLASS", grncls_ptr, "grncls_ptr");
  links_.single("FIXED_BED", fixbed_ptr, "fixbed_ptr");
  links_.single("SOIL_ASSIGNMENT", soilass_ptr, "soilass_ptr");
  links_.single("RETENTION_MODEL", retentionmodel_ptr, "retentionmodel_ptr");
}

std::string IRbedmat2d::getShortDescription() const {
  return "This block defines the characteristics of the bed material. It contains only inner "
         "blocks. ";
}

std::string IRbedmat2d::getLongDescription() const {
  return "GRAIN_CLASS gives the relevant grain diameters, MIXTURE defines grain mixtures of "
         "those diameters, SOIL_DEF defines the soil layers of one soil, and SOIL_ASSIGNMENT "
         "assigns the soil definitions to their areas of the topography.";
}

std::string IRbedmat2d::getExample() const {
  std::string example = "MORPHOLOGY\n{\n   BEDMATERIAL\n   {\n";
  for (const char* keyword : {"GRAIN_CLASS", "MIXTURE", "MIXTURE", "SOIL_DEF", "SOIL_DEF",
                              "SOIL_ASSIGNMENT", "RETENTION_MODEL"})
    example += std::string("      ") + keyword + "\n      {\n         [...]\n      }\n";
  return example + "   }\n}\n";
}

int IRbedmat2d::validate() {
  const int inherited = InputBlock::validate();
  if (inherited > 0) return inherited;
  int errors = 0;
  // The pointer test matters because the grain count is read from GRAIN_CLASS. With zero diameters
  // neither branch below applies.
  if (!mixtr_ptrV.empty() && grncls_ptr != nullptr) {
    const std::size_t grains = grncls_ptr->diameters.size();
    if (grains == 1 && mixtr_ptrV.size() > 1) {
      addError(std::to_string(mixtr_ptrV.size()) +
               " MIXTUREs have been defined although a single grain size simulation is active. A "
               "single grain size simulation (exactly one diameter in GRAIN_CLASS defined) "
               "supports only one MIXTURE with 'volume_fraction = ( 1.0 )'");
      ++errors;
    } else if (grains > 1) {
      // Each pair is reported from both of its mixtures.
      for (std::size_t i = 0; i < mixtr_ptrV.size(); ++i)
        for (std::size_t j = 0; j < mixtr_ptrV.size(); ++j) {
          const std::string& name = mixtr_ptrV[i]->name;
          // Unnamed mixtures share one placeholder name, so they are not treated as duplicates.
          // For the names a, a, b the loops report (0,1) and (1,0), which makes two errors.
          if (i == j || name != mixtr_ptrV[j]->name || name == IRmixtr::unnamed) continue;
          addError("Mixture '" + name +
                   "' has the same name as another mixture. Please change names to avoid a "
                   "conflict.");
          ++errors;
        }
    }
  }
  // The soil names are checked even when the mixtures have already failed, so one run reports both
  // kinds of problem.
  return errors + IRsoildef::reportSharedNames(*this, soildef_ptrV);
}

std::unique_ptr<InputBlock> IRbedmat2d::createActual(InputBlock* actualParent) {
  return makeActual<IRbedmat2d>(actualParent);
}

void IRbedmat2d::defineTags() {}

}  // namespace KORVparse
