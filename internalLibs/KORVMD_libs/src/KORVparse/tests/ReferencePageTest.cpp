// The reference pages of the vocabularies: escaping, the cells of the block and tag tables, the
// nested index, and both real pages as well-formed XML with one anchor per logical block.
#include "KORVparse/chain/IRGeo1DInputRoot.h"
#include "KORVparse/doc/CreateDocumentation.h"
#include "KORVparse/top/KorvellaInputRoot.h"
#include "TestFolder.h"
#include "ToyVocabulary.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace KORVparse {
namespace {

using Doc = CreateDocumentation;

TEST(ReferencePage, EscapesComparisonsAndLoneSymbolsOnly) {
  // A symbol is replaced when blanks stand on both sides, so "x & y" changes while "R&D", "a<b"
  // and tags such as <b> stay as they are. "< at the start" has no blank before it and stays too,
  // whereas "<=" becomes an entity even when it stands alone.
  const std::pair<const char*, const char*> cases[] = {
      {"0 < x <= 10", "0 &lt; x &le; 10"},
      {"a >= b > c", "a &ge; b &gt; c"},
      {"a<b and R&D", "a<b and R&D"},
      {"x & y", "x &amp; y"},
      {"<b>bold</b> &nbsp;", "<b>bold</b> &nbsp;"},
      {"< at the start", "< at the start"},
      {"<=", "&le;"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Doc::escapeHtml(c.first), c.second) << c.first;
}

TEST(ReferencePage, CellsOfBlocksAndTags) {
  toy::ToyRoot root;
  // The toy tree by position: P is the root's first block and L its second, B lies in P, and C in
  // B. The numbers in the links below follow from these positions.
  const InputBlock& p = *root.getLogicalBlock(0);
  const InputBlock& b = *p.getLogicalBlock(0);
  const InputBlock& l = *root.getLogicalBlock(1);
  // The written return type matters: without it the lambda would deduce a value and try to copy
  // the tag. A missing name throws, so the test fails with that name instead of on a null pointer.
  const auto tagOf = [](const InputBlock& block, const std::string& name) -> const InputTag& {
    for (std::size_t i = 0; i < block.getLogicalNumTags(); ++i)
      if (block.getLogicalTag(i)->getName() == name) return *block.getLogicalTag(i);
    throw std::runtime_error("no tag " + name);
  };
  EXPECT_EQ(Doc::getValuesText(tagOf(l, "type")), "{weir, gate, pump}");
  // A tag without a choice list or range shows a dash, not an empty cell.
  EXPECT_EQ(Doc::getValuesText(tagOf(p, "position")), "-");
  EXPECT_EQ(Doc::getValuesText(tagOf(p, "mode")), "{volume_area, depth}");
  const InputTag& fraction = tagOf(p, "real");
  // The expected text below is built from this same restriction, so an empty one would make that
  // comparison prove nothing.
  ASSERT_FALSE(fraction.getRestrictionText().empty());
  EXPECT_EQ(Doc::getValuesText(fraction), Doc::escapeHtml(fraction.getRestrictionText()));

  EXPECT_EQ(Doc::getFlagText("compulsory", true), "compulsory");
  EXPECT_EQ(Doc::getFlagText("repeatable", false), "not repeatable");
  // The links to the outer blocks come from shortening the number: 1.1.1 lies in block_1.1,
  // block_1 and the root. The root's number is empty, which makes its anchor "block_".
  EXPECT_EQ(Doc::getSuperBlocksText(p, "1"), "<a href=\"#block_\">TOY</a>");
  EXPECT_EQ(Doc::getSuperBlocksText(*b.getLogicalBlock(0), "1.1.1"),
            "<a href=\"#block_\">TOY</a> &gt; <a href=\"#block_1\">P</a> &gt; "
            "<a href=\"#block_1.1\">B</a>");
  // Going inwards the number is extended instead. From the root's empty number the children are 1
  // and 2, with no leading dot; from "1" the child is 1.1.
  EXPECT_EQ(Doc::getInnerBlocksText(root, ""),
            "<a href=\"#block_1\">P</a><br/><a href=\"#block_2\">L</a>");
  EXPECT_EQ(Doc::getInnerBlocksText(p, "1"), "<a href=\"#block_1.1\">B</a>");
}

// Every logical block below the root, with its number, in pre-order.
void numberBlocks(const InputBlock& block, const std::string& number,
                  std::vector<std::string>& numbers) {
  // The block handed in is recorded before its children, so a call with the root starts the list
  // with an empty number.
  numbers.push_back(number);
  // Numbers count from 1 while getLogicalBlock counts from 0, hence k - 1.
  for (std::size_t k = 1; k <= block.getLogicalNumBlocks(); ++k)
    numberBlocks(*block.getLogicalBlock(k - 1),
                 number.empty() ? std::to_string(k) : number + "." + std::to_string(k), numbers);
}

// Gathers the attribute's values in document order, depth first, because a match is stored before
// its own children are visited. The start node itself is not tested.
void collect(const pugi::xml_node& node, const char* element, const char* attribute,
             std::vector<std::string>& values) {
  for (const pugi::xml_node& child : node.children()) {
    // An absent attribute converts to false in pugixml, so an <a> that has just an href adds
    // nothing when names are collected.
    if (std::string(child.name()) == element && child.attribute(attribute))
      values.push_back(child.attribute(attribute).value());
    collect(child, element, attribute, values);
  }
}

TEST(ReferencePage, TheToyPageNestsItsIndexAndSections) {
  toy::ToyRoot root;
  std::ostringstream page;
  Doc(root).write(page, true);
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_string(page.str().c_str());
  // The lookups below need a parsed document, so a malformed page ends the test here with the
  // parser's reason and offset.
  ASSERT_TRUE(parsed) << parsed.description() << " at " << parsed.offset;
  std::vector<std::string> anchors;
  // Document order must equal the pre-order of the blocks, which is why the plain list comparison
  // is enough to check the nesting of the sections.
  collect(document, "a", "name", anchors);
  EXPECT_EQ(anchors, (std::vector<std::string>{"block_", "block_1", "block_1.1", "block_1.1.1",
                                               "block_2"}));
  // The index: C inside B inside P, L beside P.
  const pugi::xml_node list = document.select_node("//div[@class='blockList']").node();
  // Three div steps below the list are the levels 0, 1 and 2, so C's link must sit in a level 2
  // entry. A path without a match gives an empty node, which the next check reports with the whole
  // page.
  const pugi::xml_node c = list.select_node("div/div/div/a[@href='#block_1.1.1']").node();
  EXPECT_TRUE(c) << page.str();
  EXPECT_EQ(std::string(c.parent().attribute("class").value()), "blockListLevel2");
  EXPECT_TRUE(list.select_node("div[@class='blockListLevel0']/a[@href='#block_2']"));
  // The root has no tags: no tag table and no tag descriptions right after its section.
  const std::string text = page.str();
  // The slice runs from the root's anchor to the marker of block 1. The searches are limited to it
  // because the later sections may well hold tag tables.
  const std::size_t rootSection = text.find("<a name=\"block_\">");
  const std::size_t next = text.find("<!-- starting block 1 -->");
  EXPECT_EQ(text.substr(rootSection, next - rootSection).find("<i>Variable</i>"),
            std::string::npos);
  EXPECT_EQ(text.substr(rootSection, next - rootSection).find("Description of Variables"),
            std::string::npos);
}

TEST(ReferencePage, BothPagesAreWellFormedWithOneAnchorPerBlock) {
  const std::string folder = korv::testing::testFolder();
  const ReferencePages pages = writeHtmlDocumentation(folder);
  EXPECT_EQ(pages.commandFile, folder + "/doc_KORVELLA.html");
  EXPECT_EQ(pages.geometryFile, folder + "/doc_KORVCHAIN_GEOMETRY.html");
  const KorvellaInputRoot commandRoot;
  const IRGeo1DInputRoot geometryRoot;
  const std::pair<std::string, const InputBlock*> cases[] = {{pages.commandFile, &commandRoot},
                                                             {pages.geometryFile, &geometryRoot}};
  for (const auto& c : cases) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(c.first.c_str());
    ASSERT_TRUE(parsed) << c.first << ": " << parsed.description() << " at " << parsed.offset;
    std::vector<std::string> numbers;
    // The expected anchors come from walking the same vocabulary that the page describes, so a new
    // block needs no change here. A missing, doubled or misplaced anchor breaks the equality.
    numberBlocks(*c.second, "", numbers);
    std::vector<std::string> expected;
    for (const std::string& number : numbers) expected.push_back("block_" + number);
    std::vector<std::string> anchors;
    collect(document, "a", "name", anchors);
    EXPECT_EQ(anchors, expected) << c.first;
    std::vector<std::string> links;
    // Just the links inside the index are counted, since the sections link to blocks as well.
    collect(document.select_node("//div[@class='blockList']").node(), "a", "href", links);
    EXPECT_EQ(links.size() + 1, numbers.size()) << c.first;  // every block but the root
  }
}

// The logical tag at the path of block names below the root.
const InputTag& tagAt(const InputBlock& root, const std::vector<std::string>& blocks,
                      const std::string& name) {
  // Goes down one level for each name and takes the first block that matches. A wrong path throws
  // with the name that failed, so a renamed block is easy to find from the message.
  const InputBlock* block = &root;
  for (const std::string& blockName : blocks) {
    const InputBlock* next = nullptr;
    for (std::size_t k = 0; k < block->getLogicalNumBlocks() && next == nullptr; ++k)
      if (block->getLogicalBlock(k)->getName() == blockName) next = block->getLogicalBlock(k);
    if (next == nullptr) throw std::runtime_error("no block " + blockName);
    block = next;
  }
  for (std::size_t i = 0; i < block->getLogicalNumTags(); ++i)
    if (block->getLogicalTag(i)->getName() == name) return *block->getLogicalTag(i);
  throw std::runtime_error("no tag " + name);
}

// Tags that the model reads but does not use say so in their row and, with the reason, in their
// description, so that nobody tunes them; a tag the model uses says nothing of the kind.
TEST(ReferencePage, TagsTheModelDoesNotUseSaySo) {
  const KorvellaInputRoot root;
  struct Case {
    std::vector<std::string> blocks;
    const char* tag;
    bool used;
  };
  // The last case is the counterpart: it lies in the same block as an unused tag but is used
  // itself, so the note must not spread to its neighbours.
  const Case cases[] = {
      {{"DOMAIN", "COUPLINGS", "COUPLING_LATERAL"}, "weir_determination_nodes", false},
      {{"DOMAIN", "KORV_EXTERN"}, "fixed_time_step", false},
      {{"DOMAIN", "KORVSUB", "INITIAL"}, "restart_start_time", false},
      {{"DOMAIN", "KORVPLANE_2D", "MORPHOLOGY", "APPARENT_COHESION"},
       "saturation_threshold_deposition", false},
      {{"DOMAIN", "KORVPLANE_2D", "MORPHOLOGY", "SUSPENDED_LOAD", "PARAMETER"},
       "diffusion_factor_dynamic", false},
      {{"DOMAIN", "KORVPLANE_2D", "MORPHOLOGY", "APPARENT_COHESION"}, "deposition_threshold", true},
  };
  std::ostringstream page;
  Doc(root).write(page, true);
  const std::string text = page.str();
  for (const Case& c : cases) {
    const InputTag& tag = tagAt(root, c.blocks, c.tag);
    // Row and description repeat the generator's markup exactly, so a change of that markup has to
    // be made here too.
    const std::string row = "<td><b>" + std::string(c.tag) +
                            "</b><br/><i>read, not used by the model</i></td>";
    const std::string description = "<b>" + std::string(c.tag) +
                                    "</b> - <i>read, not used by the model</i>: " +
                                    Doc::escapeHtml(tag.getNotUsedReason()) + ".";
    // One flag drives three checks. For a used tag the reason is empty and both texts are absent,
    // so each left side is true; for an unused tag each is false.
    EXPECT_EQ(tag.getNotUsedReason().empty(), c.used) << c.tag;
    EXPECT_EQ(text.find(row) == std::string::npos, c.used) << c.tag;
    EXPECT_EQ(text.find(description) == std::string::npos, c.used) << c.tag;
  }
}

// The lines come without their line ends, so a missing last line break makes no difference. A file
// that cannot be opened gives an empty list.
std::vector<std::string> linesOf(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The users' reference in docs/reference is the generator's output; a change of the vocabulary
// without the pages written anew leaves users reading a wrong reference.
TEST(ReferencePage, TheUsersReferenceInDocsIsCurrent) {
  // The fresh pages go to the test folder, so the stored reference is compared and not
  // overwritten.
  const std::string folder = korv::testing::testFolder();
  const ReferencePages pages = writeHtmlDocumentation(folder);
  for (const std::string& page : {pages.commandFile, pages.geometryFile}) {
    const std::string name = std::filesystem::path(page).filename().string();
    const std::string stored = std::string(KORV_SOURCE_DIR) + "/docs/reference/" + name;
    ASSERT_TRUE(std::filesystem::exists(stored)) << stored;
    const std::vector<std::string> expected = linesOf(page);
    const std::vector<std::string> actual = linesOf(stored);
    std::size_t line = 0;
    while (line < expected.size() && line < actual.size() && expected[line] == actual[line])
      ++line;
    EXPECT_TRUE(line == expected.size() && line == actual.size())
        << "docs/reference/" << name << " differs from the vocabulary from line " << line + 1
        << "; write the pages anew: cd docs/reference && KRv4_desktop -doc";
  }
}

TEST(ReferencePage, APageThatCannotBeWrittenIsNamed) {
  const std::string folder = korv::testing::testFolder();
  // A directory that already has the page's name makes opening it for writing fail, whatever
  // rights the user running the test has.
  std::filesystem::create_directory(folder + "/doc_KORVCHAIN_GEOMETRY.html");
  try {
    writeHtmlDocumentation(folder);
    // Without this line the test would pass if no exception came at all.
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()),
              "The reference page '" + folder + "/doc_KORVCHAIN_GEOMETRY.html' cannot be written.");
  }
}

}  // namespace
}  // namespace KORVparse
