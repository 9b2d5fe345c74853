// Conditions on tags: a tag definition wrapped in a condition applies, is required or is
// excluded depending on the other tags of the same actual block.
//
//   InputTagComposite       owns one member tag and forwards every operation to it
//   InputTagCondUsedIf      the member applies only while the condition tag's value matches:
//                           otherwise no default is filled in, and a given value draws a warning
//   InputTagCondRequiredIf  as used-if, and the member (defined mandatory) is required only
//                           while the condition holds
//   InputTagCondExclusive   the member and another tag must not both be given; while the other
//                           is given the member is not required
//
// Conditions nest: an exclusive condition around a used-if around a number tag. A visitor sees
// the innermost member. Values are set on the member (setValue is forwarded), so a condition's
// own checks (the warning, the exclusion error) come with the block's validation.
// The conditions are in InputTagCondUsedIf.h and InputTagCondExclusive.h:
//
//   addLogicalTag(std::make_unique<InputTagCondExclusive>(
//       std::make_unique<InputTagCondUsedIf>(std::move(widthTag), "type",
//                                            makeStringVector(2, "weir", "gate"), true),
//       "width_file"));
#pragma once

#include "KORVparse/tags/InputTag.h"

namespace KORVparse {

class InputTagComposite : public InputTag {
public:
  explicit InputTagComposite(std::unique_ptr<InputTag> member);

  void accept(InputTagVisitor& visitor) override;
  const std::string& getName() const override;
  bool mandatory(const InputBlock* block) const override;
  bool repeatable() const override;
  bool isRestricted() const override;
  std::size_t getNumRestrictedValues() const override;
  const std::string& getRestrictedValue(std::size_t index) const override;
  std::size_t addRestrictedValue(const std::string& value) override;
  const std::string& getDefaultValue() const override;
  bool isUnused(const InputBlock* block) const override;
  const std::string& getDescription() const override;
  const std::string& getNotUsedReason() const override;
  std::string getTypeName() const override;
  std::string getRestrictionText() const override;
  std::string getConditionText() const override;
  std::string getUnit() const override;
  void setValue(const std::string& text) override;
  bool validate() override;
  const std::vector<std::string>& getErrors() const override;
  const std::vector<std::string>& getWarnings() const override;
  InputBlock* getActualParent() const override;
  std::uint32_t getIndex() const override;
  void setIndex(std::uint32_t index) override;
  void resetValue() override;
  const std::string& getRawValue() const override;
  double getDouble() const override;
  int getInt() const override;
  void applyValue() override;
  void addError(const std::string& message) override;
  void addWarning(const std::string& message) override;

  InputTag& getMember() const { return *member_; }

private:
  std::unique_ptr<InputTag> member_;
};

}  // namespace KORVparse
