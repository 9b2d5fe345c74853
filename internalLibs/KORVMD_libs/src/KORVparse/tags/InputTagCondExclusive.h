// The exclusive condition (see InputTagComposite.h).
#pragma once

#include "KORVparse/tags/InputTagComposite.h"

namespace KORVparse {

class InputTagCondExclusive : public InputTagComposite {
public:
  InputTagCondExclusive(std::unique_ptr<InputTag> member, std::string exclusiveTag);

  bool mandatory(const InputBlock* block) const override;
  // Also unused while the excluded tag is given, so no default is filled in beside it.
  bool isUnused(const InputBlock* block) const override;
  std::string getConditionText() const override;
  bool validate() override;
  std::unique_ptr<InputTag> createActual(InputBlock* actualParent) override;

private:
  std::string exclusiveTag_;
};

}  // namespace KORVparse
