// The block tree: printing, defaults, repeated validation, deleting and moving, paths, text
// trees, display labels, the KRC root, and the fatal checks of block-class defects.
#include "FailureReport.h"
#include "ParserTestSupport.h"
#include "ToyVocabulary.h"

#include <gtest/gtest.h>

namespace KORVparse {
namespace {

using Korvella::test::anyWrap;
using test::ContinuingAfterErrors;
using test::parseReporting;
using test::parseThrowing;
using test::printed;
using toy::ToyB;
using toy::ToyP;
using toy::ToyRoot;

// Shared input for the round trip, the text tree and the editor operations. The two B blocks
// differ on purpose: the first has a sub-block C, the second gives value before id, so order and
// nesting both show up in a comparison.
const std::string fullText =
    "P {\n"
    "a = 3\n"
    "name = River_2-b\n"
    "flag = yes\n"
    "slope = 2.5\n"
    "position = river.CS12\n"
    "B {\n"
    "id = 1\n"
    "C {\n"
    "depth = 0.5\n"
    "}\n"
    "}\n"
    "B {\n"
    "value = 2\n"
    "id = 2\n"
    "}\n"
    "}\n";

// The input puts B ahead of the tags, while the print puts the tags first. Names are padded to the
// longest one of the block, so "a" gets three extra blanks to line up with "name".
TEST(BlockTree, PrintsTagsPaddedThenSubBlocksIndentedByTabs) {
  ToyRoot root;
  parseThrowing(root, "P {\nB {\n}\na = 1\nname = x\n}\n");
  EXPECT_EQ(printed(root),
            "P {\n"
            "\ta    = 1\n"
            "\tname = x\n"
            "\tB {\n"
            "\t}\n"
            "}\n");
}

// The comparison is between the first and the second print, not with fullText, which has neither
// tabs nor padding. The member checks then show that the printed text still carries the values.
TEST(BlockTree, ParsePrintParseGivesTheSameTree) {
  ToyRoot first;
  parseThrowing(first, fullText);
  const std::string text = printed(first);
  ToyRoot second;
  parseThrowing(second, text);
  EXPECT_EQ(printed(second), text);
  auto* p = static_cast<ToyP*>(second.getBlock(0));
  EXPECT_EQ(p->a, 3);
  // The text says 2.5 and the member holds a thousandth of it, so a print that wrote the member
  // instead of the raw value would shrink the slope on every pass.
  EXPECT_DOUBLE_EQ(p->slope, 0.0025);
  EXPECT_EQ(p->region, "river");
  // The index counts from 0 among the blocks of that name, so 1 is the second B.
  EXPECT_EQ(static_cast<ToyB*>(p->getBlockNamed("B", 1))->id, 2);
  EXPECT_EQ(p->getBlockByPath("B/C")->getTag(0)->getDouble(), 0.5);
}

// A separate suite is needed because GoogleTest does not allow TEST and TEST_F under one suite
// name.
class Defaults : public ContinuingAfterErrors {};

// The same text is read in both modes. The throwing parse leaves P and B with the one tag each
// that the text gives; the reporting parse adds the missing defaults.
TEST_F(Defaults, ComeOnlyInReportingModeAndTakeTheNextIndex) {
  const std::string text = "P {\nname = x\nB {\nid = 1\n}\n}\n";
  ToyRoot throwing;
  parseThrowing(throwing, text);
  EXPECT_EQ(throwing.getBlock(0)->getNumTags(), 1u);
  EXPECT_EQ(throwing.getBlock(0)->getBlock(0)->getNumTags(), 1u);

  ToyRoot reporting;
  EXPECT_EQ(parseReporting(reporting, text).err, "");
  auto* p = reporting.getBlock(0);
  ASSERT_EQ(p->getNumTags(), 2u);
  EXPECT_EQ(p->getTag(1)->getName(), "mode");
  // Defaults are appended behind the tags read from the text: name holds index 0, so mode gets 1.
  EXPECT_EQ(p->getTag(1)->getIndex(), 1u);
  EXPECT_EQ(p->getTag(1)->getRawValue(), "depth");
  auto* b = static_cast<ToyB*>(p->getBlock(0));
  EXPECT_EQ(b->value, 0.5);
  p->deleteTag(p->getTag(1));  // a default tag is deleted like one read from the file
  EXPECT_EQ(p->getNumTagsNamed("mode"), 0u);
  EXPECT_EQ(p->getTag(0)->getIndex(), 0u);
}

// Errors and warnings are counted over the whole tree: one error lies in the first B, the other in
// the C of the second B, and the warning in P itself.
TEST(BlockTree, ValidationRepeatsIdentically) {
  ToyRoot root;
  parseThrowing(root, "P {\na = 500\nB {\n}\nB {\nid = 1\nC {\ndepth = -1\n}\n}\n}\n");
  const int errors = root.validate();
  EXPECT_EQ(errors, 2);  // B without id, and depth = -1 (refused when read, kept in its tag)
  EXPECT_EQ(root.getNumWarnings(), 1);  // a = 500 is outside the reasonable range
  const InputBlock* b = root.getBlock(0)->getBlock(0);
  ASSERT_EQ(b->getErrors().size(), 1u);
  EXPECT_EQ(b->getErrors()[0], "Tag 'id' is mandatory but missing.");
  // A second run has to start its counts and messages afresh. If it added to the old ones, the
  // totals would become 4 errors and 2 warnings and B would list its message twice.
  EXPECT_EQ(root.validate(), errors);
  EXPECT_EQ(root.getNumWarnings(), 1);
  EXPECT_EQ(root.getNumErrors(), 2);
  EXPECT_EQ(b->getErrors().size(), 1u);
}

TEST(BlockTree, DeletingAndMovingKeepIndexesAndMembersRight) {
  ToyRoot root;
  parseThrowing(root,
                "P {\na = 3\nname = x\nflag = yes\nB {\nid = 1\n}\nB {\nid = 2\nC {\n}\n}\n"
                "B {\nid = 3\n}\n}\n");
  auto* p = static_cast<ToyP*>(root.getBlock(0));
  // The higher index goes first. Deleting a first would shift flag from 2 to 1, and getTag(2)
  // would then fail its range check.
  p->deleteTag(p->getTag(2));
  p->deleteTag(p->getTag(0));
  ASSERT_EQ(p->getNumTags(), 1u);
  EXPECT_EQ(p->getTag(0)->getName(), "name");
  EXPECT_EQ(p->getTag(0)->getIndex(), 0u);
  EXPECT_EQ(p->a, 7);  // back to the initial value
  EXPECT_FALSE(p->flag);

  // Joins the ids in block order, so "213" reads as the current order of the blocks. The cast
  // holds because P contains only B blocks here.
  auto ids = [&] {
    std::string list;
    for (std::size_t i = 0; i < p->getNumBlocks(); ++i)
      list += std::to_string(static_cast<ToyB*>(p->getBlock(i))->id);
    return list;
  };
  // The flag true moves up and false moves down. Moving the first block up or the last one down
  // changes nothing, hence still "123".
  p->moveBlock(p->getBlock(0), true);
  p->moveBlock(p->getBlock(2), false);
  EXPECT_EQ(ids(), "123");
  // From 123, moving the first block down gives 213; swapping positions 1 and 2 gives 231;
  // deleting the first block, id 2, leaves 31.
  p->moveBlock(p->getBlock(0), false);
  EXPECT_EQ(ids(), "213");
  p->swapWithNext(1);
  EXPECT_EQ(ids(), "231");
  p->deleteBlock(p->getBlock(0));  // with its sub-block C
  EXPECT_EQ(ids(), "31");

  ToyRoot tags;
  parseThrowing(tags, "P {\na = 1\nname = x\nflag = no\n}\n");
  InputBlock* q = tags.getBlock(0);
  // The order a, name, flag becomes a, flag, name; the second call asks the first tag to move up
  // and has no effect.
  q->moveTag(q->getTag(2), true);
  q->moveTag(q->getTag(0), true);
  EXPECT_EQ(printed(tags), "P {\n\ta    = 1\n\tflag = no\n\tname = x\n}\n");
  for (std::size_t i = 0; i < q->getNumTags(); ++i) EXPECT_EQ(q->getTag(i)->getIndex(), i);
  q->clear();
  EXPECT_EQ(q->getNumTags(), 0u);
}

TEST(BlockTree, PathsWalkNamesAndParents) {
  ToyRoot root;
  parseThrowing(root, "P {\nB {\nid = 1\nC {\n}\n}\nB {\nid = 2\n}\n}\n");
  InputBlock* p = root.getBlock(0);
  InputBlock* c = p->getBlock(0)->getBlock(0);
  // An empty path names the block it is asked of.
  EXPECT_EQ(root.getBlockByPath(""), &root);
  EXPECT_EQ(root.getBlockByPath("P/B/C"), c);
  EXPECT_EQ(c->getBlockByPath(".."), p->getBlock(0));
  // The two steps up lead from C through its B to P, and the search for B then starts at P's first
  // sub-block, which happens to be C's own parent.
  EXPECT_EQ(c->getBlockByPath("../../B"), p->getBlock(0));  // the first match
  // A name that the block defines but does not contain gives null, as does a step above the root.
  // A name that it does not define at all, like X below, is a fatal failure.
  EXPECT_EQ(p->getBlock(1)->getBlockByPath("C"), nullptr);  // an absent optional block
  EXPECT_EQ(root.getBlockByPath(".."), nullptr);
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { p->getBlockByPath("X"); },
      anyWrap("Block named 'X' within path X does not exist within block 'P'")));
}

