// The used-if and required-if conditions (see InputTagComposite.h).
#pragma once

#include "KORVparse/tags/InputTagComposite.h"

namespace KORVparse {

class InputTagCondUsedIf : public InputTagComposite {
public:
  // equal true: the condition holds when the condition tag's raw value equals one of the values.
  InputTagCondUsedIf(std::unique_ptr<InputTag> member, std::string conditionTag,
                     const std::string& conditionValue, bool equal);
  InputTagCondUsedIf(std::unique_ptr<InputTag> member, std::string conditionTag,
                     std::vector<std::string> conditionValues, bool equal);

  bool isUnused(const InputBlock* block) const override;
  std::string getConditionText() const override;
  bool validate() override;
  std::unique_ptr<InputTag> createActual(InputBlock* actualParent) override;

protected:
  enum class Condition { TagAbsent, Holds, Fails };
  Condition evaluate(const InputBlock& block) const;
  // The first condition value, then " or '<value>'" plus `after` for each further one.
  std::string valuesText(const std::string& after) const;

  std::string conditionTag_;
  std::vector<std::string> conditionValues_;
  bool equal_;
};

class InputTagCondRequiredIf : public InputTagCondUsedIf {
public:
  using InputTagCondUsedIf::InputTagCondUsedIf;

  // Without a block (documentation) true; in a block the member's flag while the condition
  // holds, else false.
  bool mandatory(const InputBlock* block) const override;
  std::string getConditionText() const override;
  std::unique_ptr<InputTag> createActual(InputBlock* actualParent) override;
};

}  // namespace KORVparse
