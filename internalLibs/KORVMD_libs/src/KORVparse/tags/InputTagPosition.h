// InputTagPosition: a location in another region, written "region.name" (for example the
// monitored position "river.CS12" of a controller). The text before the one dot goes to the
// region member, the text after it to the position member. Never repeatable, no allowed values.
#pragma once

#include "KORVparse/tags/InputTagString.h"

namespace KORVparse {

class InputTagPosition : public InputTagStringStd {
public:
  InputTagPosition(std::string name, std::string description, std::string defaultValue,
                   std::string initialValue, InputBlock* parent, bool mandatory,
                   std::string* position, std::string* region,
                   std::unique_ptr<InputTagStringValidator> validator);

  bool validate() override;
  std::unique_ptr<InputTag> createActual(InputBlock* actualParent) override;
  void resetValue() override;
  void applyValue() override;

private:
  InputTagPosition(const InputTagPosition& definition, InputBlock* actualParent);

  std::string* position_;
  std::string* position_region_;
};

}  // namespace KORVparse