// The look-up by a tag's value that the controllers use in blocks whose definitions may be
// missing: unknown keywords and tag names find nothing.
TEST(BlockTree, BlocksAreFoundByTheValueOfATag) {
  ToyRoot root;
  parseThrowing(root, "P {\nB {\nid = 1\n}\nB {\nid = 2\n}\nB {\nid = 1\n}\n}\n");
  const InputBlock& p = *root.getBlock(0);
  // The value is compared as text, "1", and the matches come back in block order: positions 0 and
  // 2, with id = 2 between them left out.
  EXPECT_EQ(p.findBlocksWithTag("B", "id", "1"),
            (std::vector<InputBlock*>{p.getBlock(0), p.getBlock(2)}));
  EXPECT_EQ(p.findBlocksWithTag("B", "id", "3"), std::vector<InputBlock*>{});
  // This tolerance is special to the look-up: getNumTagsNamed and getBlockByPath end in a failure
  // for a name the block does not define.
  EXPECT_EQ(p.findBlocksWithTag("B", "name", "1"), std::vector<InputBlock*>{});
  EXPECT_EQ(p.findBlocksWithTag("STRINGDEF", "name", "1"), std::vector<InputBlock*>{});
}

// A logical clone has the definitions of the root but none of its blocks, so it is an empty target
// that still knows what may be put in it: 0 blocks, 2 defined kinds.
TEST(BlockTree, TextTreeRebuildsATreeInALogicalClone) {
  ToyRoot root;
  parseThrowing(root, fullText);
  const InputBlockTextTree tree(root);
  std::unique_ptr<InputBlock> clone = root.logicalClone();
  EXPECT_EQ(clone->getNumBlocks(), 0u);
  EXPECT_EQ(clone->getLogicalNumBlocks(), 2u);
  tree.copyTreeInto(clone.get());
  EXPECT_EQ(printed(*clone), printed(root));
  // The region comes from the text of position, so this shows that the copy fills the members and
  // not just the printed tags.
  EXPECT_EQ(static_cast<ToyP*>(clone->getBlock(0))->region, "river");

  // A tag the target does not define is skipped.
  ToyRoot other;
  parseThrowing(other, "P {\nB {\n}\n}\n");
  // The tree is taken from a C, whose only tag is depth, and copied into a B, which does not
  // define depth; the B therefore stays without tags.
  const InputBlockTextTree tagsOnly(*root.getBlockByPath("P/B/C"));
  tagsOnly.copyTreeInto(other.getBlock(0)->getBlock(0));
  EXPECT_EQ(other.getBlock(0)->getBlock(0)->getNumTags(), 0u);
  // The target must be empty. Here root still holds its P, so the copy is refused instead of
  // mixing two trees.
  EXPECT_TRUE(korv::testing::failsWith([&] { tree.copyTreeInto(&root); },
                                       anyWrap("block->getNumBlocks\\(\\) == 0")));
}

