// IRgeom2d: the GEOMETRY block of a KORVPLANE_2D region (mandatory, single): the mesh of the plane
// and its edge strings.
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

class IRkorvplane;

class IRgeom2d : public InputBlock {
public:
  explicit IRgeom2d(InputBlock* logicalParent);
  // The actual block; its parent must be a IRkorvplane.
  IRgeom2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  // Whether a STRINGDEF block of that name exists (exact comparison).
  bool hasStringDef(const std::string& name) const;

  IRkorvplane* parent_ = nullptr;  // none in the logical block
};

}  // namespace KORVparse
