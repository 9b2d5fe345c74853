// InputTagList<T>: a tag whose value is a parenthesised list, tested by the tag's own list
// parser and converted into a vector member of the block (T std::string, int, double, or
// std::vector<int> / std::vector<double> for lists of sublists). Valid entries, when given,
// restrict each item (not the whole text). A repeatable list tag writes every occurrence into
// the same vector, so the last one wins; InputTagMultiple keeps one list per occurrence.
//
//   InputTagListOfList<T>   pairs: a comma list of sublists of 2 numbers, "((0, 1.5), (2, 3))"
//
// The type name is the parser's description; the restriction text lists the valid entries.
#pragma once

#include "KORVparse/grammar/InputParserCommon.h"
#include "KORVparse/grammar/ListParser.h"
#include "KORVparse/tags/InputTag.h"

#include "KorvException.h"

#include <algorithm>
#include <type_traits>

namespace KORVparse {

template <typename T> class InputTagList
    : public Visitable<InputTagList<T>, InputTag, InputTagVisitor> {
  using Base = Visitable<InputTagList<T>, InputTag, InputTagVisitor>;

public:
  // result may be null; the tag owns the parser.
  InputTagList(std::string name, std::string description, std::string defaultValue,
               std::string initialValue, InputBlock* parent, bool mandatory, bool repeatable,
               std::vector<T>* result, std::string restrictionText,
               std::vector<std::string> validEntries, std::string unit,
               std::unique_ptr<ListParser> listParser)
      : Base(std::move(name), std::move(description), std::move(defaultValue),
             std::move(initialValue), parent, mandatory, repeatable, initRestrictedValues(false)),
        result_(result),
        listParser_(std::move(listParser)),
        restrictionText_(std::move(restrictionText)),
        unit_(std::move(unit)),
        validEntries_(std::move(validEntries)) {}

  bool isRestricted() const override { return !validEntries_.empty(); }
  std::string getTypeName() const override { return listParser_->getDescription(); }

  std::string getRestrictionText() const override {
    if (validEntries_.empty()) return restrictionText_;
    return restrictionText_ + (restrictionText_.empty() ? "" : "; ") + "valid entries are {" +
           quotedList(validEntries_) + "}";
  }

  std::string getUnit() const override { return unit_; }

  // The first failure adds one error: the parentheses, the parser's syntax, an empty list, an
  // empty item or an item that is no valid entry.
  bool validate() override {
    this->clearMessages();
    const std::string& value = this->getRawValue();
    if (value.empty()) return fail("The string which should contain a list is empty");
    if (value.front() != '(')
      return fail(std::string("List starts with '") + value.front() +
                  "' instead of the expected opening brace '('");
    if (value.size() == 1 || value.back() != ')')
      return fail(std::string("List does end with '") + value.back() +
                  "' instead of the expected closing brace ')'");
    if (!listParser_->validSyntax(value)) return fail("Invalid list: " + listParser_->getMessage());
    const std::vector<std::string> items = listParser_->split(value);
    if (items.empty()) return fail("List '" + value + "' is found to be empty");
    for (std::size_t k = 0; k < items.size(); ++k) {
      const std::string number = "List item nr. " + std::to_string(k + 1);
      if (items[k].empty())
        return fail(number + " is an empty string. Empty strings are never valid!");
      if (!isValidEntry(items[k]))
        return fail(number + " '" + items[k] + "' is not a valid list entry. Valid entries are " +
                    quotedList(validEntries_));
    }
    return true;
  }

  std::unique_ptr<InputTag> createActual(InputBlock* actualParent) override {
    return std::unique_ptr<InputTag>(new InputTagList(*this, actualParent));
  }

  // Clears the bound vector; the initial value is not used.
  void resetValue() override {
    if (result_) result_->clear();
  }

  void applyValue() override {
    KORV_ASSERT(result_ != nullptr, "KORVparse/tags/InputTagList", "");
    *result_ = getValue();
  }

  // True when there are no valid entries or the item equals one of them.
  virtual bool isValidEntry(const std::string& item) const {
    return validEntries_.empty() ||
           std::find(validEntries_.begin(), validEntries_.end(), item) != validEntries_.end();
  }

  // The converted list of the raw value, which must have passed validation.
  std::vector<T> getValue() const {
    KORV_ASSERT(listParser_->validSyntax(this->getRawValue()), "KORVparse/tags/InputTagList",
                "const_cast<InputTagList<T> &>(*this).listParser_->validSyntax( "
                "this->getRawValue())");
    const std::vector<std::string> items = listParser_->split(this->getRawValue());
    if constexpr (std::is_same_v<T, std::string>)
      return toWordVector(items);
    else if constexpr (std::is_same_v<T, int>)
      return toIntVector(items);
    else if constexpr (std::is_same_v<T, double>)
      return toRealVector(items);
    else if constexpr (std::is_same_v<T, std::vector<int>>)
      return toIntSublists(items);
    else
      return toRealSublists(items);
  }

  const ListParser& getListParser() const { return *listParser_; }

protected:
  // The actual copy: the same bound vector, a clone of the parser.
  InputTagList(const InputTagList& definition, InputBlock* actualParent)
      : Base(definition, actualParent),
        result_(definition.result_),
        listParser_(definition.listParser_->clone()),
        restrictionText_(definition.restrictionText_),
        unit_(definition.unit_),
        validEntries_(definition.validEntries_) {}

  bool fail(const std::string& message) {
    this->addError(message);
    return false;
  }

private:
  static_assert(std::is_same_v<T, std::string> || std::is_same_v<T, int> ||
                    std::is_same_v<T, double> || std::is_same_v<T, std::vector<int>> ||
                    std::is_same_v<T, std::vector<double>>,
                "list tags hold texts, integers, reals or sublists of them");

  std::vector<T>* result_;
  std::unique_ptr<ListParser> listParser_;
  std::string restrictionText_;
  std::string unit_;
  std::vector<std::string> validEntries_;
};

template <typename T> class InputTagListOfList : public InputTagList<std::vector<T>> {
public:
  InputTagListOfList(std::string name, std::string description, std::string defaultValue,
                     std::string initialValue, InputBlock* parent, bool mandatory, bool repeatable,
                     std::vector<std::vector<T>>* result, std::string restrictionText,
                     std::string unit)
      : InputTagList<std::vector<T>>(std::move(name), std::move(description),
                                     std::move(defaultValue), std::move(initialValue), parent,
                                     mandatory, repeatable, result, std::move(restrictionText), {},
                                     std::move(unit), std::make_unique<CommaListParser<T>>(2, 1)) {}

  std::unique_ptr<InputTag> createActual(InputBlock* actualParent) override {
    return std::unique_ptr<InputTag>(new InputTagListOfList(*this, actualParent));
  }

private:
  InputTagListOfList(const InputTagListOfList& definition, InputBlock* actualParent)
      : InputTagList<std::vector<T>>(definition, actualParent) {}
};

}  // namespace KORVparse