// The brackets appear only when there is a value to show: the second B has no id and is labelled
// by its name alone, as is P.
TEST(BlockTree, DisplayNameShowsTheKeyTagValues) {
  ToyRoot root;
  parseThrowing(root, "P {\nB {\nid = 3\n}\nB {\n}\n}\n");
  EXPECT_EQ(root.getBlock(0)->getBlock(0)->getDisplayName(), "B (3)");
  EXPECT_EQ(root.getBlock(0)->getBlock(1)->getDisplayName(), "B");
  EXPECT_EQ(root.getBlock(0)->getDisplayName(), "P");
}

// The labels an editor's tree shows: the block name and the values of its key tags, in the
// order the block registers them; absent or empty key tags add nothing.
TEST(BlockTree, LabelsListTheKeyTagValuesInRegistrationOrder) {
  struct Case {
    const char* tags;
    const char* label;
    const char* emptyKeyTag;  // created without a value afterwards; the label stays
  };
  // The first row gives type before name, yet the label starts with main, so the order of the text
  // plays no part. In the last row string is not a key tag and leaves the label bare.
  const Case cases[] = {
      {"type = hydrograph\nname = main\n", "BOUNDARY (main,hydrograph)", nullptr},
      {"name = main\n", "BOUNDARY (main)", "type"},
      {"string = upstream\n", "BOUNDARY", "name"},
  };
  for (const Case& c : cases) {
    KorvellaInputRoot root;
    parseThrowing(root, std::string("DOMAIN {\nKORVCHAIN_1D {\nHYDRAULICS {\nBOUNDARY {\n") +
                            c.tags + "}\n}\n}\n}\n");
    InputBlock* boundary = root.getBlockByPath("DOMAIN/KORVCHAIN_1D/HYDRAULICS/BOUNDARY");
    EXPECT_EQ(boundary->getDisplayName(), c.label) << c.tags;
    // The first row already has both key tags, so there is none left to create empty.
    if (c.emptyKeyTag == nullptr) continue;
    // A created tag has no value yet. It must not leave a stray comma or empty brackets, so
    // "BOUNDARY (main)" stays as it is.
    boundary->createTag(c.emptyKeyTag);
    EXPECT_EQ(boundary->getDisplayName(), c.label) << c.emptyKeyTag;
  }
}

