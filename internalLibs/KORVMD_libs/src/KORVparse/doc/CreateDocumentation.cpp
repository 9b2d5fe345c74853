/*
 * Turns a block tree into one XHTML reference page. writeHtmlDocumentation builds the two roots in
 * turn and hands each to write, which walks the logical tree once: every block below the root adds
 * an entry to the nested index, and every block, root included, adds a section to a buffer that
 * follows the index. Block numbers formed during the walk tie the page together, since index
 * entries, super block links and inner block links must all arrive at the anchor that writeSection
 * sets. The static helpers return finished fragments of markup and hold no state.
 */
#include "KORVparse/doc/CreateDocumentation.h"

#include "KORVparse/chain/IRGeo1DInputRoot.h"
#include "KORVparse/tags/InputTag.h"
#include "KORVparse/top/KorvellaInputRoot.h"
#include "KORVparse/tree/InputBlock.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace KORVparse {

namespace {

// Keeps a table cell from standing empty: a tag without a unit, for example, shows "-" in the
// units column.
std::string orDash(const std::string& text) { return text.empty() ? "-" : text; }

// The number of the k-th (from 1) logical sub-block of the block numbered `parent`.
std::string childNumber(const std::string& parent, std::size_t k) {
  // Below the root no dot is set: the second sub-block of the root is "2", and the third sub-block
  // of that one is "2.3".
  return parent.empty() ? std::to_string(k) : parent + "." + std::to_string(k);
}

// The number of the logical parent: the last component removed.
std::string parentNumber(const std::string& number) {
  // Undoes childNumber: "2.3.1" gives "2.3", and "2", which has no dot, gives the empty number of
  // the root. The empty number gives itself.
  const std::size_t dot = number.rfind('.');
  return dot == std::string::npos ? std::string() : number.substr(0, dot);
}

// The target must be spelt exactly as the anchor in writeSection, or the link leads nowhere. For
// the root the number is empty and both read "block_".
std::string link(const std::string& number, const std::string& name) {
  return "<a href=\"#block_" + number + "\">" + name + "</a>";
}

// The sample section of the introduction: how a block's section reads.
const char* const sampleSection =
    "  <table>\n"
    "    <tr>\n"
    "      <td colspan=\"2\"  style=\"width: 50%\"><b>BLOCKNAME</b></td>\n"
    "      <td>compulsory</td>\n"
    "      <td>repeatable</td>\n"
    "    </tr>\n"
    "    <tr>\n"
    "      <td>Super Blocks:</td>\n"
    "      <td colspan=\"3\">Possible super blocks are listed here</td>\n"
    "    </tr>\n"
    "    <tr>\n"
    "      <td style=\"width: 20%\">Description:</td>\n"
    "      <td colspan=\"3\">Gives a short description about the use of the block and its "
    "features</td>\n"
    "    </tr>\n"
    "    <tr>\n"
    "       <td>Inner Blocks:</td>\n"
    "       <td colspan=\"3\">Possible sub blocks are listed here</td>\n"
    "    </tr>\n"
    "  </table>\n"
    "  <br/>\n"
    "  <table>\n"
    "    <tr>\n"
    "      <td  style=\"width: 20%\"><i>Variable</i></td>\n"
    "      <td><i>type</i></td>\n"
    "      <td><i>comp.</i></td>\n"
    "      <td><i>condition</i></td>\n"
    "      <td><i>units</i></td>\n"
    "      <td><i>default</i></td>\n"
    "      <td><i>values</i></td>\n"
    "    </tr>\n"
    "    <tr><td><b>Variable_1</b></td><td>string</td><td>Yes</td><td></td><td></td><td></td>"
    "<td></td></tr>\n"
    "    <tr><td><b>Variable_2</b></td><td>integer</td><td>No</td><td></td><td></td><td></td>"
    "<td></td></tr>\n"
    "  </table>\n";

// What the pages and the help window say of a tag that the model does not use.
const std::string notUsedWords = "read, not used by the model";

// Both introductions end with this heading, so in the page body the sections of the blocks follow
// directly under it.
const char* const listOfBlocks = "  <hr/>  <h4>List of Blocks</h4> <br/>";

// The id "div_id" in the first line is the target of the INTRODUCTION link that write puts under
// the title of the command file's page; the two must change together. The text goes into the page
// without escapeHtml, so its markup takes effect and a literal angle bracket would have to be
// written as an entity.
std::string commandFileIntroduction() {
  // The first literal is wrapped in a std::string because two character pointers cannot be joined
  // with +; everything after it is appended to that string.
  return std::string(
             "<div id=\"div_id\"></div><b> INTRODUCTION </b> <br/> \n"
             "<p>The command file defines a simulation in a structured, logical way, independent "
             "of the solvers chosen and of the dimension of the models (1-D or 2-D). This page "
             "lists every block and tag it may hold; follow the blue links to move between a "
             "block, the blocks around it and the list of blocks.</p>\n"
             "<b> Block description </b>\n"
             "<p>Every block is described by a table of its flags, its super blocks, its purpose "
             "and its inner blocks, followed by a table of its tags (variables):</p>\n") +
         sampleSection +
         "<b> Root and super blocks </b>\n"
         "<p>The root block KORVELLA is not written in the file. Its blocks PROJECT and DOMAIN "
         "are the first level of the file. DOMAIN holds the blocks PARALLEL, "
         "PHYSICAL_PROPERTIES, KORVCHAIN_1D and KORVPLANE_2D, COUPLINGS and CONTROLLER. The "
         "region blocks share these topics:</p>\n"
         "<ul><li>GEOMETRY</li><li>TIMESTEP</li><li>HYDRAULICS</li><li>MORPHOLOGY</li>"
         "<li>OUTPUT</li></ul>\n"
         "<b> Syntax </b>\n"
         "<p>A block is its name followed by its contents in curly braces; a tag is one line "
         "<i>name = value</i>. Lists stand in parentheses, with blanks between and around "
         "their elements. Everything after \"//\" on a line, and everything between \"/*\" and "
         "\"*/\", is a comment.</p>\n"
         "<pre>\nDOMAIN {\n   KORVCHAIN_1D {\n      region_name = river\n      GEOMETRY {\n"
         "         cross_section_order = ( CS1 CS2 CS3 )   // upstream first\n      }\n   }\n"
         "}\n</pre>\n"
         "<b> Auxiliary files </b>\n"
         "<p>Series files (hydrographs, rating curves, levels) start with a comment line and "
         "hold two columns: the time in seconds and the value.</p>\n"
         "<pre>\n// hydrograph of the upper boundary [s] [m3/s]\n0      10.0\n3600   25.0\n"
         "7200   10.0\n</pre>\n" +
         listOfBlocks;
}

// Carries no link target, unlike the command file's introduction; write accordingly names the
// introduction on this page without linking to it.
std::string geometryFileIntroduction() {
  return std::string(
             " <b>INTRODUCTION</b> <br/> \n"
             "<p>This page describes the geometry file of the 1-D module. The topography of a "
             "reach is defined by repeated cross sections, each with its position along the "
             "river, its nodes and its friction and sediment ranges. The root block of the file "
             "is not written in the file.</p>\n") +
         listOfBlocks;
}

// One block waiting in the walk of write. The level equals the count of components in the number:
// 0 for the root with its empty number, 2 for "2.3". The block is only pointed to, so the tree
// must outlive the walk.
struct Entry {
  const InputBlock* block;
  std::string number;
  int level;
};

// The section of one block in the body of the page.
void writeSection(std::ostream& body, const Entry& entry) {
  const InputBlock& block = *entry.block;
  const std::string& name = block.getName();
  const std::string& number = entry.number;
  // The anchor stands before the title because the style sheet hides the title classes; the
  // visible name of the block is the one in the first table row.
  body << "  <!-- starting block " << number << " -->\n"
       << "  <a name=\"block_" << number << "\"></a>\n"
       << "  <!-- PAGEBREAKHERE --><div class=\"title" << entry.level << "\">" << name
       << "</div>\n"
       << "  <table>\n"
       << "    <tr>\n"
       << "      <td colspan=\"2\"  style=\"width: 50%\"><b>" << name << "</b></td>\n"
       << "      <td>" << CreateDocumentation::getFlagText("compulsory", block.mandatory())
       << "</td>\n"
       << "      <td>" << CreateDocumentation::getFlagText("repeatable", block.repeatable())
       << "</td>\n"
       << "    </tr>\n";
  // The root has nothing above it, so its table goes without this row.
  if (entry.level > 0)
    body << "    <tr>\n"
         << "      <td>Super Blocks:</td>\n"
         << "      <td colspan=\"3\">" << CreateDocumentation::getSuperBlocksText(block, number)
         << "</td>\n"
         << "    </tr>\n";
  body << "    <tr>\n"
       << "      <td style=\"width: 20%\">Description:</td>\n"
       << "      <td colspan=\"3\">" << block.getShortDescription() << "</td>\n"
       << "    </tr>\n";
  if (block.getLogicalNumBlocks() > 0)
    body << "    <tr>\n"
         << "       <td>Inner Blocks:</td>\n"
         << "       <td colspan=\"3\">" << CreateDocumentation::getInnerBlocksText(block, number)
         << "</td>\n"
         << "    </tr>\n";
  body << "  </table>\n"
       << "  <br/>\n";

  // The same logical tags are walked twice, first for the table rows and further down for the
  // descriptions, so both lists keep the same order.
  const std::size_t tags = block.getLogicalNumTags();
  if (tags > 0) {
    body << "  <table>\n"
         << "    <tr>\n"
         << "      <td  style=\"width: 20%\"><i>Variable</i></td>\n"
         << "      <td><i>type</i></td>\n"
         << "      <td><i>comp.</i></td>\n"
         << "      <td><i>condition</i></td>\n"
         << "      <td><i>units</i></td>\n"
         << "      <td><i>default</i></td>\n"
         << "      <td><i>values</i></td>\n"
         << "    </tr>";
    for (std::size_t i = 0; i < tags; ++i) {
      const InputTag& tag = *block.getLogicalTag(i);
      body << "    <tr>\n"
           << "      <td><b>" << tag.getName() << "</b>"
           << (tag.getNotUsedReason().empty() ? "" : "<br/><i>" + notUsedWords + "</i>")
           << "</td>\n";
      // The cells must keep the order of the header row above: type, comp., condition, units,
      // default, values. A column added or moved here needs the same change in that header and in
      // sampleSection, which shows readers the layout.
      for (const std::string& cell :
           {tag.getTypeName(), std::string(tag.mandatory(nullptr) ? "yes" : "no"),
            orDash(tag.getConditionText()), orDash(tag.getUnit()),
            orDash(tag.getDefaultValue()), CreateDocumentation::getValuesText(tag)})
        body << "      <td>" << cell << "</td>\n";
      body << "    </tr>\n";
    }
    body << "  </table>\n";
  }

  const std::string usage = block.getLongDescription();
  if (!usage.empty())
    body << "<h4>Block Usage</h4>\n"
         << "<div class=\"blockUsage\">\n"
         << CreateDocumentation::escapeHtml(usage) << "\n"
         << "</div>\n";

  // The heading is held back until a tag with something to say turns up, so a block whose tags
  // have neither a description nor a reason for not being used gets no empty heading.
  bool described = false;
  for (std::size_t i = 0; i < tags; ++i) {
    const InputTag& tag = *block.getLogicalTag(i);
    const std::string notUsed = CreateDocumentation::getNotUsedText(tag);
    if (tag.getDescription().empty() && notUsed.empty()) continue;
    if (!described) body << "<h4>Description of Variables</h4>\n";
    described = true;
    // getNotUsedText comes with its own italics and an already escaped reason, so only the
    // description is escaped here. A blank is put between the two only when both are there.
    body << "<div class=\"tagDescription\">\n"
         << "<b>" << tag.getName() << "</b> - " << notUsed
         << (notUsed.empty() || tag.getDescription().empty() ? "" : " ")
         << CreateDocumentation::escapeHtml(tag.getDescription()) << "\n</div>\n";
  }

  const std::string example = block.getExample();
  if (!example.empty()) body << "<h4>Example</h4>\n<pre>" << example << "</pre>\n";
  // The HR rule of the style sheet asks for a page break after each rule, so on paper the next
  // section starts on a new page.
  body << "<hr/>";
}

}  // namespace

