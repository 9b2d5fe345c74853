/*
 * Checks a whitespace list of names in which an item may wrap its quantity as "word[quantity]".
 * validate() first looks for items with an unclosed bracket, then hands over to InputTagList.
 * isValidEntry() strips a known word before the base compares the quantity. Both rely on
 * splitOutputValueName(), whose empty result means an unclosed bracket.
 */
#include "KORVparse/tags/InputTagSpecialOutputValueList.h"

namespace KORVparse {

namespace {
constexpr std::size_t shortestSplitItem = 6;  // "max[]" and shorter are tested whole
}

InputTagSpecialOutputValueList::InputTagSpecialOutputValueList(
    std::string name, std::string description, std::string defaultValue, std::string initialValue,
    InputBlock* parent, bool mandatory, bool repeatable, std::vector<std::string>* result,
    std::string restrictionText, std::vector<std::string> validEntries)
    : InputTagList(std::move(name), std::move(description), std::move(defaultValue),
                   std::move(initialValue), parent, mandatory, repeatable, result,
                   std::move(restrictionText), std::move(validEntries), "",
                   std::make_unique<WhiteSpaceListParser<std::string>>(0)) {}

InputTagSpecialOutputValueList::InputTagSpecialOutputValueList(
    const InputTagSpecialOutputValueList& definition, InputBlock* actualParent)
    : InputTagList(definition, actualParent) {}

std::unique_ptr<InputTag> InputTagSpecialOutputValueList::createActual(InputBlock* actualParent) {
  return std::unique_ptr<InputTag>(new InputTagSpecialOutputValueList(*this, actualParent));
}

// The unclosed item is named before the list's item test, which would only call it no valid
// entry; a list with broken syntax is left to the list's own checks.
bool InputTagSpecialOutputValueList::validate() {
  const std::string& value = getRawValue();
  const auto parser = getListParser().clone();
  // The size test comes first because front() and back() need a non-empty text, and one character
  // cannot be both parentheses.
  if (value.size() > 1 && value.front() == '(' && value.back() == ')' &&
      parser->validSyntax(value)) {
    const std::vector<std::string> items = parser->split(value);
    for (std::size_t k = 0; k < items.size(); ++k) {
      if (!items[k].empty() && splitOutputValueName(items[k]).empty()) {
        // This return skips InputTagList::validate(), so earlier messages are dropped here before
        // the new one is added.
        clearMessages();
        return fail("List item nr. " + std::to_string(k + 1) + " '" + items[k] +
                    "' opens '[' without a closing ']' at its end");
      }
    }
  }
  return InputTagList::validate();
}

// "max[wse]" is looked up as "wse", but "avg[wse]" keeps its full text for the lookup because its
// word is not known. "[depth]" is looked up as "depth", while the five characters of "[wse]" are
// too few to be split.
bool InputTagSpecialOutputValueList::isValidEntry(const std::string& item) const {
  std::string quantity = item;
  if (item.size() >= shortestSplitItem) {
    const std::vector<std::string> parts = splitOutputValueName(item);
    if (parts.size() == 2 &&
        (parts[0].empty() || parts[0] == "min" || parts[0] == "max" || parts[0] == "integrate"))
      quantity = parts[1];
  }
  return InputTagList::isValidEntry(quantity);
}

std::vector<std::string> splitOutputValueName(const std::string& text) {
  const std::size_t open = text.find('[');
  if (open == std::string::npos) return {"", text};
  if (text.back() != ']') return {};
  // For "max[wse]" open is 3 and the size 8, so 8 - 3 - 2 = 3 characters remain. The split is at
  // the first '[', and the final ']' guarantees that the length cannot go below zero.
  return {text.substr(0, open), text.substr(open + 1, text.size() - open - 2)};
}

}  // namespace KORVparse