// What the editors do to a tree: a tag moved and then deleted leaves every index equal to its
// position; emptying a block twice; the editor index stays the block's own.
TEST(BlockTree, EditorOperationsKeepTheTreeConsistent) {
  ToyRoot root;
  parseThrowing(root, fullText);
  InputBlock* p = root.getBlock(0);
  // Set before any edit so that the check after clearing shows that neither the tag operations nor
  // clear touch the block's own index.
  p->setIndex(4);
  p->moveTag(p->getTag(1), true);  // name before a
  p->deleteTag(p->getTag(0));      // the moved tag goes
  const std::vector<std::string> names = {"a", "flag", "slope", "position"};
  ASSERT_EQ(p->getNumTags(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(p->getTag(i)->getName(), names[i]);
    EXPECT_EQ(p->getTag(i)->getIndex(), i);
  }
  p->moveTag(p->getTag(3), false);  // the last one stays
  p->moveTag(p->getTag(0), true);   // the first one stays
  EXPECT_EQ(p->getTag(0)->getName(), "a");
  EXPECT_EQ(p->getTag(3)->getName(), "position");

  // The second pass runs on a block that is already empty and has to be harmless. Afterwards the
  // block itself is still in the tree and prints as an empty pair of braces.
  for (int pass = 0; pass < 2; ++pass) {
    p->clear();
    EXPECT_EQ(p->getNumBlocks(), 0u);
    EXPECT_EQ(p->getNumTags(), 0u);
  }
  EXPECT_EQ(p->getName(), "P");
  EXPECT_EQ(p->getIndex(), 4);
  EXPECT_EQ(printed(root), "P {\n}\n");

  ToyRoot other;
  parseThrowing(other, "P {\na = 1\n}\n");
  // The tag belongs to another tree, so its position in this block is not found and the search
  // result stays -1. The pattern leaves the printed address open because it differs from run to
  // run.
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { p->moveTag(other.getBlock(0)->getTag(0), true); },
      anyWrap("pos != -1 failed for moving tag 0x[0-9a-f]+ \\(a\\) up: 1")));
}

TEST(KrcRoot, KeepsLinksToProjectAndDomain) {
  KorvellaInputRoot root;
  EXPECT_EQ(root.getName(), "KORVELLA");
  parseThrowing(root, "PROJECT {\n}\nDOMAIN {\n}\n");
  EXPECT_EQ(root.proj_ptr, root.getBlock(0));
  EXPECT_EQ(root.dom_ptr, root.getBlock(1));
  // Deleting PROJECT has to reset its link, which would otherwise point to a destroyed block. The
  // link to DOMAIN stays valid although that block moves from index 1 to 0.
  root.deleteBlock(root.proj_ptr);
  EXPECT_EQ(root.proj_ptr, nullptr);
  EXPECT_EQ(root.dom_ptr, root.getBlock(0));
  // The clone still defines PROJECT although the root's own PROJECT has just been deleted, because
  // definitions are kept apart from the blocks read.
  std::unique_ptr<InputBlock> clone = root.logicalClone();
  EXPECT_EQ(clone->getNumBlocks(), 0u);
  EXPECT_EQ(clone->getLogicalBlock(0)->getName(), "PROJECT");
  EXPECT_EQ(clone->getLogicalBlock(1)->getName(), "DOMAIN");
  try {
    // This parses into the root that already holds a DOMAIN. The exception is caught by hand
    // because its code is checked too, and the block count afterwards shows that the refused block
    // was not kept.
    parseThrowing(root, "DOMAIN {\n}\n");
    ADD_FAILURE() << "a second DOMAIN";
  } catch (const InputParseError& error) {
    EXPECT_EQ(error.code, 3);
  }
  EXPECT_EQ(root.getNumBlocks(), 1u);
}

