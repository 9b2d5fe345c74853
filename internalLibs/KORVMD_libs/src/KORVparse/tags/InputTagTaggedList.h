// InputTagTaggedList<double>: a repeatable tag whose value is a name, a colon and a
// parenthesised list of numbers, "coefficients = gate1:( 0.5 0.1 0.0 )" (type "tagged list").
// The block holds one map from name to list for all occurrences; each occurrence files its list
// under its name, moves it when its name changes, and removes it when the block deletes it. A
// name that another occurrence already filed is refused.
#pragma once

#include "KORVparse/grammar/InputParserCommon.h"
#include "KORVparse/grammar/ListParser.h"
#include "KORVparse/tags/InputTag.h"

#include "KorvException.h"

#include <map>
#include <type_traits>
#include <utility>

namespace KORVparse {

template <typename T = double> class InputTagTaggedList : public InputTag {
  static_assert(std::is_same_v<T, double>, "tagged lists hold reals");

public:
  using ListMap = std::map<std::string, std::vector<T>>;

  // The tag owns the parser (the blocks use a WhiteSpaceListParser<double> with count 0).
  InputTagTaggedList(std::string name, std::string description, std::string defaultValue,
                     std::string initialValue, InputBlock* parent, bool mandatory, bool repeatable,
                     ListMap* result, std::unique_ptr<ListParser> listParser,
                     std::string restrictionText)
      : InputTag(std::move(name), std::move(description), std::move(defaultValue),
                 std::move(initialValue), parent, mandatory, repeatable,
                 initRestrictedValues(false)),
        result_(result),
        listParser_(std::move(listParser)),
        restrictionText_(std::move(restrictionText)) {}

  std::string getTypeName() const override { return "tagged list"; }
  std::string getRestrictionText() const override { return restrictionText_; }

  bool validate() override {
    if (!InputTag::validate()) return false;
    const std::string& v = getRawValue();
    if (v.empty()) return fail("The string which should contain a list is empty");
    const std::size_t mark = v.find_first_of("(:");
    if (mark == std::string::npos) return fail("The string does not contain a tagged list");
    if (v[mark] == '(' || mark == 0) return fail("The tag of tagged list is missing");
    const std::string name = v.substr(0, mark);
    if (name != currentTag_ && result_->count(name) > 0)
      return fail("The tag '" + name + "' is already defined");
    if (mark + 1 == v.size()) return fail("The string does not contain a tagged list");
    if (v[mark + 1] != '(')
      return fail("The tagged list expects an opening brace after the double point");
    const std::string list = v.substr(mark + 1);
    if (list.size() == 1 || list.back() != ')')
      return fail(std::string("List does end with '") + list.back() +
                  "' instead of the expected closing brace ')'");
    if (!listParser_->validSyntax(list))
      return fail("Tag '" + getName() + "' has an invalid list: " + listParser_->getMessage());
    if (listParser_->split(list).empty()) return fail("List '" + list + "' is found to be empty");
    return true;
  }

  std::unique_ptr<InputTag> createActual(InputBlock* actualParent) override {
    return std::unique_ptr<InputTag>(new InputTagTaggedList(*this, actualParent));
  }

  // Files the list under its name, moving this occurrence's earlier entry.
  void applyValue() override {
    auto [name, list] = getValue();
    if (name != currentTag_ && !currentTag_.empty()) result_->erase(currentTag_);
    currentTag_ = name;
    (*result_)[name] = std::move(list);
  }

  // Removes this occurrence's entry.
  void resetValue() override {
    if (getLogicalMaster() != nullptr && !currentTag_.empty()) result_->erase(currentTag_);
  }

  // The name and the list of the raw value, which must have passed validation.
  std::pair<std::string, std::vector<T>> getValue() const {
    KORV_ASSERT(result_ != nullptr, "KORVparse/tags/InputTagTaggedList", "");
    const std::string& val = getRawValue();
    const std::size_t idx = val.find(':');
    KORV_ASSERT(idx < val.size(), "KORVparse/tags/InputTagTaggedList", "");
    return {val.substr(0, idx), toRealVector(listParser_->split(val.substr(idx + 1)))};
  }

private:
  InputTagTaggedList(const InputTagTaggedList& definition, InputBlock* actualParent)
      : InputTag(definition, actualParent),
        result_(definition.result_),
        listParser_(definition.listParser_->clone()),
        restrictionText_(definition.restrictionText_) {}

  bool fail(const std::string& message) {
    addError(message);
    return false;
  }

  ListMap* result_;
  std::unique_ptr<ListParser> listParser_;
  std::string restrictionText_;
  std::string currentTag_;  // the name this occurrence last filed its list under
};

}  // namespace KORVparse
