/*
 * Cuts definition texts and file names with plain character searches, without keeping any state.
 */
#include "DefinitionText.h"

#include <iostream>

#include "KorvException.h"

namespace model {

std::vector<std::string> splitAtDelimiters(const std::string& text, const std::string& delimiters) {
  std::vector<std::string> pieces;
  std::string piece;
  for (char c : text) {
    if (delimiters.find(c) == std::string::npos) {
      piece += c;
    } else if (!piece.empty()) {
      // Only non-empty pieces are stored, so leading, trailing and repeated delimiters vanish:
      // "k..30" gives the same two pieces as "k.30".
      pieces.push_back(piece);
      piece.clear();
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

bool isDigitsOnly(const std::string& text, const std::string& allowed) {
  return !text.empty() && text.find_first_not_of(allowed) == std::string::npos;
}

std::string truncateAfterH5Extension(const std::string& name) {
  const std::string extension = ".h5";
  // The first match counts, even inside a longer name: "a.h5x.h5" becomes "a.h5".
  const std::size_t position = name.find(extension);
  if (position == std::string::npos) {
    korv::fail("no filename with '" + extension + "' extension.");
  }
  return name.substr(0, position) + extension;
}

}  // namespace model
