// The text forms of list values in the tag views (no Qt): a raw list value shown for editing,
// one item or sub-list per line, and rows of numbers pasted from a spreadsheet turned into the
// list-of-lists syntax; and the shortest text of a real that reads back to the same value.
#pragma once

#include <string>

namespace Korvella {

// The raw value without its outer parentheses, blanks collapsed and none beside a separator;
// outside inner parentheses a blank separator becomes a line break and a line break follows
// every other separator (a blank in both cases when singleLine).
std::string listDisplayText(const std::string& raw, char separator, bool singleLine);

// Two or more non-empty lines of blank-separated numbers, without ",", "(" or ")": every line
// becomes "(a,b,c)", the lines joined by ",\n"; any other text is returned as it is.
std::string pastedTableText(const std::string& text);

// The shortest text that reads back as exactly the value, in plain digits from 1e-4 to 1e15
// ("100000", "0.1234567") and with an exponent beyond ("1e-20").
std::string shortestRealText(double value);

}  // namespace Korvella
