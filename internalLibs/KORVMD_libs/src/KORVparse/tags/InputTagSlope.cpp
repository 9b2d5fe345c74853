/*
 * Specialises the real number tag so that the block member receives a thousandth of the number
 * written in the input, while parsing and range checks stay with the base class.
 */
#include "KORVparse/tags/InputTagSlope.h"

namespace KORVparse {

namespace {
constexpr double perMille = 1000.0;
}

InputTagSlope::InputTagSlope(std::string name, std::string description, std::string defaultValue,
                             std::string initialValue, InputBlock* parent, bool mandatory,
                             bool repeatable, const RestrictedValues& restrictedValues,
                             double* result, ValueRange<double> range, std::string unit)
    : InputTagNumber<double>(std::move(name), std::move(description), std::move(defaultValue),
                             std::move(initialValue), parent, mandatory, repeatable,
                             restrictedValues, result, range, std::move(unit),
                             makeUnboundedRealRange()) {}

InputTagSlope::InputTagSlope(const InputTagSlope& definition, InputBlock* actualParent)
    : InputTagNumber<double>(definition, actualParent) {}

std::unique_ptr<InputTag> InputTagSlope::createActual(InputBlock* actualParent) {
  return std::unique_ptr<InputTag>(new InputTagSlope(*this, actualParent));
}

// The division works in place on what the base has just written, so it must follow that call.
// validate() is inherited and tests the undivided number, so the range is given in per mille.
void InputTagSlope::applyValue() {
  InputTagNumber<double>::applyValue();
  *result() /= perMille;
}

}  // namespace KORVparse
