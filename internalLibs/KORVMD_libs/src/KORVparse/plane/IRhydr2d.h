// IRhydr2d: the HYDRAULICS block of a KORVPLANE_2D region (mandatory, single): boundaries,
// inner structures, sources, initial conditions and the FRICTION block of the 2D model.
#pragma once

#include "KORVparse/plane/IRfriction2d.h"
#include "KORVparse/tree/LinkedBlock.h"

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

  // Look-ups by name (exact comparison), each throwing a text:
  // the first BOUNDARY of that string_name; none throws "boundary <n> does not exist.".
  InputBlock* getBoundary(const std::string& name) const;
  // The first INNER_BOUNDARY of that string_name1; none throws
  // "inner boundary <n> does not exist.".
  InputBlock* getInnerBoundary(const std::string& name) const;
  // The EXTERNAL_SOURCE of that name in the SOURCE block; none without a match or a SOURCE
  // block; a second match throws "The source named <n> is not unique!".
  InputBlock* getExternalSource(const std::string& name) const;

  IRfriction2d* friction_ptr = nullptr;
  IRkorvplane* parent_ = nullptr;  // none in the logical block
};

}  // namespace KORVparse
