// InputTagEnum<E>: one keyword out of a fixed table, whose enumeration value goes into a
// member of the block (type name "enum"). The allowed values are the table's keywords in key
// order, compared exactly (case-sensitive):
//
//   enum class MonitorVarType { wse = 1, Q = 2 };
//   addLogicalTag(std::make_unique<InputTagEnum<MonitorVarType>>("type", "...", "", "", this,
//       true, false, std::map<std::string, MonitorVarType>{{"wse", MonitorVarType::wse},
//                                                          {"Q", MonitorVarType::Q}}, &type_));
#pragma once

#include "KORVparse/tags/InputTag.h"

#include "KorvException.h"

#include <map>

namespace KORVparse {

template <typename E> class InputTagEnum : public InputTag {
public:
  InputTagEnum(std::string name, std::string description, std::string defaultValue,
               std::string initialValue, InputBlock* parent, bool mandatory, bool repeatable,
               std::map<std::string, E> valueMap, E* result)
      : InputTag(std::move(name), std::move(description), std::move(defaultValue),
                 std::move(initialValue), parent, mandatory, repeatable,
                 initRestrictedValues(true)),
        result_(result),
        valueMap_(std::move(valueMap)) {
    for (const auto& entry : valueMap_) addRestrictedValue(entry.first);
  }

  std::string getTypeName() const override { return "enum"; }

  std::unique_ptr<InputTag> createActual(InputBlock* actualParent) override {
    return std::unique_ptr<InputTag>(new InputTagEnum(*this, actualParent));
  }

  void applyValue() override {
    KORV_ASSERT(result_ != nullptr, "KORVparse/tags/InputTagEnum", "");
    *result_ = getValue();
  }

  // The member keeps its last value.
  void resetValue() override {}

  // The value of the raw keyword, which must have passed validation.
  E getValue() const {
    const auto it = valueMap_.find(getRawValue());
    KORV_ASSERT(it != valueMap_.end(), "KORVparse/tags/InputTagEnum", "");
    return it->second;
  }

private:
  InputTagEnum(const InputTagEnum& definition, InputBlock* actualParent)
      : InputTag(definition, actualParent),
        result_(definition.result_),
        valueMap_(definition.valueMap_) {}

  E* result_;
  std::map<std::string, E> valueMap_;
};

}  // namespace KORVparse
