/*
 * Holds the behaviour common to all tags, for definitions and actual tags alike. Questions about
 * name, flags, texts and allowed values go through definition(), so an actual tag answers with its
 * master's data, while raw value, messages and index are its own. A value enters through setValue,
 * which stores the trimmed text, calls the virtual validate and then either applyValue or an
 * exception. The base class converts nothing; it only checks the text against the allowed values.
 */
#include "KORVparse/tags/InputTag.h"

#include "KORVcore/KorvTools.h"
#include "KorvException.h"

namespace KORVparse {

InputTag::InputTag(std::string name, std::string description, std::string defaultValue,
                   std::string initialValue, InputBlock* parent, bool mandatory, bool repeatable,
                   const RestrictedValues& restrictedValues)
    : logicalParent_(parent),
      name_(std::move(name)),
      description_(std::move(description)),
      defaultValue_(std::move(defaultValue)),
      initialValue_(std::move(initialValue)),
      mandatory_(mandatory),
      repeatable_(repeatable),
      restricted_(restrictedValues.restricted) {
  // Reads the members, not the parameters, because the strings have already been moved out of the
  // parameters.
  KORV_ASSERT(defaultValue_.empty() || !mandatory_, "KORVparse/tags/InputTag",
              "A mandatory input tag can NOT have a default value because everything else "
              "would be absolutely not logical. So here, tag named '" +
                  name_ + "' has a default value of '" + defaultValue_ + "'");
  // The list is taken over only when the restricted flag is set. logicalMaster_ is still null
  // here, which the assertion in addRestrictedValue requires.
  if (restricted_)
    for (const std::string& value : restrictedValues.values) addRestrictedValue(value);
}

// Texts and allowed values are deliberately not copied and stay empty in an actual tag, so code
// must read them through definition(). The master is held by plain pointer and has to outlive this
// tag.
InputTag::InputTag(const InputTag& definition, InputBlock* actualParent)
    : logicalParent_(definition.logicalParent_),
      logicalMaster_(&definition),
      actualParent_(actualParent),
      mandatory_(definition.mandatory_),
      repeatable_(definition.repeatable_),
      restricted_(definition.restricted_) {}

const std::string& InputTag::getName() const { return definition().name_; }

// The base answer ignores the block; the parameter is there for tags whose duty depends on a
// condition.
bool InputTag::mandatory(const InputBlock*) const { return definition().mandatory_; }

bool InputTag::repeatable() const { return definition().repeatable_; }

bool InputTag::isRestricted() const { return definition().restricted_; }

std::size_t InputTag::getNumRestrictedValues() const {
  return definition().restrictedValues_.size();
}

const std::string& InputTag::getRestrictedValue(std::size_t index) const {
  const std::vector<std::string>& values = definition().restrictedValues_;
  KORV_ASSERT(index < values.size(), "KORVparse/tags/InputTag",
              "index < this->restrictedValues_.size()");
  return values[index];
}

std::size_t InputTag::addRestrictedValue(const std::string& value) {
  // Values added to an actual tag would never be seen, since the queries read the master's list.
  KORV_ASSERT(logicalMaster_ == nullptr, "KORVparse/tags/InputTag",
              "option can only be added to the logical tree");
  restrictedValues_.push_back(value);
  return restrictedValues_.size() - 1;
}

const std::string& InputTag::getDefaultValue() const { return definition().defaultValue_; }

const std::string& InputTag::getInitialValue() const { return definition().initialValue_; }

bool InputTag::isUnused(const InputBlock*) const { return false; }

const std::string& InputTag::getDescription() const { return definition().description_; }

const std::string& InputTag::getNotUsedReason() const { return definition().notUsedReason_; }

void InputTag::markNotUsedByModel(std::string reason) {
  // An empty reason is refused because an empty text is how getNotUsedReason says that the tag is
  // in use.
  KORV_ASSERT(logicalMaster_ == nullptr && !reason.empty(), "KORVparse/tags/InputTag",
              "only a definition is marked as not used, and with its reason");
  notUsedReason_ = std::move(reason);
}

std::string InputTag::getTypeName() const { return "undef"; }

std::string InputTag::getRestrictionText() const { return ""; }

std::string InputTag::getConditionText() const { return ""; }

std::string InputTag::getUnit() const { return ""; }

void InputTag::setValue(const std::string& text) {
  // Stored before the check, so getRawValue returns the refused text after an exception. The bound
  // member is not touched in that case, as applyValue runs only after a successful validate.
  rawValue_ = KORVtools::trim(text);
  if (validate()) {
    applyValue();
    return;
  }
  std::string message;
  // Two errors become "first; second". Warnings do not enter the message and remain available
  // through getWarnings.
  for (const std::string& error : errors_) message += (message.empty() ? "" : "; ") + error;
  // Covers a validate that returns false without having added an error, so the exception never
  // carries an empty text.
  if (message.empty())
    message = "An undefined validation error occurred for value '" + rawValue_ + "' of tag '" +
              getName() + "'. Please contact the development team and send your input file.";
  throw InputParseError(10, message);
}

void InputTag::clearMessages() {
  errors_.clear();
  warnings_.clear();
}

bool InputTag::validate() {
  // Must come first: messages left from an earlier value would otherwise be joined into the next
  // exception.
  clearMessages();
  if (!isRestricted()) return true;
  const std::vector<std::string>& allowed = definition().restrictedValues_;
  // The comparison is exact, including case: "Yes" fails where "yes" is allowed. Only the
  // surrounding blanks have been removed, by setValue.
  for (const std::string& value : allowed)
    if (rawValue_ == value) return true;
  // Starts with the quote that closes the tag name in both messages below.
  const std::string allowedText = "'. Allowed values are " + quotedList(allowed);
  if (rawValue_.empty())
    addError("Empty value is not allowed for tag '" + getName() + allowedText);
  else
    addError("Expression '" + rawValue_ + "' is not a valid value for tag '" + getName() +
             allowedText);
  return false;
}

const std::vector<std::string>& InputTag::getErrors() const { return errors_; }

const std::vector<std::string>& InputTag::getWarnings() const { return warnings_; }

InputBlock* InputTag::getActualParent() const { return actualParent_; }

std::uint32_t InputTag::getIndex() const { return index_; }

void InputTag::setIndex(std::uint32_t index) { index_ = index; }

// Does nothing here because the base class knows no bound member; the same holds for applyValue.
// Tag kinds with a member replace both.
void InputTag::resetValue() {}

const std::string& InputTag::getRawValue() const { return rawValue_; }

double InputTag::getDouble() const {
  // A tag without a number has no sensible answer, so asking for one is treated as a programming
  // error, as in getInt.
  KORV_ASSERT(false, "KORVparse/tags/InputTag", "This Tag is not a double value tag!");
  return 0.0;
}

int InputTag::getInt() const {
  KORV_ASSERT(false, "KORVparse/tags/InputTag", "This Tag is not an integer value tag!");
  return 0;
}

void InputTag::applyValue() {}

void InputTag::addError(const std::string& message) { errors_.push_back(message); }

void InputTag::addWarning(const std::string& message) { warnings_.push_back(message); }

}  // namespace KORVparse
