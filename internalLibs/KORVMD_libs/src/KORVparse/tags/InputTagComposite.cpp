/*
 * Lets a condition stand in for the tag it wraps: the value, its messages and its actual block
 * live in the member, and calls pass down through nested conditions until they reach the innermost
 * tag. A derived condition overrides just the questions it changes, asks the member for the rest
 * of the answer, and supplies createActual itself.
 */
#include "KORVparse/tags/InputTagComposite.h"

namespace KORVparse {

// The member must not be null, as it is read for the base class before it is moved; that is safe
// in this order because bases are initialised before member_. The description and the two empty
// texts given to the base are not what callers see, since those getters are forwarded. Passing
// nullptr to mandatory asks for the flag outside any block.
InputTagComposite::InputTagComposite(std::unique_ptr<InputTag> member)
    : InputTag(member->getName(), "COMPOSITE", "", "", member->getLogicalParent(),
               member->mandatory(nullptr), member->repeatable(),
               initRestrictedValues(member->isRestricted())),
      member_(std::move(member)) {}

void InputTagComposite::accept(InputTagVisitor& visitor) { member_->accept(visitor); }

const std::string& InputTagComposite::getName() const { return member_->getName(); }

bool InputTagComposite::mandatory(const InputBlock* block) const {
  return member_->mandatory(block);
}

bool InputTagComposite::repeatable() const { return member_->repeatable(); }

bool InputTagComposite::isRestricted() const { return member_->isRestricted(); }

std::size_t InputTagComposite::getNumRestrictedValues() const {
  return member_->getNumRestrictedValues();
}

const std::string& InputTagComposite::getRestrictedValue(std::size_t index) const {
  return member_->getRestrictedValue(index);
}

std::size_t InputTagComposite::addRestrictedValue(const std::string& value) {
  return member_->addRestrictedValue(value);
}

const std::string& InputTagComposite::getDefaultValue() const { return member_->getDefaultValue(); }

bool InputTagComposite::isUnused(const InputBlock* block) const { return member_->isUnused(block); }

const std::string& InputTagComposite::getDescription() const { return member_->getDescription(); }

// The mark may sit on the condition or on the tag inside it.
const std::string& InputTagComposite::getNotUsedReason() const {
  // The qualified call reads the mark set on this wrapper; an unqualified one would call this
  // override again without end. The wrapper's own reason wins over the member's.
  const std::string& own = InputTag::getNotUsedReason();
  return own.empty() ? member_->getNotUsedReason() : own;
}

std::string InputTagComposite::getTypeName() const { return member_->getTypeName(); }

std::string InputTagComposite::getRestrictionText() const { return member_->getRestrictionText(); }

std::string InputTagComposite::getConditionText() const { return member_->getConditionText(); }

std::string InputTagComposite::getUnit() const { return member_->getUnit(); }

void InputTagComposite::setValue(const std::string& text) { member_->setValue(text); }

bool InputTagComposite::validate() { return member_->validate(); }

const std::vector<std::string>& InputTagComposite::getErrors() const {
  return member_->getErrors();
}

const std::vector<std::string>& InputTagComposite::getWarnings() const {
  return member_->getWarnings();
}

// The wrapper is built with the logical parent alone, even for an actual tag, so only the member,
// copied by its own createActual, can name the actual block.
InputBlock* InputTagComposite::getActualParent() const { return member_->getActualParent(); }

std::uint32_t InputTagComposite::getIndex() const { return member_->getIndex(); }

void InputTagComposite::setIndex(std::uint32_t index) { member_->setIndex(index); }

void InputTagComposite::resetValue() { member_->resetValue(); }

const std::string& InputTagComposite::getRawValue() const { return member_->getRawValue(); }

double InputTagComposite::getDouble() const { return member_->getDouble(); }

int InputTagComposite::getInt() const { return member_->getInt(); }

void InputTagComposite::applyValue() { member_->applyValue(); }

// Messages of a condition go into the member's lists, the same ones getErrors and getWarnings
// return, so they appear beside the member's own.
void InputTagComposite::addError(const std::string& message) { member_->addError(message); }

void InputTagComposite::addWarning(const std::string& message) { member_->addWarning(message); }

}  // namespace KORVparse
