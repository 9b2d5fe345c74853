/*
 * Checks the texts of tag values and converts them to typed values. isInteger and isDouble test
 * the characters first and then have KORVtools::readWhole read the whole text; readInteger and
 * readDouble repeat that reading and treat a failure as a fatal assertion. A caller therefore has
 * to run the test, directly or through a list parser, before a reader or a numeric vector
 * conversion. The sublist conversions use the comma split of ListParser to cut each item again. No
 * state is kept between calls.
 */
#include "KORVparse/grammar/InputParserCommon.h"

#include "KORVparse/grammar/ListParser.h"

#include "KORVcore/KorvTools.h"
#include "KorvException.h"

#include <sstream>

namespace KORVparse {

RestrictedValues initRestrictedValues(bool restricted) { return RestrictedValues{restricted, {}}; }

RestrictedValues copyRestrictedValues(const RestrictedValues& values) { return values; }

// Both parts are reset together: an empty list with the flag still set would allow no value at
// all, while the cleared record allows any.
void destroyRestrictedValues(RestrictedValues& values) {
  values.restricted = false;
  values.values.clear();
}

// The six values are passed on by position. A limit whose has-flag is false is only a filler:
// (true, true, 0, false, false, 0) means x >= 0 with no upper bound.
ValueRange<int> makeIntRange(bool hasLower, bool lowerInclusive, int lower, bool hasUpper,
                             bool upperInclusive, int upper) {
  return {hasLower, lowerInclusive, lower, hasUpper, upperInclusive, upper};
}

ValueRange<double> makeRealRange(bool hasLower, bool lowerInclusive, double lower, bool hasUpper,
                                 bool upperInclusive, double upper) {
  return {hasLower, lowerInclusive, lower, hasUpper, upperInclusive, upper};
}

ValueRange<int> makeUnboundedIntRange() { return {}; }

ValueRange<double> makeUnboundedRealRange() { return {}; }

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The second stage of both tests: the text must read completely as its type.
template <typename T>
bool readsCompletely(const std::string& value, const char* typeName, std::string& message) {
  T read{};
  const std::errc result = KORVtools::readWhole(value, read);
  if (result == std::errc()) return true;
  message = "Value '" + value + "' " +
            (result == std::errc::result_out_of_range ? "is out of the range of "
                                                      : "can not be read as ") +
            typeName;
  return false;
}

// The states of the real test; Error is reached by a character that does not fit.
enum RealState {
  // The numbers appear in a message of isDouble as last_stage, so renumbering the states changes a
  // text the user sees.
  Trailing = 0,
  Start = 1,
  Sign = 2,
  Digits = 3,
  Point = 4,
  Fraction = 5,
  ExponentLetter = 6,
  Exponent = 7,
  Error = -1
};

// "-2.5e3" runs from Start through Sign, Digits, Point, Fraction and ExponentLetter to Exponent. A
// point needs a digit before it, so ".5" goes to Error at its first character.
RealState nextRealState(RealState state, char c) {
  const bool digit = isDigit(c);
  const bool sign = c == '+' || c == '-';
  const bool exponentLetter = c == 'e' || c == 'E';
  switch (state) {
    case Start:
      return sign ? Sign : digit ? Digits : Error;
    case Sign:
      return digit ? Digits : exponentLetter ? ExponentLetter : Error;
    case Digits:
      return digit                     ? Digits
             : c == '.'                ? Point
             : exponentLetter          ? ExponentLetter
             : (c == ' ' || c == '\t') ? Trailing
                                       : Error;
    case Point:
      return digit ? Fraction : exponentLetter ? ExponentLetter : Error;
    case Fraction:
      return digit                     ? Fraction
             : exponentLetter          ? ExponentLetter
             : (c == ' ' || c == '\t') ? Trailing
                                       : Error;
    case ExponentLetter:
      return (sign || digit) ? Exponent : Error;
    case Exponent:
      return digit ? Exponent : c == ' ' ? Trailing : Error;
    // Nothing leads out of Trailing, and isDouble does not accept it as a final state, so "1.5 "
    // with a blank at its end is refused.
    case Trailing:
      return Trailing;
    case Error:
      break;
  }
  return Error;
}

}  // namespace

