// InputTagNumber<T>: an integer (T int, type "integer") or real (T double, type "real") value
// written into a member of the block. The text must pass isInteger / isDouble; outside the hard
// range it is an error, outside the reasonable range it is applied with a warning. The unit is
// shown in documentation; an integer's unit is what it counts, which the error of a value with a
// fraction names. Repeatable numbers are made with the multiple-value list tags.
#pragma once

#include "KORVparse/grammar/InputParserCommon.h"
#include "KORVparse/tags/InputTag.h"
#include "KORVparse/tags/ValueRange.h"

#include "KorvException.h"

#include <type_traits>

namespace KORVparse {

template <typename T> class InputTagNumber : public InputTag {
  static_assert(std::is_same_v<T, int> || std::is_same_v<T, double>,
                "number tags hold an int or a double");

public:
  InputTagNumber(std::string name, std::string description, std::string defaultValue,
                 std::string initialValue, InputBlock* parent, bool mandatory, bool repeatable,
                 const RestrictedValues& restrictedValues, T* result, ValueRange<T> range,
                 std::string unit, ValueRange<T> reasonableRange)
      : InputTag(std::move(name), std::move(description), std::move(defaultValue),
                 std::move(initialValue), parent, mandatory, repeatable, restrictedValues),
        result_(result),
        range_(range),
        reasonableRange_(reasonableRange),
        unit_(std::move(unit)) {}

  std::string getTypeName() const override { return isReal ? "real" : "integer"; }
  std::string getRestrictionText() const override { return range_.text(); }
  std::string getUnit() const override { return unit_; }

  bool validate() override {
    if (!InputTag::validate()) return false;
    const std::string& raw = getRawValue();
    std::string message;
    if (!(isReal ? isDouble(raw, message) : isInteger(raw, message))) {
      std::string real;
      // A count written as a real number: the tag counts whole things.
      if (!isReal && raw.find_first_of(".eE") != std::string::npos && isDouble(raw, real))
        message = "Value '" + raw + "' is not an integer: the tag '" + getName() + "' takes a whole number" +
                  (unit_.empty() ? std::string() : ", the number of " + unit_);
      addError(message);
      return false;
    }
    const T value = read(raw);
    if (!range_.contains(value)) {
      addError("Value '" + raw + "' is not in range " + range_.text());
      return false;
    }
    if (!reasonableRange_.contains(value))
      addWarning("Value '" + raw + "' is not in the reasonable range " + reasonableRange_.text());
    return true;
  }

  std::unique_ptr<InputTag> createActual(InputBlock* actualParent) override {
    KORV_ASSERT(getLogicalMaster() == nullptr, "KORVparse/tags/InputTagNumber",
                "this->logicalMaster_ == nullptr");
    KORV_ASSERT(!repeatable(), "KORVparse/tags/InputTagNumber", "!this->repeatable()");
    return std::unique_ptr<InputTag>(new InputTagNumber(*this, actualParent));
  }

  // The initial value, or 0 without one.
  void resetValue() override {
    if (result_) *result_ = getInitialValue().empty() ? T{} : read(getInitialValue());
  }

  double getDouble() const override {
    KORV_ASSERT(isReal, "KORVparse/tags/InputTagNumber",
                "You must not call this function on an integer object.");
    return static_cast<double>(*result_);
  }

  int getInt() const override {
    KORV_ASSERT(!isReal, "KORVparse/tags/InputTagNumber",
                "You must not call this function on a double object.");
    return static_cast<int>(*result_);
  }

  void applyValue() override {
    KORV_ASSERT(result_ != nullptr, "KORVparse/tags/InputTagNumber", "");
    *result_ = read(getRawValue());
  }

protected:
  InputTagNumber(const InputTagNumber& definition, InputBlock* actualParent)
      : InputTag(definition, actualParent),
        result_(definition.result_),
        range_(definition.range_),
        reasonableRange_(definition.reasonableRange_),
        unit_(definition.unit_) {}

  T* result() const { return result_; }

private:
  static constexpr bool isReal = std::is_same_v<T, double>;

  static T read(const std::string& text) {
    if constexpr (isReal)
      return readDouble(text);
    else
      return readInteger(text);
  }

  T* result_;
  ValueRange<T> range_;
  ValueRange<T> reasonableRange_;
  std::string unit_;
};

}  // namespace KORVparse
