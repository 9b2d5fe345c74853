// The text tags: the value of an entry as a string, optionally tested by a validator, written
// into a text member.
//
//   InputTagString     writes into a text member of the block (result)
//   InputTagStringStd  keeps the text in the tag itself, for blocks that read it from the tag
//
// Both report the type name "string". A string tag is never repeatable.
#pragma once

#include "KORVparse/tags/InputTag.h"

#include <memory>
#include <string>

namespace KORVparse {

// An extra test of a text value, owned by its tag; each actual tag gets its own clone.
class InputTagStringValidator {
public:
  virtual ~InputTagStringValidator() = default;
  virtual bool check(const std::string& value) const = 0;
  // Shown in documentation and in the error of a refused value.
  virtual std::string getDescription() const = 0;
  virtual std::unique_ptr<InputTagStringValidator> clone() const = 0;
};

// One word: a non-empty text of A-Z, a-z, 0-9, '_' and '-'.
class InputTagValidatorOneWord : public InputTagStringValidator {
public:
  bool check(const std::string& value) const override;
  std::string getDescription() const override;
  std::unique_ptr<InputTagStringValidator> clone() const override;
};

class InputTagString : public InputTag {
public:
  // result may be null in a definition whose value nobody reads (applying it is then fatal);
  // the validator may be null.
  InputTagString(std::string name, std::string description, std::string defaultValue,
                 std::string initialValue, InputBlock* parent, bool mandatory, bool repeatable,
                 const RestrictedValues& restrictedValues, std::string* result,
                 std::unique_ptr<InputTagStringValidator> validator);

  std::string getTypeName() const override;
  std::string getRestrictionText() const override;
  bool validate() override;
  std::unique_ptr<InputTag> createActual(InputBlock* actualParent) override;
  void resetValue() override;
  void applyValue() override;

protected:
  // The actual copy of a definition, bound to result, with a clone of its validator.
  InputTagString(const InputTagString& definition, InputBlock* actualParent, std::string* result);
  // The checks every createActual of a single-valued tag makes.
  void checkCopyable() const;
  std::string* result() const { return result_; }

private:
  std::string* result_;
  std::unique_ptr<InputTagStringValidator> validator_;
};

class InputTagStringStd : public InputTagString {
public:
  InputTagStringStd(std::string name, std::string description, std::string defaultValue,
                    std::string initialValue, InputBlock* parent, bool mandatory, bool repeatable,
                    const RestrictedValues& restrictedValues,
                    std::unique_ptr<InputTagStringValidator> validator);

  std::unique_ptr<InputTag> createActual(InputBlock* actualParent) override;
  // The text the tag holds.
  const std::string& getValue() const { return value_; }

protected:
  InputTagStringStd(const InputTagStringStd& definition, InputBlock* actualParent);

private:
  std::string value_;
};

}  // namespace KORVparse
