/*
 * Splits a text of the form "region.name" into two strings of the block. validate() checks the
 * shape, and applyValue() relies on that when it cuts the text at the dot. The whole text is also
 * kept in the tag itself through InputTagStringStd.
 */
#include "KORVparse/tags/InputTagPosition.h"

#include "KorvException.h"

namespace KORVparse {

// The position pointer comes before the region pointer, the reverse of their order in the text.
// Both are std::string*, so swapped arguments would still compile.
InputTagPosition::InputTagPosition(std::string name, std::string description,
                                   std::string defaultValue, std::string initialValue,
                                   InputBlock* parent, bool mandatory, std::string* position,
                                   std::string* region,
                                   std::unique_ptr<InputTagStringValidator> validator)
    : InputTagStringStd(std::move(name), std::move(description), std::move(defaultValue),
                        std::move(initialValue), parent, mandatory, false,
                        initRestrictedValues(false), std::move(validator)),
      position_(position),
      position_region_(region) {}

InputTagPosition::InputTagPosition(const InputTagPosition& definition, InputBlock* actualParent)
    : InputTagStringStd(definition, actualParent),
      position_(definition.position_),
      position_region_(definition.position_region_) {}

bool InputTagPosition::validate() {
  if (!InputTagString::validate()) return false;
  const std::string& value = getRawValue();
  const std::size_t dot = value.find('.');
  if (value.empty() || dot == 0) {
    addError("Position starts with a '.' which means that no region name is defined");
    return false;
  }
  if (dot == std::string::npos) {
    addError("There is no region name in string '" + value + "'");
    return false;
  }
  // The search resumes just after the first dot: in "a.b.c" that is index 2, and the dot at 3 is
  // refused.
  if (value.find('.', dot + 1) != std::string::npos) {
    addError("Found a second dot in '" + value + "' which is unexpected");
    return false;
  }
  return true;
}

std::unique_ptr<InputTag> InputTagPosition::createActual(InputBlock* actualParent) {
  return std::unique_ptr<InputTag>(new InputTagPosition(*this, actualParent));
}

// The initial value goes only into the tag's own text; the two block members are emptied, and
// either may be null here.
void InputTagPosition::resetValue() {
  InputTagStringStd::resetValue();
  if (position_) position_->clear();
  if (position_region_) position_region_->clear();
}

void InputTagPosition::applyValue() {
  KORV_ASSERT(position_ != nullptr && position_region_ != nullptr,
              "KORVparse/tags/InputTagPosition", "");
  InputTagStringStd::applyValue();
  const std::string& val = getRawValue();
  const std::size_t idx = val.find('.');
  // Without a dot idx is npos, which is larger than any size, so this check also covers a missing
  // dot. For "river.CS12" idx is 5, giving "river" and "CS12".
  KORV_ASSERT(idx < val.size(), "KORVparse/tags/InputTagPosition", "");
  *position_region_ = val.substr(0, idx);
  *position_ = val.substr(idx + 1);
}

}  // namespace KORVparse
