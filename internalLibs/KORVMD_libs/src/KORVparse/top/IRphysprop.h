// IRphysprop: the PHYSICAL_PROPERTIES block inside DOMAIN (optional, single; DOMAIN adds it with
// its defaults when the input has none). Its tags gravity, viscosity and rho_fluid write
// straight into the process-wide Settings, so every model part reads the configured constants
// there; its validation recomputes sqrtGravity and warns about uncommon values.
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

class IRphysprop : public InputBlock {
public:
  explicit IRphysprop(InputBlock* logicalParent);
  IRphysprop(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getExample() const override;
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  // Each default is the Settings value at the time the tags are defined.
  void defineTags() override;
};

}  // namespace KORVparse
