// The banner that the DOMAIN validation prints for a few reserved area names: "kr" shows the
// product name in large letters, "why" a large question mark, and the words of
// rulingWords() the word RULES. Any other name has no banner.
#pragma once

#include <string>
#include <vector>

namespace KORVparse {

// The rows of a word of the letters A E K L O R S U V and '?' in large letters of '#'.
std::vector<std::string> largeLetters(const std::string& word);

// The ten reserved words of the RULES banner.
const std::vector<std::string>& rulingWords();

// The banner of the area name, 80 characters wide with its frame; empty for other names.
std::string domainBanner(const std::string& areaName);

}  // namespace KORVparse
