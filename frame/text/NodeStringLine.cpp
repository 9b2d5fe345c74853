/*
 * Recognises a nodestring line and splits it into node numbers and a name. The test and the split
 * use the same separators, so the card found by one is the first word of the other.
 */
#include "text/NodeStringLine.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace korv::text {

namespace {

constexpr std::string_view card = "NS";

// "-" followed by digits only: the closing node of a string, not a name.
bool isClosingNode(const std::string& word) {
  // A lone "-" has no digits and counts as a name.
  return word.size() > 1 && word[0] == '-' &&
         std::all_of(word.begin() + 1, word.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

bool isNodeStringLine(std::string_view line) {
  const std::size_t begin = line.find_first_not_of(blanksAndQuotes);
  if (begin == std::string_view::npos || line.substr(begin, card.size()) != card) return false;
  const std::size_t after = begin + card.size();
  return after == line.size() || blanksAndQuotes.find(line[after]) != std::string_view::npos;
}

std::optional<NodeStringLine> parseNodeStringLine(std::string_view line, const TextPlace& at) {
  if (!isNodeStringLine(line)) return std::nullopt;
  std::vector<std::string> words = splitWords(line, blanksAndQuotes);
  NodeStringLine result;
  // The size test keeps the card itself from becoming the name. "NS 1 2 3" gives nodes 1 and 2 and
  // the name "3".
  if (words.size() > 1 && !isClosingNode(words.back())) {
    result.name = std::move(words.back());
    words.pop_back();
  }
  for (std::size_t k = 1; k < words.size(); ++k) {
    const std::int32_t number = toInt32(words[k], at);
    // The lowest 32-bit integer has no positive counterpart, so negating it below would overflow.
    if (number == std::numeric_limits<std::int32_t>::min()) at.fail("integer '" + words[k] + "' out of range");
    result.nodes.push_back(number < 0 ? -number : number);
  }
  return result;
}

}  // namespace korv::text
