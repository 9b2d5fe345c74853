/*
 * Carries a text entry unchanged into a string, after an optional validator has accepted it.
 * InputTagString writes through a pointer given by its creator, while InputTagStringStd points
 * that same mechanism at its own member. Definitions hand out actual tags through createActual(),
 * and each copy gets its own clone of the validator.
 */
#include "KORVparse/tags/InputTagString.h"

#include "KorvException.h"

namespace KORVparse {

bool InputTagValidatorOneWord::check(const std::string& value) const {
  // The loop would accept an empty text, since it finds no bad character, so that case is refused
  // here.
  if (value.empty()) return false;
  for (const char c : value) {
    // The explicit ranges do not depend on the locale, as isalnum() would; a space, a dot or an
    // accented letter fails the whole text.
    const bool wordCharacter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                               (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!wordCharacter) return false;
  }
  return true;
}

std::string InputTagValidatorOneWord::getDescription() const {
  return "Chars [a-zA-Z0-9_-] are allowed";
}

std::unique_ptr<InputTagStringValidator> InputTagValidatorOneWord::clone() const {
  return std::make_unique<InputTagValidatorOneWord>();
}

InputTagString::InputTagString(std::string name, std::string description, std::string defaultValue,
                               std::string initialValue, InputBlock* parent, bool mandatory,
                               bool repeatable, const RestrictedValues& restrictedValues,
                               std::string* result,
                               std::unique_ptr<InputTagStringValidator> validator)
    : InputTag(std::move(name), std::move(description), std::move(defaultValue),
               std::move(initialValue), parent, mandatory, repeatable, restrictedValues),
      result_(result),
      validator_(std::move(validator)) {}

// The target is a separate parameter, not taken from the definition, so that a derived tag can
// bind the copy to its own storage.
InputTagString::InputTagString(const InputTagString& definition, InputBlock* actualParent,
                               std::string* result)
    : InputTag(definition, actualParent),
      result_(result),
      validator_(definition.validator_ ? definition.validator_->clone() : nullptr) {}

// Copies are made from a definition, not from another actual tag. Repetition is ruled out because
// the copies made by InputTagString::createActual() share one result_, where a later occurrence
// would overwrite an earlier one.
void InputTagString::checkCopyable() const {
  KORV_ASSERT(getLogicalMaster() == nullptr, "KORVparse/tags/InputTagString",
              "this->logicalMaster_ == nullptr");
  KORV_ASSERT(!repeatable(), "KORVparse/tags/InputTagString", "!this->repeatable()");
}

std::string InputTagString::getTypeName() const { return "string"; }

std::string InputTagString::getRestrictionText() const {
  return validator_ ? validator_->getDescription() : "";
}

bool InputTagString::validate() {
  if (!InputTag::validate()) return false;
  // Without a validator, a text that passed the base checks is accepted; the error below can
  // therefore use validator_ without a null test.
  if (!validator_ || validator_->check(getRawValue())) return true;
  addError("The string does not meet the restriction: " + validator_->getDescription());
  return false;
}

std::unique_ptr<InputTag> InputTagString::createActual(InputBlock* actualParent) {
  checkCopyable();
  return std::unique_ptr<InputTag>(new InputTagString(*this, actualParent, result_));
}

// A null target is tolerated here, unlike in applyValue(), so a definition without a target can
// still be reset.
void InputTagString::resetValue() {
  if (result_) *result_ = getInitialValue();
}

void InputTagString::applyValue() {
  KORV_ASSERT(result_ != nullptr, "KORVparse/tags/InputTagString", "");
  *result_ = getRawValue();
}

// The address of value_ is passed before value_ is constructed, since base classes are built
// first. That works as long as the base constructor only stores the pointer and does not read or
// write through it.
InputTagStringStd::InputTagStringStd(std::string name, std::string description,
                                     std::string defaultValue, std::string initialValue,
                                     InputBlock* parent, bool mandatory, bool repeatable,
                                     const RestrictedValues& restrictedValues,
                                     std::unique_ptr<InputTagStringValidator> validator)
    : InputTagString(std::move(name), std::move(description), std::move(defaultValue),
                     std::move(initialValue), parent, mandatory, repeatable, restrictedValues,
                     &value_, std::move(validator)) {}

// The copy points at its own value_. Taking over the definition's pointer would make the actual
// tags write into the definition and leave their own getValue() empty.
InputTagStringStd::InputTagStringStd(const InputTagStringStd& definition, InputBlock* actualParent)
    : InputTagString(definition, actualParent, &value_) {}

std::unique_ptr<InputTag> InputTagStringStd::createActual(InputBlock* actualParent) {
  return std::unique_ptr<InputTag>(new InputTagStringStd(*this, actualParent));
}

}  // namespace KORVparse
