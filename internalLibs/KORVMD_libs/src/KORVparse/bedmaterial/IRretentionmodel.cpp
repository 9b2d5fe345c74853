#include "KORVparse/bedmaterial/IRretentionmodel.h"

#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

IRretentionmodel::IRretentionmodel(InputBlock* logicalParent)
    : InputBlock("RETENTION_MODEL", logicalParent, false, false) {
  defineTags();
}

IRretentionmodel::IRretentionmodel(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

std::string IRretentionmodel::getShortDescription() const {
  return "The soil-water retention curve of the soil.";
}

std::unique_ptr<InputBlock> IRretentionmodel::createActual(InputBlock* actualParent) {
  return makeActual<IRretentionmodel>(actualParent);
}

void IRretentionmodel::defineTags() {
  const std::string& hsDefault = Korvella::defaults::plane2d::retentionAirEntryPressureHead;
  addLogicalTag(textTag("type", "kind of retention curve", "", "", this, &type,
                        {"brooks_corey", "van_genuchten"}));
  addLogicalTag(
      realTag("lambda", "pore-size distribution index (Brooks-Corey)", "", "0", this, &lambda));
  addLogicalTag(realTag("l", "pore-connectivity parameter (Brooks-Corey)", "", "0", this, &l));
  addLogicalTag(realTag("n", "shape parameter (van Genuchten)", "", "0", this, &n));
  addLogicalTag(
      realTag("alpha", "inverse air-entry value (van Genuchten)", "", "0", this, &alpha, "[1/m]"));
  addLogicalTag(realTag("hs", "air-entry pressure head", hsDefault, hsDefault, this, &hs, "[m]"));
}

}  // namespace KORVparse
