// What every tag class of the command-file tree shares: the record of allowed values each tag
// constructor receives, its builders, the strict integer and real tests with their readers, the
// range builders, and (for list tags) the conversions of list items into typed vectors.
//
// The tests are narrower than the standard number parsers: a value passes only when it matches
// the character rules and then reads completely as its type, so a text that passes is never
// stored as 0 or as a limit. They report a readable reason and never throw.
#pragma once

#include "KORVparse/tags/ValueRange.h"

#include "KorvException.h"

#include <string>
#include <vector>

namespace KORVparse {

// The allowed values of a tag: with restricted false any value is allowed and values are
// ignored; with restricted true the value must equal one of them exactly.
struct RestrictedValues {
  bool restricted = false;
  std::vector<std::string> values;
};

// makeRestrictedValues(2, "no", "yes"): restricted, the texts in argument order. A count of 0
// is a fatal assertion, as is a count that differs from the number of texts.
template <typename... Texts> RestrictedValues makeRestrictedValues(int num, const Texts&... texts) {
  KORV_ASSERT(num > 0, "KORVparse/grammar/InputParserCommon", "");
  KORV_ASSERT(num == static_cast<int>(sizeof...(texts)), "KORVparse/grammar/InputParserCommon", "");
  return RestrictedValues{true, {std::string(texts)...}};
}

// makeStringVector(2, "a", "b"): the texts as a vector, with the checks of makeRestrictedValues.
template <typename... Texts>
std::vector<std::string> makeStringVector(int num, const Texts&... texts) {
  KORV_ASSERT(num > 0, "KORVparse/grammar/InputParserCommon", "");
  KORV_ASSERT(num == static_cast<int>(sizeof...(texts)), "KORVparse/grammar/InputParserCommon", "");
  return {std::string(texts)...};
}

// An empty record with the given flag; initRestrictedValues(false) allows any value.
RestrictedValues initRestrictedValues(bool restricted);
RestrictedValues copyRestrictedValues(const RestrictedValues& values);
// Empties the record and clears its flag.
void destroyRestrictedValues(RestrictedValues& values);

ValueRange<int> makeIntRange(bool hasLower, bool lowerInclusive, int lower, bool hasUpper,
                             bool upperInclusive, int upper);
ValueRange<double> makeRealRange(bool hasLower, bool lowerInclusive, double lower, bool hasUpper,
                                 bool upperInclusive, double upper);
ValueRange<int> makeUnboundedIntRange();
ValueRange<double> makeUnboundedRealRange();
// The two real ranges most tags use: x > 0 and x >= 0.
inline ValueRange<double> positiveRealRange() { return {true, false, 0.0, false, false, 0.0}; }
inline ValueRange<double> notNegativeRealRange() { return {true, true, 0.0, false, false, 0.0}; }

// True for an optional '-' followed by decimal digits only, which read as a 32-bit int.
// On failure the reason goes to message.
bool isInteger(const std::string& value, std::string& message);
// True for a real in decimal or exponent notation ("1.", "-2.5e3", "1E-3") that reads as a
// finite double. On failure the reason goes to message.
bool isDouble(const std::string& value, std::string& message);

// The values each in single quotes, separated by ", ": 'no', 'yes'.
std::string quotedList(const std::vector<std::string>& values);

// The value of a text that passed isInteger / isDouble (a fatal assertion otherwise).
int readInteger(const std::string& value);
double readDouble(const std::string& value);

// Conversions of the items of a list that passed its list parser (so every item passed the
// strict test of its type): one value per item, in order.
std::vector<int> toIntVector(const std::vector<std::string>& items);
std::vector<double> toRealVector(const std::vector<std::string>& items);
// Each item read again as one blank-delimited word.
std::vector<std::string> toWordVector(const std::vector<std::string>& items);
// Each item is a parenthesised comma sublist: one inner vector per item.
std::vector<std::vector<int>> toIntSublists(const std::vector<std::string>& items);
std::vector<std::vector<double>> toRealSublists(const std::vector<std::string>& items);

}  // namespace KORVparse