void CreateDocumentation::write(std::ostream& out, bool isCommandFile) const {
  out << "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
      << "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\n"
      << "  <head>\n"
      << "    <meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"/>\n"
      << "    <title>KORVELLA Input Reference</title>\n "
      << getStyleSheet() << " </head>\n "
      << " <body> ";
  if (isCommandFile)
    out << " <h1>KORVELLA Reference Manual: Description of Command File Structure and "
           "Parameters</h1>\n"
        << " <hr/> "
        << " Please read the "
        << " <a href=\"#div_id\">INTRODUCTION</a> "
        << " first\n";
  else
    out << " <h1>KORVELLA Reference Manual: Description of 1D Geometry File Structure and "
           "Parameters</h1>\n"
        << " <hr/> "
        << " Please read the INTRODUCTION first\n";
  out << " <br/>\n"
      << " <hr/> "
      << " <h4>Input block structure</h4>\n"
      << "    <div class=\"blockList\">\n";

  // The introduction goes into the buffer first, so that it stands between the index and the
  // root's section.
  std::ostringstream body;
  body << (isCommandFile ? commandFileIntroduction() : geometryFileIntroduction());

  // Depth-first pre-order over the logical tree; children pushed last first.
  int openDivisions = 1;
  // The root enters with level 0 and an empty number. It gets a section but no index entry, and
  // its sub-blocks become the outermost entries of the index.
  std::vector<Entry> stack{{&root_, "", 0}};
  while (!stack.empty()) {
    // A copy, not a reference: pop_back destroys the element, and the push_back calls below may
    // move the stack's storage while the entry is still in use.
    const Entry entry = stack.back();
    stack.pop_back();
    if (entry.level > 0) {
      out << "\n<!-- " << entry.level << " < " << openDivisions << "-->\n";
      // An entry of level n must open inside exactly n divisions, the outer blockList included.
      // After an entry of level 3 four are open; if one of level 2 follows, two are closed and its
      // own is opened, which leaves three. A first sub-block closes none and so nests inside its
      // parent.
      for (; openDivisions > entry.level; --openDivisions) out << "    </div>\n";
      out << "    <div class=\"blockListLevel" << entry.level - 1 << "\">\n";
      ++openDivisions;
      out << "      " << link(entry.number, entry.block->getName()) << "<br/>\n";
    }
    writeSection(body, entry);
    // Here k is the sub-block's number, counted from 1, and k - 1 its index. Counting down with
    // the test k > 0 also keeps the unsigned k - 1 from wrapping when a block has no sub-blocks.
    for (std::size_t k = entry.block->getLogicalNumBlocks(); k > 0; --k)
      stack.push_back({entry.block->getLogicalBlock(k - 1), childNumber(entry.number, k),
                       entry.level + 1});
  }
  // Closes what the last entry left open, down to the outer blockList division, which the next
  // statement closes ahead of the body.
  for (; openDivisions > 1; --openDivisions) out << "    </div>\n";
  out << "    </div>\n"
      << "<hr/>\n"
      << body.str() << "</body>\n"
      << "</html>\n";
}

