#include "KORVparse/plane/IRhydr2d.h"

#include "KORVparse/plane/IRkorvplane.h"

namespace KORVparse {

IRhydr2d::IRhydr2d(InputBlock* logicalParent)
    : LinkedBlock("HYDRAULICS", logicalParent, true, false) {
  defineTags();
  addLogicalBlock(std::make_unique<IRfriction2d>(this));
  links_.single("FRICTION", friction_ptr, "friction_ptr");
}

IRhydr2d::IRhydr2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent), parent_(actualParentAs<IRkorvplane>(*this)) {
  defineTags();
  links_.single("FRICTION", friction_ptr, "friction_ptr");
}

std::string IRhydr2d::getShortDescription() const {
  return "The hydraulics of the 2D region: boundaries, structures, sources, friction and initial "
         "conditions.";
}

std::unique_ptr<InputBlock> IRhydr2d::createActual(InputBlock* actualParent) {
  return makeActual<IRhydr2d>(actualParent);
}

void IRhydr2d::defineTags() {}

InputBlock* IRhydr2d::getBoundary(const std::string& name) const {
  const std::vector<InputBlock*> found = findBlocksWithTag("BOUNDARY", "string_name", name);
  if (found.empty()) throw "boundary " + name + " does not exist.";
  return found.front();
}

InputBlock* IRhydr2d::getInnerBoundary(const std::string& name) const {
  const std::vector<InputBlock*> found = findBlocksWithTag("INNER_BOUNDARY", "string_name1", name);
  if (found.empty()) throw "inner boundary " + name + " does not exist.";
  return found.front();
}

InputBlock* IRhydr2d::getExternalSource(const std::string& name) const {
  InputBlock* match = nullptr;
  for (std::size_t i = 0; i < getNumBlocks(); ++i) {
    if (getBlock(i)->getName() != "SOURCE") continue;
    for (InputBlock* source : getBlock(i)->findBlocksWithTag("EXTERNAL_SOURCE", "name", name)) {
      if (match != nullptr) throw "The source named " + name + " is not unique!";
      match = source;
    }
  }
  return match;
}

}  // namespace KORVparse
