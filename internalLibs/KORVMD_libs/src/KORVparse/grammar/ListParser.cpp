/*
 * Splits and checks parenthesised lists for both syntaxes. A check first looks at the parentheses,
 * then cuts the text with the same split that later delivers the items, and finally tests the
 * number of pieces and each piece through the function pointer in kind_. The first failure ends
 * the check and leaves its reason in message_, which a later success does not clear. The splits
 * only cut: they drop the first and last character unseen and report no errors, so a text should
 * pass validSyntax before its pieces are used.
 */
#include "KORVparse/grammar/ListParser.h"

#include "KORVparse/grammar/InputParserCommon.h"

#include "KORVcore/KorvTools.h"
#include "KorvException.h"

#include <algorithm>

namespace KORVparse {

template <> bool ListParser::checkItem<std::string>(const std::string& item, std::string& reason) {
  if (!item.empty()) return true;
  reason = "Empty list item";
  return false;
}

template <> bool ListParser::checkItem<double>(const std::string& item, std::string& reason) {
  return isDouble(item, reason);
}

template <> bool ListParser::checkItem<int>(const std::string& item, std::string& reason) {
  return isInteger(item, reason);
}

template <> ListParser::ItemKind ListParser::itemKind<std::string>() {
  return {&checkItem<std::string>, "string", "strings"};
}

template <> ListParser::ItemKind ListParser::itemKind<double>() {
  return {&checkItem<double>, "real", "reals"};
}

template <> ListParser::ItemKind ListParser::itemKind<int>() {
  return {&checkItem<int>, "integer", "integers"};
}

namespace {

// The text with line feeds, carriage returns and tabs as blanks.
std::string blanked(std::string text) {
  // One character replaces one, so positions stay the same and a list written over several lines
  // splits like one on a single line.
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
  return text;
}

std::string items(int count) { return count == 1 || count == -1 ? "item" : "items"; }

}  // namespace

std::vector<std::string> ListParser::splitWhiteSpace(const std::string& list) const {
  const std::string text = blanked(list);
  std::vector<std::string> pieces;
  if (text.size() < 3) return pieces;
  const std::size_t last = text.size() - 1;  // the closing character never belongs to an item
  // In "( 1 2 )" last is 6; the scan from 1 skips the blank, takes "1" at 2 and "2" at 4, and
  // stops before the closing parenthesis.
  std::size_t i = 1;
  while (i < last) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < last && text[i] != ' ') ++i;
    pieces.push_back(KORVtools::trim(text.substr(start, i - start)));
  }
  return pieces;
}

bool ListParser::validWhiteSpaceSyntax(const std::string& list) {
  // Writing i + 1 < size() instead of i < size() - 1 matters for an empty text, where the unsigned
  // subtraction would wrap to a huge number.
  for (std::size_t i = 1; i + 1 < list.size(); ++i) {
    if (list[i] == '(' || list[i] == ')') {
      message_ =
          std::string("A brace ") + list[i] + " is not allowed in the whitespace separated list";
      return false;
    }
  }
  const std::vector<std::string> pieces = splitWhiteSpace(list);
  // An empty list is refused here even when the count allows any number of items, whereas the
  // plain comma list "()" passes with a count of 0 or below.
  if (pieces.empty()) {
    message_ = "Empty list found: '" + list + "'";
    return false;
  }
  return countFits(pieces.size(), "", message_) && itemsPass(pieces, message_);
}

std::vector<std::string> ListParser::splitComma(const std::string& list) const {
  std::vector<std::string> pieces;
  if (list.empty()) return pieces;
  const std::string text = blanked(list);
  const std::size_t end = text.size() - 1;  // the closing character
  if (end <= 1) return pieces;
  int braces = 0;
  std::size_t i = 1;
  while (i != end) {
    if (text[i] == ',') {
      ++i;
      // A comma right before the closing parenthesis stands for one more, empty item: "(a,)" gives
      // "a" and "", and the item test then refuses the second.
      if (i == end) {
        pieces.emplace_back();
        break;
      }
    }
    // This holds because the scan below stops early only at a comma outside all inner parentheses,
    // and leaves the loop when it reaches the end.
    KORV_ASSERT(braces == 0, "KORVparse/grammar/ListParser", "");
    std::size_t j = i;
    for (; j < end; ++j) {
      // Commas inside a sublist do not separate: "((0.0, 1.5), (2.0, 3.5))" gives "(0.0, 1.5)" and
      // "(2.0, 3.5)".
      if (text[j] == ',' && braces == 0) break;
      if (text[j] == '(') ++braces;
      if (text[j] == ')') --braces;
    }
    pieces.push_back(KORVtools::trim(text.substr(i, j - i)));
    if (j == end) break;
    i = j;
  }
  return pieces;
}

