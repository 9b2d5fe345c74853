#include "KORVparse/plane/IRmorph2d.h"

#include "KORVparse/plane/IRkorvplane.h"

namespace KORVparse {

IRmorph2d::IRmorph2d(InputBlock* logicalParent)
    : LinkedBlock("MORPHOLOGY", logicalParent, false, false) {
  defineTags();
  addLogicalBlock(std::make_unique<IRmorphparam2d>(this));
  addLogicalBlock(std::make_unique<IRbedmat2d>(this));
  addLogicalBlock(std::make_unique<IRbedload2d>(this));
  addLogicalBlock(std::make_unique<IRsuspload2d>(this));
  addLogicalBlock(std::make_unique<IRGravitationalTransport>(this));
  linkSubBlocks();
}

IRmorph2d::IRmorph2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent), parent_(actualParentAs<IRkorvplane>(*this)) {
  defineTags();
  linkSubBlocks();
}

void IRmorph2d::linkSubBlocks() {
  links_.single("PARAMETER", morphparam_ptr, "morphparam_ptr");
  links_.single("BEDMATERIAL", bedmat_ptr, "bedmat_ptr");
  links_.single("BEDLOAD", bedload_ptr, "bedload_ptr");
  links_.single("SUSPENDED_LOAD", susp_load_ptr, "susp_load_ptr");
  links_.single("GRAVITATIONAL_TRANSPORT", gravity_ptr, "gravity_ptr");
}

std::string IRmorph2d::getShortDescription() const {
  return "This Block defines the morphologic specifications for the simulation.";
}

std::unique_ptr<InputBlock> IRmorph2d::createActual(InputBlock* actualParent) {
  return makeActual<IRmorph2d>(actualParent);
}

void IRmorph2d::defineTags() {}

}  // namespace KORVparse