// A tag without restriction text that allows a and b gives "{a, b}"; with restriction text, a
// comma joins the two parts. Escaping comes last, over the joined text, so a restriction such as
// ">= 0" shows as a single sign.
std::string CreateDocumentation::getValuesText(const InputTag& tag) {
  std::string text = tag.getRestrictionText();
  const std::size_t count = tag.getNumRestrictedValues();
  if (count > 0) {
    if (!text.empty()) text += ", ";
    text += "{";
    for (std::size_t i = 0; i < count; ++i)
      text += (i == 0 ? "" : ", ") + tag.getRestrictedValue(i);
    text += "}";
  }
  return escapeHtml(orDash(text));
}

// The closing full stop is added here, so a reason that ends with one of its own would show two.
std::string CreateDocumentation::getNotUsedText(const InputTag& tag) {
  const std::string& reason = tag.getNotUsedReason();
  return reason.empty() ? "" : "<i>" + notUsedWords + "</i>: " + escapeHtml(reason) + ".";
}

// Works on plain text mixed with markup, telling them apart by the neighbouring characters. "x <=
// 3" becomes "x &le; 3" and "a < b" becomes "a &lt; b", while "a<b" is copied and would be read by
// the browser as the start of a tag. A sign at either end of the text has no blank on one side and
// is copied too, unless it is followed by "=".
std::string CreateDocumentation::escapeHtml(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    const bool betweenBlanks = i > 0 && text[i - 1] == ' ' && next == ' ';
    if ((c == '<' || c == '>') && next == '=') {
      escaped += c == '<' ? "&le;" : "&ge;";
      // Steps over the "=", which the entity already includes.
      ++i;
    } else if (c == '<' && betweenBlanks) {
      escaped += "&lt;";
    } else if (c == '>' && betweenBlanks) {
      escaped += "&gt;";
    } else if (c == '&' && betweenBlanks) {
      escaped += "&amp;";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// A word of its own for either state: a struck-through word reads as set once the page is copied
// as text.
std::string CreateDocumentation::getFlagText(const std::string& word, bool set) {
  return set ? word : "not " + word;
}

std::string CreateDocumentation::getSuperBlocksText(const InputBlock& block,
                                                    const std::string& number) {
  std::vector<std::string> links;
  // Number and ancestor climb in step, so the number passed in must be that of this block in the
  // same logical tree. For "2.3" the loop links "2" and then the root; each link is put in front,
  // which makes the text read from the root down. The root itself gives an empty text.
  std::string ancestorNumber = number;
  for (const InputBlock* ancestor = block.getLogicalParent(); ancestor != nullptr;
       ancestor = ancestor->getLogicalParent()) {
    ancestorNumber = parentNumber(ancestorNumber);
    links.insert(links.begin(), link(ancestorNumber, ancestor->getName()));
  }
  std::string text;
  for (std::size_t i = 0; i < links.size(); ++i) text += (i == 0 ? "" : " &gt; ") + links[i];
  return text;
}

std::string CreateDocumentation::getInnerBlocksText(const InputBlock& block,
                                                    const std::string& number) {
  std::string text;
  // Counts from 1 as write does when it numbers sub-blocks; both use childNumber, so these links
  // meet the anchors of the sections.
  for (std::size_t k = 1; k <= block.getLogicalNumBlocks(); ++k)
    text += (k == 1 ? "" : "<br/>") +
            link(childNumber(number, k), block.getLogicalBlock(k - 1)->getName());
  return text;
}

std::string CreateDocumentation::getStyleSheet() {
  const std::string indent(7, ' ');
  // Ends in an unfinished margin-left declaration, so each use must append the width first. The
  // index divisions are nested, so their margins add up: blockListLevel2 lies 80px inside
  // blockListLevel1, which lies 80px inside blockListLevel0.
  const std::string level0 =
      "border-top: 1px solid black; border-left: 1px solid black; padding-left: 3px; "
      "padding-top: 3px; padding-right: 0px; padding-bottom: 0px; margin-left: ";
  std::string text = "    <style type=\"text/css\">\n";
  const auto rule = [&](const std::string& selector, const std::string& declarations,
                        const char* end) {
    text += indent + selector + " {" + declarations + "}" + end;
  };
  rule("BODY", "font-family: Arial,Verdana,Sans-Serif; width: 800px; font-size: 9pt; ", "\n");
  rule("A:link, A:visited", "color: blue; ", " ");
  rule("TD",
       "padding: 2px; font-size: 9pt; border-left: 1px solid black; border-top: 1px solid black; ",
       "\n");
  rule("TR", "", "\n");
  rule("TABLE",
       "width: 100%; border-spacing: 0px; border-collapse: collapse; border-bottom: 1px solid "
       "black;  border-right: 1px solid black; margin-bottom: 5px; ",
       "\n");
  rule("H4", "font-size: 10pt; font-style:italic; text-decoration: underline; ", "\n");
  rule(".title0",
       "margin-top: 5px; margin-bottom: 15px; font-size: 12pt; font-weight: bold; display: none; ",
       "\n");
  rule(".title1",
       "margin-top: 5px; margin-bottom: 15px; font-size: 10pt; font-weight: bold; display: none; ",
       "\n");
  // The title class carries the level of the block, with the root at 0, while the blockListLevel
  // classes of the index count from the root's sub-blocks. Rules exist for titles down to level 6
  // and list levels down to 5, which both belong to the same deepest block; a deeper tree needs
  // further rules and colours.
  for (const char* title : {".title2", ".title3"})
    rule(title, "margin-top: 5px; margin-bottom: 10px; font-size: 10pt; display: none;", "\n");
  for (const char* title : {".title4", ".title5", ".title6"})
    rule(title, "margin-top: 5px; margin-bottom: 5px; font-size: 10pt; display: none;", "\n");
  rule(".blockList", "border-right: 1px solid black; border-bottom: 1px solid black; padding 0px; ",
       "\n");
  rule(".blockListLevel0", level0 + "0px; background-color: #99ccff; ", "\n");
  const char* const colours[] = {"#ccffff", "#ccffcc", "#ffff99", "#ffcc99", "#ff99cc"};
  for (int level = 1; level <= 5; ++level)
    rule(".blockListLevel" + std::to_string(level),
         level0 + "80px; background-color: " + colours[level - 1] + "; ", "\n");
  rule(".tagDescription", "margin-bottom: 5px; ", "\n");
  rule(".blockUsage", "margin-bottom: 10px; ", "");
  rule("HR",
       "page-break-after: always; height: 1px; margin-top: 20px; margin-bottom: 20px; border: "
       "0px; background-color: black; ",
       "\n");
  return text + "    </style>\n";
}

ReferencePages writeHtmlDocumentation(const std::string& directory) {
  const auto writePage = [&](const InputBlock& root, bool isCommandFile) {
    const std::string path =
        (std::filesystem::path(directory) / ("doc_" + root.getName() + ".html")).string();
    // An existing page is emptied at once, so a failure later on leaves no old page behind.
    std::ofstream out(path, std::ios::trunc);
    CreateDocumentation(root).write(out, isCommandFile);
    // Closing before the test matters: buffered text may reach the disk only now, and a full disk
    // would otherwise go unnoticed. A file that could not be opened is caught by the same test,
    // since the stream stays failed through all the writing.
    out.close();
    if (!out)
      throw std::runtime_error("The reference page '" + path + "' cannot be written.");
    return path;
  };
  ReferencePages pages;
  // The temporary root lives until the call returns, which covers the reference that
  // CreateDocumentation holds. If this page fails, the exception leaves before the geometry page
  // is begun.
  pages.commandFile = writePage(KorvellaInputRoot(), true);
  pages.geometryFile = writePage(IRGeo1DInputRoot(), false);
  return pages;
}

}  // namespace KORVparse
