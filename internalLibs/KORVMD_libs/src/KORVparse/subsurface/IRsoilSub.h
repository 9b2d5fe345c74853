// IRsoilSub: a SOIL_DEF block inside the MATERIAL block of a KORVSUB region (mandatory,
// repeatable): one soil and the zone of the lattice it applies to, either its own ZONE
// sub-block or the GEOMETRY zone named by `zone` (linked by the KORVSUB validation). So far
// only the zone exists; the soil's values come with the subsurface model's vocabulary.
#pragma once

#include "KORVparse/subsurface/IRzoneSub.h"
#include "KORVparse/tree/LinkedBlock.h"

namespace KORVparse {

class IRsoilSub : public LinkedBlock {
public:
  explicit IRsoilSub(InputBlock* logicalParent);
  IRsoilSub(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string zone_;
  IRzoneSub* zoneSub_ptr_ = nullptr;  // not owned

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
