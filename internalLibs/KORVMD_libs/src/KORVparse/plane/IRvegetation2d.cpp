#include "KORVparse/plane/IRvegetation2d.h"

namespace KORVparse {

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

std::unique_ptr<InputBlock> IRvegetation2d::createActual(InputBlock* actualParent) {
  return makeActual<IRvegetation2d>(actualParent);
}

void IRvegetation2d::defineTags() {}

}  // namespace KORVparse
