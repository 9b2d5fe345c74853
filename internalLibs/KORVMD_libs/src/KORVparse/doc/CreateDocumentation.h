// The reference pages of the two input vocabularies: one XHTML page for the command file (root
// KORVELLA) and one for the 1D geometry file (root KORVCHAIN_GEOMETRY), generated from the
// logical block trees the parser uses. Every block gets an entry in a nested index and a
// section with its flags, its place in the tree, its description, a table of its tags and,
// where it has them, its usage text and example. A tag that the model reads but does not use
// (InputTag::getNotUsedReason) says so in its row and, with the reason, in its description.
//
// Block numbers locate a block: the root's is empty, the k-th logical sub-block (from 1) of a
// block numbered p is "p.k" ("k" below the root); a block's anchor is "block_" + its number.
// Long descriptions, tag descriptions and value texts pass escapeHtml; names, short
// descriptions, conditions, units, defaults and examples are written as they are, so their
// markup takes effect.
//
// The desktop program writes both pages (its -doc switch and its Help menus), and its help
// window reuses getValuesText, getNotUsedText and escapeHtml.
#pragma once

#include <iosfwd>
#include <string>

namespace KORVparse {

class InputBlock;
class InputTag;

class CreateDocumentation {
public:
  // The root stays the caller's.
  explicit CreateDocumentation(const InputBlock& root) : root_(root) {}
  virtual ~CreateDocumentation() = default;

  // Writes the page of the root; isCommandFile selects the command file's title and
  // introduction, else the geometry file's.
  void write(std::ostream& out, bool isCommandFile) const;

  // The "values" cell of a tag: its restriction text and its allowed values in braces,
  // "-" when it has neither; escaped.
  static std::string getValuesText(const InputTag& tag);
  // For a tag that the model reads but does not use, "read, not used by the model" in italics
  // and its escaped reason; empty for every other tag.
  static std::string getNotUsedText(const InputTag& tag);
  // "<" and ">" before "=" become "&le;" and "&ge;"; "<", ">" and "&" between two blanks
  // become entities; everything else, markup included, is copied.
  static std::string escapeHtml(const std::string& text);
  // The word, or "not " and the word when the flag is not set.
  static std::string getFlagText(const std::string& word, bool set);
  // Links from the root down to the block's logical parent, joined by " &gt; ".
  static std::string getSuperBlocksText(const InputBlock& block, const std::string& number);
  // Links to the block's logical sub-blocks, separated by "<br/>".
  static std::string getInnerBlocksText(const InputBlock& block, const std::string& number);
  static std::string getStyleSheet();

private:
  const InputBlock& root_;
};

// Writes directory / ("doc_" + root name + ".html") for the command file, then the geometry
// file, from freshly built logical trees; the folder must exist. Throws std::runtime_error
// naming the page that cannot be written. Returns the two paths.
struct ReferencePages {
  std::string commandFile;
  std::string geometryFile;
};
ReferencePages writeHtmlDocumentation(const std::string& directory);

}  // namespace KORVparse