// A root whose addBlock forgets the parent class's.
class ForgetfulRoot : public ToyRoot {
public:
  // The parameter owns the block, so returning without passing it on destroys the block and the
  // tree never receives it.
  void addBlock(std::unique_ptr<InputBlock>) override {}
};

// The least a block class has to override to be created. It leaves logicalClone to the base class,
// whose version ends in the failure checked below.
class TaglessBlock : public InputBlock {
public:
  TaglessBlock() : InputBlock("T", nullptr, false, false) {}
  std::string getShortDescription() const override { return ""; }
  std::unique_ptr<InputBlock> createActual(InputBlock*) override { return nullptr; }
  void defineTags() override {}
};

// Each call breaks one rule and must fail with its own message. The checks share one small tree, P
// with a single B, and rely on the failed calls leaving it unchanged.
TEST(BlockTreeDefects, EndInAFatalAssertion) {
  ToyRoot root;
  parseThrowing(root, "P {\nB {\nid = 1\n}\n}\n");
  InputBlock* p = root.getBlock(0);
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { p->getBlockNamed("B", 1); },
      anyWrap("InputBlock: Block 'B' with index '1' does not exists as only 1 blocks of "
              "this type are available.")));
  // The name must be defined for the block: a defined but absent tag such as mode counts as 0,
  // while zz is a mistake in the calling code.
  EXPECT_TRUE(
      korv::testing::failsWith([&] { p->getNumTagsNamed("zz"); },
                               anyWrap("Tag named zz does not exists in the logical tag list")));
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { p->getTag(5); }, anyWrap("index < this->available_tags_.size\\(\\), in file:")));
  // P was read from text and so was itself created from a definition; only a definition, which has
  // no master, may create actual blocks.
  EXPECT_TRUE(
      korv::testing::failsWith([&] { p->createActual(&root); }, "logicalMaster_ == nullptr"));
  // Definitions belong to the master and are closed once the tree has blocks, so adding a tag or a
  // block definition to the actual P is refused.
  EXPECT_TRUE(korv::testing::failsWith(
      [&] {
        p->addLogicalTag(
            std::make_unique<InputTagBoolean>("x", "", "", "", p, false, false, nullptr));
      },
      anyWrap("LOGICAL stuff might not be changed after the tree is beeing populated")));
  EXPECT_TRUE(korv::testing::failsWith([&] { p->addLogicalBlock(std::make_unique<ToyB>(p)); },
                                       anyWrap("LOGICAL stuff must be applied to the master")));
  // With a single block, index 0 has no successor: 0 is not less than 1 - 1.
  EXPECT_TRUE(korv::testing::failsWith([&] { p->swapWithNext(0); },
                                       anyWrap("ii < available_blocks_.size\\(\\) - 1")));
  EXPECT_TRUE(korv::testing::failsWith([&] { TaglessBlock().logicalClone(); },
                                       anyWrap("logicalClone is not implemented for this block")));
  // The constructor itself makes this check, so a contradictory definition fails as soon as the
  // tag is built, before it reaches a block.
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { (InputTagBoolean("on", "", "yes", "", p, true, false, nullptr)); },
      anyWrap("A mandatory input tag can NOT have a default value because everything "
              "else would be absolutely not logical. So here, tag named 'on' has a "
              "default value of 'yes'")));
  // The parser notices that the block it handed over never arrived and names the class's block,
  // TOY, in the message.
  ForgetfulRoot forgetful;
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { parseThrowing(forgetful, "P {\n}\n"); },
      anyWrap("You need to call InputBlock::addBlock in your addBlock routine in block TOY")));
}

}  // namespace
}  // namespace KORVparse
