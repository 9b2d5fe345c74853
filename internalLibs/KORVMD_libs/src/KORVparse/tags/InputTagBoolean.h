// InputTagBoolean: "yes" or "no" (exactly, after trimming) into a bool member; type "boolean".
#pragma once

#include "KORVparse/tags/InputTag.h"

namespace KORVparse {

class InputTagBoolean : public InputTag {
public:
  InputTagBoolean(std::string name, std::string description, std::string defaultValue,
                  std::string initialValue, InputBlock* parent, bool mandatory, bool repeatable,
                  bool* result);

  std::string getTypeName() const override;
  std::unique_ptr<InputTag> createActual(InputBlock* actualParent) override;
  // The member becomes true when the initial value is "on", "yes", "1" or "true".
  void resetValue() override;
  void applyValue() override;

private:
  InputTagBoolean(const InputTagBoolean& definition, InputBlock* actualParent);

  bool* result_;
};

}  // namespace KORVparse
