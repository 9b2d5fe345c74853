#include "KORVparse/plane/IRbedmat2d.h"

namespace KORVparse {

IRbedmat2d::IRbedmat2d(InputBlock* logicalParent)
    : LinkedBlock("BEDMATERIAL", logicalParent, true, false) {
  defineTags();
  addLogicalBlock(std::make_unique<IRgrainclass>(this));
  addLogicalBlock(std::make_unique<IRretentionmodel>(this));
  linkSubBlocks();
}

IRbedmat2d::IRbedmat2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  defineTags();
  linkSubBlocks();
}

void IRbedmat2d::linkSubBlocks() {
  links_.single("GRAIN_CLASS", grncls_ptr, "grncls_ptr");
  links_.single("RETENTION_MODEL", retentionmodel_ptr, "retentionmodel_ptr");
}

std::string IRbedmat2d::getShortDescription() const {
  return "The bed material of the 2D region: grain classes, mixtures, soils and retention model.";
}

std::unique_ptr<InputBlock> IRbedmat2d::createActual(InputBlock* actualParent) {
  return makeActual<IRbedmat2d>(actualParent);
}

void IRbedmat2d::defineTags() {}

}  // namespace KORVparse
