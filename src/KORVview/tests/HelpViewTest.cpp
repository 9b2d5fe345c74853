// The help window of a block or a tag: its pages, its place beside the pointer, its pale ground
// and a close button that only reports.
#include "InputHelpView.h"

#include "KORVparse/top/KorvellaInputRoot.h"
#include "KORVparse/tree/InputBlock.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace Korvella {
namespace {

using KORVparse::InputBlock;

// A block with nothing to say but its name.
class SilentBlock : public InputBlock {
public:
  // With no description and no tags, this block leaves the page nothing but its heading.
  SilentBlock() : InputBlock("SILENT", nullptr, false, false) {}
  std::string getShortDescription() const override { return ""; }
  std::unique_ptr<InputBlock> createActual(InputBlock*) override { return nullptr; }
  void defineTags() override {}
};

// Searches the block's tags in order and returns a reference to the first one with that name. An
// unknown name throws, so a renamed tag ends the test with its name in the message instead of a
// null pointer being followed. The tests keep the root alive for as long as they use the
// reference.
const KORVparse::InputTag& logicalTag(const InputBlock& block, const std::string& name) {
  for (std::size_t i = 0; i < block.getLogicalNumTags(); ++i)
    if (block.getLogicalTag(i)->getName() == name) return *block.getLogicalTag(i);
  throw std::runtime_error("no tag " + name);
}

TEST(HelpView, BlockPagesShowOnlyTheTextsTheBlockHas) {
  // Equality on the whole page, so even an empty description paragraph after the heading would
  // fail here.
  EXPECT_EQ(InputHelpView::blockPage(SilentBlock()), "<h4>Documentation of Block 'SILENT'</h4>");
  const KORVparse::KorvellaInputRoot root;
  const InputBlock& project = *root.getLogicalBlock(0);
  const std::string page = InputHelpView::blockPage(project);
  // rfind with start position 0 can only match at the very beginning, so a result of 0 means the
  // page starts with this text; whatever follows it is left open.
  EXPECT_EQ(page.rfind("<h4>Documentation of Block 'PROJECT'</h4><p><b>Description:</b> " +
                           project.getShortDescription() + "</p>\n",
                       0),
            0u)
      << page;
}

TEST(HelpView, TagPagesShowDashesForWhatTheTagLacks) {
  const KORVparse::KorvellaInputRoot root;
  const KORVparse::InputTag& title = logicalTag(*root.getLogicalBlock(0), "title");
  // The rows below expect a dash for condition and units, which holds only while this tag has
  // neither.
  ASSERT_TRUE(title.getConditionText().empty() && title.getUnit().empty());
  const std::string page = InputHelpView::tagPage(title);
  const std::string rows =
      "<h4>Documentation of Tag 'title'</h4><table>\n"
      "  <tr>\n    <td><i>Type</i></td><td>" +
      title.getTypeName() +
      "</td>\n  </tr>\n"
      "  <tr>\n    <td><i>Compulsory</i></td><td>" +
      (title.mandatory(nullptr) ? "yes" : "no") +
      "</td>\n  </tr>\n"
      "  <tr>\n    <td><i>Condition</i></td><td>-</td>\n  </tr>\n"
      "  <tr>\n    <td><i>Units</i></td><td>-</td>\n  </tr>\n";
  EXPECT_EQ(page.substr(0, rows.size()), rows);
  EXPECT_NE(page.find("<td><i>Values</i></td><td>"), std::string::npos);
  // The 15 is the markup around the description: 11 characters of "</table><p>" and 4 of "</p>".
  // The page must therefore end with exactly this paragraph, with no note about an unused tag in
  // between.
  EXPECT_EQ(page.substr(page.size() - title.getDescription().size() - 15),
            "</table><p>" + title.getDescription() + "</p>");
}

// A tag that the model reads but does not use says so, with the reason, before its description.
TEST(HelpView, ATagTheModelDoesNotUseSaysSo) {
  const KORVparse::KorvellaInputRoot root;
  const InputBlock* external = nullptr;
  const InputBlock& domain = *root.getLogicalBlock(1);
  // The block is found by name, not by a fixed index, so its place among the domain's blocks does
  // not matter; if it is absent the pointer stays null and the assertion below stops the test.
  for (std::size_t k = 0; k < domain.getLogicalNumBlocks(); ++k)
    if (domain.getLogicalBlock(k)->getName() == "KORV_EXTERN") external = domain.getLogicalBlock(k);
  ASSERT_NE(external, nullptr);
  const KORVparse::InputTag& fixed = logicalTag(*external, "fixed_time_step");
  const std::string page = InputHelpView::tagPage(fixed);
  // One unbroken fragment from the table's end to the description's end, which fixes the order of
  // the two paragraphs and allows nothing between them.
  EXPECT_NE(page.find("</table><p><i>read, not used by the model</i>: " + fixed.getNotUsedReason() +
                      ".</p><p>" + fixed.getDescription() + "</p>"),
            std::string::npos)
      << page;
  // The counterpart: a tag of the same block without the note.
  EXPECT_EQ(InputHelpView::tagPage(logicalTag(*external, "region_name")).find("not used"),
            std::string::npos);
}

TEST(HelpView, OpensBesideThePointerInTheUpperThird) {
  struct Case {
    QPoint mouse;
    QPoint expected;
  };
  // To the left, x is the pointer's less 585, so 700 gives 115 and 585 just fits at 0; 584 would
  // give -1, so x becomes 584 + 15 = 599. The y follows the pointer down to a third of the screen
  // height, 768 / 3 = 256.
  const Case cases[] = {
      {{700, 100}, {115, 100}},  // left of the pointer
      {{585, 10}, {0, 10}},
      {{584, 10}, {599, 10}},    // too near the left edge: right of the pointer
      {{100, 700}, {115, 256}},  // the lower two thirds of a 768-pixel screen
  };
  for (const Case& c : cases)
    EXPECT_EQ(InputHelpView::placement(c.mouse, 768), c.expected) << c.mouse.x() << ","
                                                                   << c.mouse.y();
}

TEST(HelpView, ACloseButtonPressOnlyReportsAndTheGroundIsPaleYellow) {
  const KORVparse::KorvellaInputRoot root;
  InputHelpView view(&logicalTag(*root.getLogicalBlock(0), "title"));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QSignalSpy closed(&view, &InputHelpView::windowClosed);
  // close() returns false because the view refuses the close event; it stays visible and emits the
  // signal once per attempt, leaving the hiding to whoever listens.
  EXPECT_FALSE(view.close());
  EXPECT_TRUE(view.isVisible());
  EXPECT_EQ(closed.count(), 1);
  EXPECT_FALSE(view.close());
  EXPECT_EQ(closed.count(), 2);

  const QImage picture = view.grab().toImage();
  EXPECT_EQ(picture.pixelColor(2, 2), QColor(255, 255, 180));
  EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() - 3), QColor(255, 255, 180));
}

}  // namespace
}  // namespace Korvella
