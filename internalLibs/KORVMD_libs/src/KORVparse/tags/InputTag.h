// InputTag: one "name = value" entry of a command-file block, and the root class of every tag
// kind. A tag object is either
//   - a definition (no logical master): made by a block's defineTags, it carries the name, the
//     HTML help text, default and initial value, the flags and the allowed values, and is bound
//     to a member of the block object that made it; or
//   - an actual tag (logical master = its definition): made by the definition's createActual
//     when the block reads the tag, it carries the raw value, its own errors and warnings, its
//     index in the block and its actual parent; questions about the definition go to the master.
//
// setValue(text) trims the text, validates it (the subclass's validate) and applies it to the
// bound member; a refused value raises InputParseError code 10 with the joined errors.
// Subclasses replace validate, applyValue, resetValue, createActual and the texts; each
// validate starts by calling its parent class's and stops when that fails.
#pragma once

#include "KORVparse/grammar/InputParseError.h"
#include "KORVparse/grammar/InputParserCommon.h"
#include "KORVparse/tags/InputTagVisitor.h"
#include "KORVparse/tree/Visitable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KORVparse {

class InputBlock;

class InputTag : public Visitable<InputTag, VisitableRoot<InputTagVisitor>, InputTagVisitor> {
public:
  // A definition. A mandatory tag with a default value is a fatal assertion.
  InputTag(std::string name, std::string description, std::string defaultValue,
           std::string initialValue, InputBlock* parent, bool mandatory, bool repeatable,
           const RestrictedValues& restrictedValues);
  ~InputTag() override = default;
  InputTag(const InputTag&) = delete;
  InputTag& operator=(const InputTag&) = delete;

  // Definition queries, answered by the master for an actual tag.
  virtual const std::string& getName() const;
  // The block is the actual block in which the question is asked (none for documentation);
  // conditions decide with it.
  virtual bool mandatory(const InputBlock* block) const;
  virtual bool repeatable() const;
  virtual bool isRestricted() const;
  virtual std::size_t getNumRestrictedValues() const;
  virtual const std::string& getRestrictedValue(std::size_t index) const;
  // Definitions only; returns the index of the new value.
  virtual std::size_t addRestrictedValue(const std::string& value);
  virtual const std::string& getDefaultValue() const;
  virtual const std::string& getInitialValue() const;
  // True when a condition says the tag does not apply in that actual block.
  virtual bool isUnused(const InputBlock* block) const;
  virtual const std::string& getDescription() const;
  // A tag that is read and kept but whose value no part of the model takes: the reference pages
  // and the help window say so, with the reason, so that nobody tunes it. Empty for every other
  // tag.
  virtual const std::string& getNotUsedReason() const;
  // Definitions only.
  void markNotUsedByModel(std::string reason);

  // Documentation texts.
  virtual std::string getTypeName() const;
  virtual std::string getRestrictionText() const;
  virtual std::string getConditionText() const;
  virtual std::string getUnit() const;

  virtual void setValue(const std::string& text);
  // Checks the raw value; replaces the error and warning lists. True when it may be applied.
  virtual bool validate();
  virtual const std::vector<std::string>& getErrors() const;
  virtual const std::vector<std::string>& getWarnings() const;

  // The actual tag of this definition in the given actual block.
  virtual std::unique_ptr<InputTag> createActual(InputBlock* actualParent) = 0;
  virtual InputBlock* getActualParent() const;
  virtual std::uint32_t getIndex() const;
  virtual void setIndex(std::uint32_t index);
  // Puts the bound member back to the initial value (the block calls it before it deletes the
  // tag).
  virtual void resetValue();
  virtual const std::string& getRawValue() const;
  // The bound member's value; only number tags hold one.
  virtual double getDouble() const;
  virtual int getInt() const;
  // Converts the raw value into the bound member.
  virtual void applyValue();
  virtual void addError(const std::string& message);
  virtual void addWarning(const std::string& message);

  // The block whose defineTags made the definition.
  InputBlock* getLogicalParent() const { return logicalParent_; }
  // Null in a definition.
  const InputTag* getLogicalMaster() const { return logicalMaster_; }

protected:
  // The actual copy of a definition, for createActual.
  InputTag(const InputTag& definition, InputBlock* actualParent);

  // Empties the error and warning lists, as every validation does first.
  void clearMessages();

  // The tag that answers definition queries: the master, or this definition itself.
  const InputTag& definition() const { return logicalMaster_ ? *logicalMaster_ : *this; }

private:
  InputBlock* logicalParent_;
  const InputTag* logicalMaster_ = nullptr;
  std::vector<std::string> errors_;
  std::vector<std::string> warnings_;
  InputBlock* actualParent_ = nullptr;
  std::uint32_t index_ = 0;
  std::string name_;
  std::string description_;
  std::string notUsedReason_;
  std::string defaultValue_;
  std::string initialValue_;
  bool mandatory_;
  bool repeatable_;
  bool restricted_;
  std::string rawValue_;
  std::vector<std::string> restrictedValues_;
};

}  // namespace KORVparse
