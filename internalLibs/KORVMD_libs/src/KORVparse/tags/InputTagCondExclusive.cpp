/*
 * Makes a tag and one other tag, known by name, shut each other out within a block. While the
 * other is present, the wrapped tag counts as unused and not required, and validating a value
 * given for it fails. Without a block, the member's own answers stand.
 */
#include "KORVparse/tags/InputTagCondExclusive.h"

#include "KORVparse/tree/InputBlock.h"

#include "KorvException.h"

namespace KORVparse {

InputTagCondExclusive::InputTagCondExclusive(std::unique_ptr<InputTag> member,
                                             std::string exclusiveTag)
    : InputTagComposite(std::move(member)), exclusiveTag_(std::move(exclusiveTag)) {}

bool InputTagCondExclusive::mandatory(const InputBlock* block) const {
  if (block != nullptr && block->getNumTagsNamed(exclusiveTag_) > 0) return false;
  return getMember().mandatory(block);
}

bool InputTagCondExclusive::isUnused(const InputBlock* block) const {
  if (block != nullptr && block->getNumTagsNamed(exclusiveTag_) > 0) return true;
  return getMember().isUnused(block);
}

std::string InputTagCondExclusive::getConditionText() const {
  const std::string own = getMember().getConditionText();
  return own + (own.empty() ? "" : "; ") + "exclusive: '" + exclusiveTag_ + "'";
}

// The member's faults come first, and the exclusion is tested only for a value that is good in
// itself. The test counts tags in the actual block, so the tag must be an actual one, made by
// createActual.
bool InputTagCondExclusive::validate() {
  if (!getMember().validate()) return false;
  KORV_ASSERT(getActualParent() != nullptr, "KORVparse/tags/InputTagCondExclusive", "");
  if (getActualParent()->getNumTagsNamed(exclusiveTag_) == 0) return true;
  addError("Tag '" + getName() + "' and tag '" + exclusiveTag_ + "' are exclusive.");
  return false;
}

// The member makes its own actual copy first, so nested conditions are rebuilt layer by layer
// around it.
std::unique_ptr<InputTag> InputTagCondExclusive::createActual(InputBlock* actualParent) {
  return std::make_unique<InputTagCondExclusive>(getMember().createActual(actualParent),
                                                 exclusiveTag_);
}

}  // namespace KORVparse
