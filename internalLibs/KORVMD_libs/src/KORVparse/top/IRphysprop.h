// IRphysprop: the PHYSICAL_PROPERTIES block inside DOMAIN (optional, single; DOMAIN adds it with
// its defaults when the input has none). Its tags gravity, viscosity and rho_fluid write into
// the block; a run takes them into the process-wide Settings when it starts (the Domain), where
// every model part reads them. An edited tree thus never changes a running model. Its
// validation warns about uncommon values.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include "KORVcore/Settings.h"

namespace KORVparse {

class IRphysprop : public InputBlock {
public:
  explicit IRphysprop(InputBlock* logicalParent);
  IRphysprop(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getExample() const override;
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  double gravity_ = Korvella::defaultGravity;      // [m/s2]
  double viscosity_ = Korvella::defaultViscosity;  // [m2/s]
  double density_ = Korvella::defaultDensity;      // [kg/m3]
};

}  // namespace KORVparse