bool isInteger(const std::string& value, std::string& message) {
  if (value.empty()) {
    message = "Empty string as value received";
    return false;
  }
  if (!isDigit(value[0]) && value[0] != '-') {
    message = std::string("Character '") + value[0] + "' is invalid for an integer";
    return false;
  }
  for (std::size_t i = 1; i < value.size(); ++i) {
    if (!isDigit(value[i])) {
      message = std::string("Non numeric character '") + value[i] + "' found";
      return false;
    }
  }
  // Digits alone do not make an int: 3000000000 passes the loop above and is refused only here, as
  // out of range.
  return readsCompletely<int>(value, "an integer", message);
}

bool isDouble(const std::string& value, std::string& message) {
  if (value.empty()) {
    message = "Empty value instead of a double found";
    return false;
  }
  RealState state = Start;
  RealState remembered = Start;  // the state in which an offending character was read
  for (const char c : value) {
    // An error is noticed one character later. In "1x2" the 'x' is read in state Digits and gives
    // Error, and at the '2' the message reports last_stage 3. In "1x" the loop ends first, and the
    // check of the final state refuses the text with its own message.
    if (state == Error) {
      message = "Value '" + value +
                "' is not a double (last_stage: " + std::to_string(static_cast<int>(remembered)) +
                ")";
      return false;
    }
    remembered = state;
    state = nextRealState(state, c);
  }
  if (state != Digits && state != Point && state != Fraction && state != Exponent) {
    message = "Value '" + value + "' can not be recognized as a double";
    return false;
  }
  return readsCompletely<double>(value, "a double", message);
}

std::string quotedList(const std::vector<std::string>& values) {
  std::string list;
  for (const std::string& value : values) list += (list.empty() ? "'" : ", '") + value + "'";
  return list;
}

int readInteger(const std::string& value) {
  int read = 0;
  // The reading itself happens inside the condition, so KORV_ASSERT has to evaluate it in every
  // build; otherwise 0 would be returned.
  KORV_ASSERT(KORVtools::readWhole(value, read) == std::errc(),
              "KORVparse/grammar/InputParserCommon",
              "'" + value + "' was read as an integer without passing isInteger");
  return read;
}

double readDouble(const std::string& value) {
  double read = 0.0;
  KORV_ASSERT(KORVtools::readWhole(value, read) == std::errc(),
              "KORVparse/grammar/InputParserCommon",
              "'" + value + "' was read as a real without passing isDouble");
  return read;
}

std::vector<int> toIntVector(const std::vector<std::string>& items) {
  std::vector<int> values;
  for (const std::string& item : items) values.push_back(readInteger(item));
  return values;
}

std::vector<double> toRealVector(const std::vector<std::string>& items) {
  std::vector<double> values;
  for (const std::string& item : items) values.push_back(readDouble(item));
  return values;
}

std::vector<std::string> toWordVector(const std::vector<std::string>& items) {
  std::vector<std::string> words;
  for (const std::string& item : items) {
    // Extraction skips leading blanks and stops at the next one: "a b" gives "a", and a blank item
    // gives an empty word, so the result keeps one entry per item.
    std::istringstream in(item);
    std::string word;
    in >> word;
    words.push_back(word);
  }
  return words;
}

namespace {

template <typename T, typename Convert>
std::vector<std::vector<T>> toSublists(const std::vector<std::string>& items, Convert convert) {
  // split uses neither count nor depth, so both can be 0 here. "(0.0, 1.5)" is cut into "0.0" and
  // "1.5"; "()" gives an empty inner vector.
  const CommaListParser<T> pieces(0, 0);
  std::vector<std::vector<T>> sublists;
  for (const std::string& item : items) sublists.push_back(convert(pieces.split(item)));
  return sublists;
}

}  // namespace

std::vector<std::vector<int>> toIntSublists(const std::vector<std::string>& items) {
  return toSublists<int>(items, toIntVector);
}

std::vector<std::vector<double>> toRealSublists(const std::vector<std::string>& items) {
  return toSublists<double>(items, toRealVector);
}

}  // namespace KORVparse
