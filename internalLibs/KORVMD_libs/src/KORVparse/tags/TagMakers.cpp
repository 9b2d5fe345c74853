/*
 * Turns short argument lists into complete tag objects, each returned as a unique_ptr that the
 * caller owns until it passes it on, for instance to a block's addLogicalTag. A plain tag is made
 * first; the condition functions then take it over and return a new tag around it, so conditions
 * nest from the inside out. Presence is reduced to the mandatory flag of the tag constructor, and
 * a mandatory tag with a non-empty default ends in a fatal assertion. Members are passed as raw
 * pointers without ownership, so a member has to live as long as the tag bound to it.
 */
#include "KORVparse/tags/TagMakers.h"

#include "KORVparse/grammar/ListParser.h"
#include "KORVparse/tags/InputTagBoolean.h"
#include "KORVparse/tags/InputTagCondExclusive.h"
#include "KORVparse/tags/InputTagCondUsedIf.h"
#include "KORVparse/tags/InputTagFile.h"
#include "KORVparse/tags/InputTagList.h"
#include "KORVparse/tags/InputTagNumber.h"
#include "KORVparse/tags/InputTagString.h"

namespace KORVparse {

namespace {

// An empty list switches the restriction off rather than forbidding every value, which is why
// textTag can pass its default argument straight through. With {"weir", "gate"} the restriction is
// on and holds those two words.
RestrictedValues restrictedTo(std::vector<std::string> allowed) {
  RestrictedValues values = initRestrictedValues(!allowed.empty());
  // The move has to come after the emptiness test above, because a moved-from vector no longer
  // tells reliably whether values were given.
  values.values = std::move(allowed);
  return values;
}

}  // namespace

// The final null stands where oneWordTag passes its validator: a text tag is checked against the
// allowed list alone, and without a list its text is free.
std::unique_ptr<InputTag> textTag(const std::string& name, const std::string& description,
                                  const std::string& defaultValue, const std::string& initialValue,
                                  InputBlock* parent, std::string* member,
                                  std::vector<std::string> allowed, Presence presence) {
  return std::make_unique<InputTagString>(name, description, defaultValue, initialValue, parent,
                                          presence == Presence::Mandatory, false,
                                          restrictedTo(std::move(allowed)), member, nullptr);
}

// The word rule comes from the validator, not from a list of values, so the restriction stays off.
// Each tag gets a validator of its own because the tag takes ownership of it.
std::unique_ptr<InputTag> oneWordTag(const std::string& name, const std::string& description,
                                     const std::string& defaultValue,
                                     const std::string& initialValue, InputBlock* parent,
                                     std::string* member, Presence presence) {
  return std::make_unique<InputTagString>(
      name, description, defaultValue, initialValue, parent, presence == Presence::Mandatory, false,
      initRestrictedValues(false), member, std::make_unique<InputTagValidatorOneWord>());
}

// Two ranges go to the tag: the caller's as the hard one before the unit, and an unbounded one as
// the reasonable range at the end. A range left out has both side flags unset, so it admits every
// number.
std::unique_ptr<InputTag> realTag(const std::string& name, const std::string& description,
                                  const std::string& defaultValue, const std::string& initialValue,
                                  InputBlock* parent, double* member, const std::string& unit,
                                  ValueRange<double> range, Presence presence) {
  return std::make_unique<InputTagNumber<double>>(
      name, description, defaultValue, initialValue, parent, presence == Presence::Mandatory, false,
      initRestrictedValues(false), member, range, unit, makeUnboundedRealRange());
}

// The text in counts travels in the constructor's unit position, the same place where realTag puts
// a unit such as "[m]".
std::unique_ptr<InputTag> integerTag(const std::string& name, const std::string& description,
                                     const std::string& defaultValue,
                                     const std::string& initialValue, InputBlock* parent,
                                     int* member, ValueRange<int> range, Presence presence,
                                     const std::string& counts) {
  return std::make_unique<InputTagNumber<int>>(
      name, description, defaultValue, initialValue, parent, presence == Presence::Mandatory, false,
      initRestrictedValues(false), member, range, counts, makeUnboundedIntRange());
}

// The mandatory flag is fixed to false, so a default is always permitted here and the function
// needs no Presence argument.
std::unique_ptr<InputTag> booleanTag(const std::string& name, const std::string& description,
                                     const std::string& defaultValue,
                                     const std::string& initialValue, InputBlock* parent,
                                     bool* member) {
  return std::make_unique<InputTagBoolean>(name, description, defaultValue, initialValue, parent,
                                           false, false, member);
}

// The default is fixed to an empty text, which is what allows Presence::Mandatory here. The tag
// fills two targets, the file name in member and the table in series, and both have to outlive it.
std::unique_ptr<InputTag> seriesTag(const std::string& name, const std::string& description,
                                    const std::string& initialValue, InputBlock* parent,
                                    std::string* member, Korvella::SerieTable* series,
                                    Presence presence) {
  return std::make_unique<InputTagSeriesFile>(name, description, "", initialValue, parent,
                                              presence == Presence::Mandatory, false,
                                              initRestrictedValues(false), member, series, nullptr);
}

// The item count is enforced by the parser, not by the tag: items = 3 demands three reals, 0
// accepts a list of any length. Default and initial value are both empty.
std::unique_ptr<InputTag> realListTag(const std::string& name, const std::string& description,
                                      InputBlock* parent, std::vector<double>* member,
                                      const std::string& unit, int items, Presence presence) {
  return std::make_unique<InputTagList<double>>(
      name, description, "", "", parent, presence == Presence::Mandatory, false, member, "",
      std::vector<std::string>{}, unit, std::make_unique<WhiteSpaceListParser<double>>(items));
}

// The parser is built with 0, so the number of items is free; validEntries limits what each item
// may be, given as texts although the items are integers.
std::unique_ptr<InputTag> integerListTag(const std::string& name, const std::string& description,
                                         InputBlock* parent, std::vector<int>* member,
                                         std::vector<std::string> validEntries, Presence presence) {
  return std::make_unique<InputTagList<int>>(
      name, description, "", "", parent, presence == Presence::Mandatory, false, member, "",
      std::move(validEntries), "", std::make_unique<WhiteSpaceListParser<int>>(0));
}

// Neither the length of the list nor its words are restricted: the parser gets 0 and the list of
// valid entries stays empty.
std::unique_ptr<InputTag> wordListTag(const std::string& name, const std::string& description,
                                      InputBlock* parent, std::vector<std::string>* member,
                                      Presence presence) {
  return std::make_unique<InputTagList<std::string>>(
      name, description, "", "", parent, presence == Presence::Mandatory, false, member, "",
      std::vector<std::string>{}, "", std::make_unique<WhiteSpaceListParser<std::string>>(0));
}

// The condition takes ownership of the tag, so the caller's pointer is empty afterwards and only
// the returned tag may be used.
std::unique_ptr<InputTag> usedIf(std::unique_ptr<InputTag> tag, const std::string& conditionTag,
                                 const std::string& conditionValue) {
  return std::make_unique<InputTagCondUsedIf>(std::move(tag), conditionTag, conditionValue, true);
}

// The condition holds for any one of the listed values, so "weir" and "gate" together need one
// call, not two nested ones.
std::unique_ptr<InputTag> usedIf(std::unique_ptr<InputTag> tag, const std::string& conditionTag,
                                 std::vector<std::string> conditionValues) {
  return std::make_unique<InputTagCondUsedIf>(std::move(tag), conditionTag,
                                              std::move(conditionValues), true);
}

// The wrapper cannot make an optional tag required: Presence is fixed when the inner tag is made,
// so its maker has to be called with Presence::Mandatory for the requirement to take effect.
std::unique_ptr<InputTag> requiredIf(std::unique_ptr<InputTag> tag, const std::string& conditionTag,
                                     std::vector<std::string> conditionValues) {
  return std::make_unique<InputTagCondRequiredIf>(std::move(tag), conditionTag,
                                                  std::move(conditionValues), true);
}

// The partner is given by name only, so it need not exist yet when this tag is defined. The
// wrapped tag may itself be a condition, as in exclusive(usedIf(...)).
std::unique_ptr<InputTag> exclusive(std::unique_ptr<InputTag> tag, const std::string& partner) {
  return std::make_unique<InputTagCondExclusive>(std::move(tag), partner);
}

// Unlike the conditions this adds no wrapper: it marks the tag and returns the same object. The
// tag is dereferenced at once and so must not be null.
std::unique_ptr<InputTag> readNotUsed(std::unique_ptr<InputTag> tag, std::string reason) {
  tag->markNotUsedByModel(std::move(reason));
  return tag;
}

}  // namespace KORVparse
