/*
 * Turns the text of a yes/no tag into a bool outside the tag, reached through a pointer that a
 * definition and its actual copies share. Resetting writes the parsed initial value through it,
 * applying writes the raw value, and the two accept different spellings.
 */
#include "KORVparse/tags/InputTagBoolean.h"

#include "KORVcore/KorvTools.h"
#include "KorvException.h"

namespace KORVparse {

InputTagBoolean::InputTagBoolean(std::string name, std::string description,
                                 std::string defaultValue, std::string initialValue,
                                 InputBlock* parent, bool mandatory, bool repeatable, bool* result)
    : InputTag(std::move(name), std::move(description), std::move(defaultValue),
               std::move(initialValue), parent, mandatory, repeatable,
               makeRestrictedValues(2, "no", "yes")),
      result_(result) {}

InputTagBoolean::InputTagBoolean(const InputTagBoolean& definition, InputBlock* actualParent)
    : InputTag(definition, actualParent), result_(definition.result_) {}

std::string InputTagBoolean::getTypeName() const { return "boolean"; }

std::unique_ptr<InputTag> InputTagBoolean::createActual(InputBlock* actualParent) {
  return std::unique_ptr<InputTag>(new InputTagBoolean(*this, actualParent));
}

void InputTagBoolean::resetValue() {
  // A tag without a target is skipped here, whereas applyValue asserts that there is one.
  if (result_) *result_ = KORVtools::parseBool(getInitialValue());
}

void InputTagBoolean::applyValue() {
  KORV_ASSERT(result_ != nullptr, "KORVparse/tags/InputTagBoolean", "");
  const std::string& text = getRawValue();
  // Every text but "yes" and "1" gives false, so the check below has to tell a real "no" from a
  // bad text: "0" passes it, "true" does not, although it is good as an initial value.
  const bool truth = text == "yes" || text == "1";
  KORV_ASSERT(truth || text == "no" || text == "0", "KORVparse/tags/InputTagBoolean",
              "tried to parse invalid boolean value '" + text + "'. I don't like.");
  *result_ = truth;
}

}  // namespace KORVparse
