/*
 * Builds a framed text banner for a few reserved area names and an empty string for other names.
 * domainBanner picks the word, largeLetters draws it row by row from a fixed glyph table, and
 * small helpers pad each row to one common width before banner joins them. Nothing is printed
 * here; the caller gets the whole text with its line ends.
 */
#include "KORVparse/top/DomainBanner.h"

#include "KORVcore/StaticDefaults.h"
#include "KorvException.h"

#include <algorithm>
#include <map>

namespace KORVparse {

namespace {

// The characters between the two frame signs, so a full line has 80.
constexpr std::size_t innerWidth = 78;

// The glyphs of the large letters, five rows of five columns each.
const std::map<char, std::vector<std::string>>& font() {
  // Built once at the first call and kept, so references to its glyphs stay valid. A new banner
  // word needs each of its letters here, because the lookups use at(), which throws
  // std::out_of_range for a missing key.
  static const std::map<char, std::vector<std::string>> glyphs = {
      {'A', {" ### ", "#   #", "#####", "#   #", "#   #"}},
      {'E', {"#####", "#    ", "#### ", "#    ", "#####"}},
      {'K', {"#   #", "#  # ", "###  ", "#  # ", "#   #"}},
      {'L', {"#    ", "#    ", "#    ", "#    ", "#####"}},
      {'O', {" ### ", "#   #", "#   #", "#   #", " ### "}},
      {'R', {"#### ", "#   #", "#### ", "#  # ", "#   #"}},
      {'S', {" ####", "#    ", " ### ", "    #", "#### "}},
      {'U', {"#   #", "#   #", "#   #", "#   #", " ### "}},
      {'V', {"#   #", "#   #", "#   #", " # # ", "  #  "}},
      {'?', {" ### ", "#   #", "   # ", "  #  ", "     ", "  #  "}},
  };
  return glyphs;
}

}  // namespace

// Two blanks between the letters.
std::vector<std::string> largeLetters(const std::string& word) {
  // The tallest glyph sets the height: letters have five rows, the question mark six.
  std::size_t rows = 0;
  for (char letter : word) rows = std::max(rows, font().at(letter).size());
  std::vector<std::string> lines(rows);
  for (std::size_t i = 0; i < word.size(); ++i) {
    const std::vector<std::string>& glyph = font().at(word[i]);
    // A glyph with fewer rows than the tallest is filled with five blanks, its own width, so that
    // the letters after it stay in their columns.
    for (std::size_t row = 0; row < rows; ++row)
      lines[row] += (i == 0 ? "" : "  ") + (row < glyph.size() ? glyph[row] : "     ");
  }
  return lines;
}

namespace {

std::string frameLine() { return "+" + std::string(innerWidth, '-') + "+\n"; }

std::string centred(const std::string& text) {
  // The text may have at most innerWidth characters, as the unsigned subtraction would wrap beyond
  // that. An odd remainder goes to the right: RULES is 5 * 5 + 4 * 2 = 33 wide and gets 22 blanks
  // before it and 23 after.
  const std::size_t left = (innerWidth - text.size()) / 2;
  return "|" + std::string(left, ' ') + text + std::string(innerWidth - left - text.size(), ' ') +
         "|\n";
}

// Two blanks and `left` at the left, `right` ending two blanks before the frame.
std::string spread(const std::string& left, const std::string& right) {
  // The 4 stands for the two blanks on either side, so left and right together may have at most 74
  // characters.
  return "|  " + left + std::string(innerWidth - 4 - left.size() - right.size(), ' ') + right +
         "  |\n";
}

std::string banner(const std::string& word) {
  const std::string blank = centred("");
  std::string text = frameLine() + blank;
  for (const std::string& row : largeLetters(word)) text += centred(row);
  text += blank;
  for (const char* line : {"River hydraulics and morphodynamics", "on chains, planes and soils,",
                           "coupled in one time loop"})
    text += centred(line);
  text += blank;
  text += spread(std::string("Version ") + korv::versionText, "www.korvella.example");
  text += spread("Release " + Korvella::defaults::engineDate, "forum.korvella.example");
  text += frameLine();
  for (const char* line :
       {"(c) The Korvella developers.", "With contributions of the users and students of Korvella.",
        "Distributed in the hope that it will be useful, without any warranty."})
    text += spread(line, "");
  return text + frameLine();
}

}  // namespace

const std::vector<std::string>& rulingWords() {
  static const std::vector<std::string> words = {"we", "you", "me",  "he", "she",
                                                 "it", "us",  "our", "my", "all"};
  return words;
}

// The comparison is exact, including case: "KR" or "We" yields no banner.
std::string domainBanner(const std::string& areaName) {
  if (areaName == "kr") return banner("KORVELLA");
  if (areaName == "why") return banner("?");
  const std::vector<std::string>& words = rulingWords();
  if (std::find(words.begin(), words.end(), areaName) != words.end()) return banner("RULES");
  return "";
}

}  // namespace KORVparse
