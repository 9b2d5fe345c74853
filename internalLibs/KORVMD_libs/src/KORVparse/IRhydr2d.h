// IRhydr2d: the HYDRAULICS block of a KORVPLANE_2D region (mandatory, single): boundaries,
// inner structures, sources, initial conditions and the FRICTION block of the 2D model.
#pragma once

#include "KORVparse/IRfriction2d.h"
#include "KORVparse/LinkedBlock.h"

namespace KORVparse {

class IRkorvplane;

class IRhydr2d : public LinkedBlock {
public:
  explicit IRhydr2d(InputBlock* logicalParent);
  // The actual block; its parent must be an IRkorvplane.
  IRhydr2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRfriction2d* friction_ptr = nullptr;
  IRkorvplane* parent_ = nullptr;  // none in the logical block
};

}  // namespace KORVparse
