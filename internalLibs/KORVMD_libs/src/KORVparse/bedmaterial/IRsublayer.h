// IRsublayer: a LAYER block of a SOIL_DEF block (optional, repeatable): one layer of the soil,
// a grain mixture of the same BEDMATERIAL down to a bottom elevation below the bed surface
// (negative downwards). The lowest bottom is the fixed bed.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>

namespace KORVparse {

class IRsoildef;

class IRsublayer : public InputBlock {
public:
  explicit IRsublayer(InputBlock* logicalParent);
  // The actual block; its parent must be a IRsoildef.
  IRsublayer(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; then the mixture against the MIXTURE blocks of the BEDMATERIAL (with
  // one grain class an unset mixture becomes the first one).
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  // The thickness [m] of this layer within soil; 0 when it is not one of the soil's layers.
  double getThickness(const IRsoildef& soil) const;

  std::string mixture;
  double elev;                   // [m], bottom below the bed surface
  IRsoildef* parent_ = nullptr;  // null in the definition

private:
  void resetMembers();
};

}  // namespace KORVparse
