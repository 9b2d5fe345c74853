// InputTagSlope: a real number tag for slopes written in per mille; the member receives the
// value divided by 1000 (2.5 becomes 0.0025). Its reasonable range is unbounded. A reset writes
// the initial value undivided: blocks give "-100.0" and read -100 or below as "no slope given".
#pragma once

#include "KORVparse/tags/InputTagNumber.h"

namespace KORVparse {

class InputTagSlope : public InputTagNumber<double> {
public:
  InputTagSlope(std::string name, std::string description, std::string defaultValue,
                std::string initialValue, InputBlock* parent, bool mandatory, bool repeatable,
                const RestrictedValues& restrictedValues, double* result, ValueRange<double> range,
                std::string unit);

  std::unique_ptr<InputTag> createActual(InputBlock* actualParent) override;
  void applyValue() override;

private:
  InputTagSlope(const InputTagSlope& definition, InputBlock* actualParent);
};

}  // namespace KORVparse