bool ListParser::validCommaSyntax(const std::string& list) {
  if (list.size() <= 1) {
    message_ = "Invalid list syntax";
    return false;
  }
  // Only the totals are compared, so "((1, 2)" is reported with 1 more '('. The order is left to
  // checkList, which refuses ")(" for its first character.
  const long difference =
      std::count(list.begin(), list.end(), '(') - std::count(list.begin(), list.end(), ')');
  if (difference != 0) {
    message_ = "List is invalid as it contains " + std::to_string(std::labs(difference)) +
               (difference > 0 ? " more '(' than ')' braces" : " more ')' than '(' braces");
    return false;
  }
  return checkList(list, depth_, message_);
}

bool ListParser::checkList(const std::string& text, int level, std::string& message) const {
  if (text.empty()) {
    message = "Invalid list syntax";
    return false;
  }
  if (text.front() != '(' || text.back() != ')') {
    message = "List and sublists must start with '(' and end with ')'";
    return false;
  }
  if (level > 0) {
    // The item count is not applied at this level: with count 2 and depth 1 any number of sublists
    // passes, as long as each of them holds 2 items.
    for (const std::string& sublist : splitComma(text))
      if (!checkList(sublist, level - 1, message)) return false;
    return true;
  }
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] == '(' || text[i] == ')') {
      message = "Further braces found in list of depth " + std::to_string(depth_ + 1) +
                " within expression '" + text + "'";
      return false;
    }
  }
  const std::vector<std::string> pieces = splitComma(text);
  return countFits(pieces.size(), text, message) && itemsPass(pieces, message);
}

bool ListParser::countFits(std::size_t count, const std::string& quotedText,
                           std::string& message) const {
  const int n = numItems_;
  const std::string in = quotedText.empty() ? " in list" : " in list  '" + quotedText + "'";
  const std::string found = " but found " + std::to_string(count);
  // A count of 2 refuses 1 and 3 items, a count of -2 refuses only 3 or more, and 0 fails neither
  // test.
  if (n > 0 && count != static_cast<std::size_t>(n)) {
    message = "Expected " + std::to_string(n) + " " + items(n) + in + found;
    return false;
  }
  if (n < 0 && count > static_cast<std::size_t>(-n)) {
    message = "Expected up to " + std::to_string(-n) + " " + items(n) + in + found;
    return false;
  }
  return true;
}

bool ListParser::itemsPass(const std::vector<std::string>& pieces, std::string& message) const {
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    std::string reason;
    if (!kind_.check(pieces[k], reason)) {
      message = "List item nr. " + std::to_string(k + 1) + " is invalid: " + reason;
      return false;
    }
  }
  return true;
}

std::string ListParser::describe() const {
  const std::string start =
      std::string(separator() == ' ' ? "whitespace" : "comma") + " separated list of ";
  const int n = numItems_;
  const std::string noun = (n == 1 || n == -1) ? kind_.singular : kind_.plural;
  std::string of;
  // Only depths 0 and 1 have a wording; any other depth is a fatal assertion, although checkList
  // itself would recurse further.
  if (depth_ == 1)
    of = n == 0 ? "sublist of " : "sublists of ";
  else
    KORV_ASSERT(depth_ == 0, "KORVparse/grammar/ListParser",
                "not yet implemented ... " + std::to_string(depth_));
  if (n > 0) return start + of + std::to_string(n) + " " + noun;
  if (n < 0) return start + of + "up to " + std::to_string(-n) + " " + noun;
  return start + of + kind_.plural;
}

}  // namespace KORVparse
