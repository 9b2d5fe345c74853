/*
 * Builds the framed start-up text row by row and returns it as one string. bannerText picks one of
 * the two character sets and feeds a FramedText, which appends finished rows to its text. centred,
 * spread and blank go through line, which keeps the text rows at one width. Rows stand in the
 * order of the calls, so the bottom border comes last before text() is read.
 */
#include "Banner.h"

#include "KORVparse/top/DomainBanner.h"

#include <iostream>
#include <vector>

namespace Korvella {

namespace {

constexpr std::size_t innerWidth = 78;

// The entries are strings, not single characters, because a Unicode box character takes several
// bytes in UTF-8.
struct FrameCharacters {
  const char* topLeft;
  const char* topRight;
  const char* bottomLeft;
  const char* bottomRight;
  const char* separatorLeft;
  const char* separatorRight;
  const char* horizontal;
  const char* vertical;
};

const FrameCharacters boxFrame = {"┌", "┐", "└", "┘", "├", "┤", "─", "│"};
const FrameCharacters asciiFrame = {"+", "+", "+", "+", "+", "+", "-", "|"};

class FramedText {
public:
  explicit FramedText(const FrameCharacters& frame) : frame_(frame) {}

  void border(const char* left, const char* right) {
    text_ += left;
    for (std::size_t i = 0; i < innerWidth; ++i) text_ += frame_.horizontal;
    text_ += std::string(right) + "\n";
  }
  // Exactly 78 characters of ASCII text between the verticals.
  void line(const std::string& inside) {
    // Cuts a longer text to 78 and pads a shorter one; std::min keeps the unsigned difference from
    // wrapping below zero. Sizes count bytes, so a multi-byte character would shift the right
    // vertical.
    text_ += frame_.vertical + inside.substr(0, innerWidth) +
             std::string(innerWidth - std::min(inside.size(), innerWidth), ' ') +
             frame_.vertical + "\n";
  }
  void centred(const std::string& inside) {
    // Pads the left side, and line fills the right: 24 characters get (78 - 24) / 2 = 27 blanks
    // before them. The text may have 78 characters at most, as the subtraction is unsigned.
    line(std::string((innerWidth - inside.size()) / 2, ' ') + inside);
  }
  // Two blanks, the left text, the right text right-aligned, two blanks.
  void spread(const std::string& left, const std::string& right) {
    // Both texts together may take 74 characters at most; 12 and 22 characters leave 74 - 34 = 40
    // blanks between them.
    line("  " + left + std::string(innerWidth - 4 - left.size() - right.size(), ' ') + right);
  }
  void blank(int count = 1) {
    for (int i = 0; i < count; ++i) line("");
  }
  const std::string& text() const { return text_; }

private:
  const FrameCharacters& frame_;
  std::string text_;
};

}  // namespace

std::string bannerText(bool ascii, bool withNotices) {
  const FrameCharacters& frame = ascii ? asciiFrame : boxFrame;
  FramedText banner(frame);
  banner.border(frame.topLeft, frame.topRight);
  banner.blank();
  for (const std::string& row : KORVparse::largeLetters("KORVELLA")) banner.centred(row);
  banner.blank(3);
  for (const char* line : {"River hydraulics and morphodynamics", "on chains, planes and soils,",
                           "coupled in one time loop"})
    banner.centred(line);
  banner.blank(2);
  banner.spread(std::string("Version ") + desktopVersionText, "www.korvella.example");
  banner.spread(desktopReleaseDate, "forum.korvella.example");
  banner.border(frame.separatorLeft, frame.separatorRight);
  for (const char* line :
       {"(c) The Korvella developers. The list of contributors is found in the",
        "README of the sources and in the reference pages written by -doc.",
        "Distributed in the hope that it will be useful, without any warranty."})
    banner.spread(line, "");
  banner.blank();
  if (withNotices) {
    banner.spread("The windows of KORVELLA use the Qt toolkit (LGPL v3).", "");
    banner.line("  KORVELLA is based in part on the work of the Qwt project                    ");
  }
  banner.spread("Results and restarts are written with the HDF5 library.", "");
  banner.blank(3);
  banner.border(frame.bottomLeft, frame.bottomRight);
  return banner.text();
}

void printBanner(bool ascii, bool withNotices) { std::cout << bannerText(ascii, withNotices); }

}  // namespace Korvella
