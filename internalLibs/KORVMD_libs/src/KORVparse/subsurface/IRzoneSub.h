// IRzoneSub: a ZONE block of a KORVSUB region (optional, repeatable), inside GEOMETRY (the
// zones of the lattice, in zones_ptrV) or inside a SOIL_DEF of MATERIAL (the soil's own zone).
// So far only its `name` exists, by which the soils find their zone; the zone's shape comes
// with the subsurface model's vocabulary.
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

class IRzoneSub : public InputBlock {
public:
  explicit IRzoneSub(InputBlock* logicalParent);
  IRzoneSub(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string name_;
};

}  // namespace KORVparse
