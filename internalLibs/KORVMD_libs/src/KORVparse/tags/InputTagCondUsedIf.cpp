/*
 * Ties a tag to the raw value of another tag in the same block. evaluate gives one of three
 * results, and the other methods read them differently: anything but Holds makes the tag unused,
 * only Fails draws a warning, and the required-if variant demands the tag only on Holds. The
 * condition is worked out anew at each call, so it follows the block's present content.
 */
#include "KORVparse/tags/InputTagCondUsedIf.h"

#include "KORVparse/tree/InputBlock.h"

#include "KorvException.h"

namespace KORVparse {

InputTagCondUsedIf::InputTagCondUsedIf(std::unique_ptr<InputTag> member, std::string conditionTag,
                                       const std::string& conditionValue, bool equal)
    : InputTagCondUsedIf(std::move(member), std::move(conditionTag),
                         std::vector<std::string>{conditionValue}, equal) {}

InputTagCondUsedIf::InputTagCondUsedIf(std::unique_ptr<InputTag> member, std::string conditionTag,
                                       std::vector<std::string> conditionValues, bool equal)
    : InputTagComposite(std::move(member)),
      conditionTag_(std::move(conditionTag)),
      conditionValues_(std::move(conditionValues)),
      equal_(equal) {
  // member_ is already set by the base here, so repeatable() can ask it. The value list must not
  // be empty because valuesText takes its first entry without a check.
  KORV_ASSERT(!repeatable(), "KORVparse/tags/InputTagCondUsedIf", "!composite->repeatable()");
  KORV_ASSERT(!conditionValues_.empty(), "KORVparse/tags/InputTagCondUsedIf", "");
}

// Only the first occurrence of the condition tag counts, and its text is compared exactly, so "1"
// does not match "yes". With equal_ true and the values "weir" and "gate", a raw "gate" fails the
// first comparison and holds on the second, while "pump" runs through the loop and gives Fails.
InputTagCondUsedIf::Condition InputTagCondUsedIf::evaluate(const InputBlock& block) const {
  if (block.getNumTagsNamed(conditionTag_) == 0) return Condition::TagAbsent;
  const std::string& value = block.getTagNamed(conditionTag_, 0)->getRawValue();
  for (const std::string& listed : conditionValues_)
    if ((value == listed) == equal_) return Condition::Holds;
  return Condition::Fails;
}

std::string InputTagCondUsedIf::valuesText(const std::string& after) const {
  std::string text = "'" + conditionValues_.front() + "'";
  for (std::size_t k = 1; k < conditionValues_.size(); ++k)
    text += " or '" + conditionValues_[k] + "'" + after;
  return text;
}

bool InputTagCondUsedIf::isUnused(const InputBlock* block) const {
  return block != nullptr && evaluate(*block) != Condition::Holds;
}

std::string InputTagCondUsedIf::getConditionText() const {
  const std::string own = getMember().getConditionText();
  return own + (own.empty() ? "" : "; ") + "used if '" + conditionTag_ + "' " +
         (equal_ ? "=" : "!=") + " " + valuesText(" ");
}

// An unused value is no error: the result stays true and just a warning is added. Its text shows
// the opposite operator, because it states why the condition failed: for equal_ true and the value
// "weir" it reads "as tag 'type' != 'weir'". An absent condition tag gives no warning.
bool InputTagCondUsedIf::validate() {
  if (!getMember().validate()) return false;
  const InputBlock* block = getActualParent();
  if (block == nullptr || evaluate(*block) != Condition::Fails) return true;
  addWarning("The value for tag '" + getName() + "' will not be used as tag '" + conditionTag_ +
             "' " + (equal_ ? "!= " : "== ") + valuesText(" "));
  return true;
}

std::unique_ptr<InputTag> InputTagCondUsedIf::createActual(InputBlock* actualParent) {
  return std::make_unique<InputTagCondUsedIf>(getMember().createActual(actualParent), conditionTag_,
                                              conditionValues_, equal_);
}

bool InputTagCondRequiredIf::mandatory(const InputBlock* block) const {
  // Answered before evaluate, which needs a real block. In a block, an absent condition tag lifts
  // the requirement just as a failing one does.
  if (block == nullptr) return true;
  return evaluate(*block) == Condition::Holds && getMember().mandatory(block);
}

std::string InputTagCondRequiredIf::getConditionText() const {
  const std::string own = getMember().getConditionText();
  return own + (own.empty() ? "" : "; and ") + "required if '" + conditionTag_ + "' " +
         (equal_ ? "=" : "!=") + " " + valuesText("");
}

// The inherited version would make a plain used-if copy, whose mandatory() is forwarded to the
// member, and the tag would then be required even while the condition fails.
std::unique_ptr<InputTag> InputTagCondRequiredIf::createActual(InputBlock* actualParent) {
  return std::make_unique<InputTagCondRequiredIf>(getMember().createActual(actualParent),
                                                  conditionTag_, conditionValues_, equal_);
}

}  // namespace KORVparse
