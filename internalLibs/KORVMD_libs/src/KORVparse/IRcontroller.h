// IRcontroller: one CONTROLLER block inside DOMAIN (optional, repeatable): a controller that sets a
// boundary value of a region from monitored values.
#pragma once

#include "KORVparse/InputBlock.h"

namespace KORVparse {

class IRcontroller : public InputBlock {
public:
  explicit IRcontroller(InputBlock* logicalParent)
      : InputBlock("CONTROLLER", logicalParent, false, true) {}
  IRcontroller(InputBlock* logicalMaster, InputBlock* actualParent)
      : InputBlock(logicalMaster, actualParent) {}

  std::string getShortDescription() const override {
    return "Defines a controller that sets a boundary value of a region from monitored values.";
  }
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override {
    return makeActual<IRcontroller>(actualParent);
  }
  void defineTags() override {}
};

}  // namespace KORVparse
