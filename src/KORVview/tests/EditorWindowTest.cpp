// The command-file editor window on the river model and its geometry: loading, the tree and
// its index invariant, editing by clicks and keys, the colours of problems, saving and its
// failures, files with syntax errors and the raw text editor.
#include "DesktopTestSupport.h"
#include "GuiTestSupport.h"

#include "GuiCommon.h"
#include "InputBlockView.h"
#include "InputMain.h"
#include "InputTagView.h"
#include "InputTagViewKinds.h"
#include "QComboBoxNoWheelEvent.h"
#include "SimpleTextEditor.h"

#include "KORVparse/chain/IRGeo1DInputRoot.h"
#include "KORVparse/grammar/InputParseError.h"
#include "KORVparse/grammar/InputParser.h"
#include "KORVparse/tags/InputTag.h"
#include "KORVparse/top/KorvellaInputRoot.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Korvella {
namespace {

using KORVparse::InputBlock;
using test::answer;
using test::answerEach;
using test::holdsColour;

// Appends each block before its children, in the order of the children. The vector is not cleared,
// so the caller passes an empty one.
void preOrder(InputBlock* block, std::vector<InputBlock*>& blocks) {
  blocks.push_back(block);
  for (std::size_t i = 0; i < block->getNumBlocks(); ++i) preOrder(block->getBlock(i), blocks);
}

// Position i: the block of index i, the item of type i with the block's label, under the item
// of the block's parent; every block of the tree once.
void expectTreeInvariant(const InputMain& window, InputBlock& root, const std::string& step) {
  const auto& blocks = window.blocks();
  const auto& items = window.treeItems();
  // The loop below indexes both lists with one counter. A failed ASSERT leaves this helper only;
  // the calling test goes on.
  ASSERT_EQ(blocks.size(), items.size()) << step;
  // This walk from the root does not depend on the lists of the window. It is compared by number
  // and not by order, because a block added later stands at the end of the window's list and not
  // at its pre-order place.
  std::vector<InputBlock*> all;
  preOrder(&root, all);
  ASSERT_EQ(blocks.size(), all.size()) << step;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    // The index leads from a block to its item, and the item's type leads back to the block. Both
    // must be the position in the lists, or a click would show the wrong block.
    EXPECT_EQ(blocks[i]->getIndex(), static_cast<int>(i)) << step;
    EXPECT_EQ(items[i]->type(), static_cast<int>(i)) << step;
    EXPECT_EQ(items[i]->text(0).toStdString(), blocks[i]->getDisplayName()) << step;
    const InputBlock* parent = blocks[i]->getActualParent();
    // The root has no parent, so its item must be a top-level one; any other item hangs under the
    // one found through its parent's index.
    EXPECT_EQ(items[i]->parent(),
              parent == nullptr ? nullptr : items[static_cast<std::size_t>(parent->getIndex())])
        << step << " " << blocks[i]->getName();
  }
}

class EditorWindow : public ::testing::Test, public test::DesktopFolder {
protected:
  // Each test gets fresh files, so one that saves or damages the model does not affect the next.
  void SetUp() override { modelPath = writeRiverModel(); }
  std::string modelPath;
};

// The item of the block named `name` (the first one in the tree's order).
QTreeWidgetItem* itemOf(const InputMain& window, const std::string& name, int occurrence = 0) {
  // The count goes down at blocks of the right name only, since && skips the decrement for the
  // others. With occurrence 1, the first BOUNDARY lowers it to 0 and the second is returned.
  for (std::size_t i = 0; i < window.blocks().size(); ++i)
    if (window.blocks()[i]->getName() == name && occurrence-- == 0) return window.treeItems()[i];
  // Throwing ends the test with a failure that names the block, so callers need no check for null.
  throw std::runtime_error("no block " + name);
}

void click(InputMain& window, QTreeWidgetItem* item) {
  // The item is scrolled into view first, since a click outside the viewport would not reach it.
  // Its ancestors must be expanded as well: an item under a collapsed one has no rectangle to
  // click.
  window.tree()->scrollToItem(item);
  // The click goes to the viewport because that is the widget receiving the mouse in a Qt scroll
  // area, and visualItemRect is given in its coordinates.
  QTest::mouseClick(window.tree()->viewport(), Qt::LeftButton, {},
                    window.tree()->visualItemRect(item).center());
}

InputTagView* tagViewOf(const InputMain& window, const std::string& tag) {
  // Looks through the views of the block shown and no others, so the block must be clicked before
  // its tags are asked for.
  for (InputTagView* view : window.currentView()->tagViews())
    if (view->tag()->getName() == tag) return view;
  throw std::runtime_error("no tag view " + tag);
}

// Chooses an entry of a selector by typing its first letters, then presses the button.
void addFromSelector(QComboBox* selector, const QString& name, QPushButton* button) {
  selector->setFocus();
  QTest::keyClicks(selector, name);
  // Makes sure that typing picked the wanted entry before the button adds it. On failure only this
  // helper returns, without pressing the button.
  ASSERT_EQ(selector->currentText(), name);
  QTest::mouseClick(button, Qt::LeftButton);
}

void typeValue(QLineEdit* line, const QString& text) {
  line->setFocus();
  // Selecting all makes the first typed character replace the old text instead of adding to it;
  // Return then finishes the edit.
  QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(line, text);
  QTest::keyClick(line, Qt::Key_Return);
}

std::string tagNames(const InputBlock& block) {
  std::string names;
  // A blank follows the last name too, which is why the expected strings end with one.
  for (std::size_t i = 0; i < block.getNumTags(); ++i) names += block.getTag(i)->getName() + " ";
  return names;
}

TEST_F(EditorWindow, LoadsCommandAndGeometryFilesAsTreesInPreOrder) {
  KORVparse::KorvellaInputRoot root;
  InputMain window("KORVELLA Command File Editor", &root);
  window.loadFile(modelPath);
  std::vector<InputBlock*> expected;
  preOrder(&root, expected);
  EXPECT_EQ(window.blocks(), expected);
  // The root, PROJECT, DOMAIN, PARALLEL, KORVCHAIN_1D, GEOMETRY, HYDRAULICS with its six blocks at
  // two levels, TIMESTEP and OUTPUT make 15.
  EXPECT_EQ(window.blocks().size(), 15u);
  expectTreeInvariant(window, root, "command file");
  EXPECT_EQ(root.validate(), 0);
  // "[*]" is Qt's placeholder for the modified mark; windowTitle returns it as it was set, also
  // while nothing is changed.
  EXPECT_EQ(window.windowTitle().toStdString(),
            modelPath + "[*] - KORVELLA Command File Editor");
  EXPECT_TRUE(window.saveAction()->isEnabled());

  KORVparse::IRGeo1DInputRoot geometry;
  InputMain geometryWindow("Grid", &geometry);
  geometryWindow.loadFile(folder + "/river.krg");
  // The root and ten cross sections. Position 0 is the root, so position 3 is CS3, whose distance
  // is 0.1 * 2 = 0.2.
  EXPECT_EQ(geometryWindow.blocks().size(), 11u);
  EXPECT_EQ(geometryWindow.treeItems()[3]->text(0).toStdString(), "CROSS_SECTION (CS3,0.2)");
  expectTreeInvariant(geometryWindow, geometry, "geometry file");
}

// Save writes the four header lines and the printed tree; the saved file converts to the JSON
// of the original.
TEST_F(EditorWindow, SavesTheHeaderAndThePrintedTree) {
  KORVparse::KorvellaInputRoot root;
  InputMain window("Editor", &root);
  window.loadFile(modelPath);
  // Shows the PROJECT block, without which there would be no view of its title to type into.
  click(window, itemOf(window, "PROJECT"));
  // The cast is unchecked, so it relies on the title being shown by the standard tag view with a
  // line edit.
  typeValue(static_cast<InputTagViewStd*>(tagViewOf(window, "title"))->lineEdit(), "saved");
  EXPECT_TRUE(window.isModified());
  window.saveAction()->trigger();
  EXPECT_FALSE(window.isModified());
  std::ostringstream tree;
  root.print(tree, 0);
  // The rule has 51 dashes right after the slashes, unlike the log files, which have a blank and
  // 50.
  const std::string rule = "//" + std::string(51, '-') + "\n";
  EXPECT_EQ(read("model.krc"),
            rule + "// KORVELLA file\n// generated by KORVview\n" + rule + tree.str());

  write("original.krc", std::string(test::riverModel));
  std::string saved = test::riverModel;
  // 15 is the length of "title = desktop", so exactly that text is replaced and the rest of the
  // model stays as it was.
  saved.replace(saved.find("title = desktop"), 15, "title = saved");
  write("expected.krc", saved);
  ASSERT_EQ(run("KRv4_converter", {"model.krc", "-o", "model.json"}).exitCode, 0);
  ASSERT_EQ(run("KRv4_converter", {"expected.krc", "-o", "expected.json"}).exitCode, 0);
  // Comparing the converted files leaves out header comments and layout, in which the saved file
  // differs from the hand-made one, and compares the content.
  EXPECT_EQ(read("model.json"), read("expected.json"));
}

TEST_F(EditorWindow, EditingByClicksAndKeysKeepsTheTreeIndexInvariant) {
  KORVparse::KorvellaInputRoot root;
  InputMain window("Editor", &root);
  window.loadFile(modelPath);
  // Needed for the clicks below: the blocks lie several levels deep, and items under collapsed
  // parents cannot be hit.
  QTest::keyClick(window.tree(), Qt::Key_A, Qt::ControlModifier);  // expands everything

  click(window, itemOf(window, "TIMESTEP"));
  // The pointer is kept through the edits that follow, to check the tags in the block itself and
  // not just in the views.
  InputBlock* timestep = window.currentView()->block();
  ASSERT_EQ(timestep->getName(), "TIMESTEP");
  addFromSelector(window.currentView()->newTagSelector(), "maximum_time_step",
                  window.currentView()->findChild<QPushButton*>("addTag"));
  typeValue(static_cast<InputTagViewStd*>(tagViewOf(window, "maximum_time_step"))->lineEdit(),
            "50");
  EXPECT_EQ(timestep->getTagNamed("maximum_time_step", 0)->getRawValue(), "50");
  expectTreeInvariant(window, root, "tag added");
  EXPECT_TRUE(window.isModified());

  // CFL stands first, so one step down puts it between total_run_time and the new
  // maximum_time_step. The order of the views is checked as well, as it has to follow the block.
  tagViewOf(window, "CFL")->findChild<QPushButton*>("moveDown")->click();
  EXPECT_EQ(tagNames(*timestep), "total_run_time CFL maximum_time_step ");
  EXPECT_EQ(window.currentView()->tagViews()[1]->tag()->getName(), "CFL");
  // The answer is prepared before the click that raises the question; "seen" then shows that the
  // question did come up.
  auto deleted = answer(QMessageBox::Ok);
  tagViewOf(window, "CFL")->findChild<QPushButton*>("delete")->click();
  EXPECT_TRUE(deleted->seen);
  EXPECT_EQ(deleted->text.toStdString(), "Do you really want to delete the tag 'CFL'?");
  EXPECT_EQ(tagNames(*timestep), "total_run_time maximum_time_step ");
  // The remaining tags must close the gap: maximum_time_step moves from index 2 to 1 when CFL
  // goes.
  for (std::size_t i = 0; i < timestep->getNumTags(); ++i)
    EXPECT_EQ(timestep->getTag(i)->getIndex(), i);

  click(window, itemOf(window, "HYDRAULICS"));
  addFromSelector(window.currentView()->newBlockSelector(), "SOURCE",
                  window.currentView()->findChild<QPushButton*>("addBlock"));
  // Adding a block also shows it, so the view has left HYDRAULICS without a click.
  EXPECT_EQ(window.currentView()->block()->getName(), "SOURCE");
  // The new block takes the last place and index, although in pre-order a child of HYDRAULICS
  // comes before TIMESTEP. The positions of the blocks already there stay as they were.
  EXPECT_EQ(window.blocks().back(), window.currentView()->block());
  expectTreeInvariant(window, root, "block added");

  // The second BOUNDARY is the outlet. After moving up it must be the first one found in the
  // window's list, and it must still be the block shown.
  click(window, itemOf(window, "BOUNDARY", 1));
  window.currentView()->findChild<QPushButton*>("moveUp")->click();
  EXPECT_EQ(itemOf(window, "BOUNDARY", 0)->text(0).toStdString(), "BOUNDARY (outlet,weir)");
  EXPECT_EQ(window.currentView()->block()->getDisplayName(), "BOUNDARY (outlet,weir)");
  expectTreeInvariant(window, root, "block moved");

  click(window, itemOf(window, "SOURCE"));
  auto confirmed = answer(QMessageBox::Ok);
  window.currentView()->findChild<QPushButton*>("delete")->click();
  EXPECT_TRUE(confirmed->seen);
  // Back to the number of blocks after loading; the check below also covers that indices and item
  // types have no gap.
  EXPECT_EQ(window.blocks().size(), 15u);
  EXPECT_EQ(window.currentView()->block()->getName(), "INITIAL");  // the sibling before it
  expectTreeInvariant(window, root, "block deleted");
}

// A refused value keeps its text, turns its tag view and the items up to the root to the error
// colour, and the problem text names the tag.
TEST_F(EditorWindow, AnInvalidValueShowsInTheErrorColourUpToTheRoot) {
  KORVparse::KorvellaInputRoot root;
  InputMain window("Editor", &root);
  // The colours are read from a picture of the window, so it is made large enough to show the tree
  // items and the line edit.
  window.resize(1000, 800);
  window.loadFile(modelPath);
  QTest::keyClick(window.tree(), Qt::Key_A, Qt::ControlModifier);
  click(window, itemOf(window, "TIMESTEP"));
  QLineEdit* line = static_cast<InputTagViewStd*>(tagViewOf(window, "total_run_time"))->lineEdit();
  typeValue(line, "abc");
  // The refused text is stored in the tag as typed, so the user can go on correcting it and
  // nothing falls back to the old 600.
  EXPECT_EQ(window.currentView()->block()->getTagNamed("total_run_time", 0)->getRawValue(), "abc");
  EXPECT_NE(window.problemView()->toPlainText().indexOf("Error for tag 'total_run_time':"), -1)
      << window.problemView()->toPlainText().toStdString();

  window.tree()->setFocus();           // the line edit shows its text without a cursor over it
  window.tree()->clearSelection();     // the selected item's text is drawn in white
  const QImage picture = window.grab().toImage();
  // The picture has the coordinates of the window, so the line edit's own origin is mapped there
  // first.
  const QRect lineArea(line->mapTo(&window, QPoint(0, 0)), line->size());
  EXPECT_TRUE(holdsColour(picture, lineArea, errorColour));
  // The chain from the block with the bad value up to the root; each of them must be marked, so
  // that the problem can be found from a collapsed tree.
  for (const char* name : {"TIMESTEP", "KORVCHAIN_1D", "DOMAIN", "KORVELLA"}) {
    QTreeWidgetItem* item = itemOf(window, name);
    const QRect rect = window.tree()->visualItemRect(item);
    // visualItemRect is relative to the viewport, not to the tree widget, so the mapping starts at
    // the viewport.
    const QRect area(window.tree()->viewport()->mapTo(&window, rect.topLeft()), rect.size());
    EXPECT_TRUE(holdsColour(picture, area, errorColour)) << name;
  }
  // PROJECT lies on another branch. Its clean colour shows that the mark goes up to the ancestors
  // and does not spread to the other blocks.
  const QTreeWidgetItem* clean = itemOf(window, "PROJECT");
  const QRect rect = window.tree()->visualItemRect(clean);
  EXPECT_TRUE(holdsColour(
      picture, QRect(window.tree()->viewport()->mapTo(&window, rect.topLeft()), rect.size()),
      cleanColour));
}

TEST_F(EditorWindow, ASyntaxErrorOpensTheRawEditorAndSavingWaitsForItsResult) {
  std::string broken = test::riverModel;
  broken.insert(broken.find("      TIMESTEP {"), "      BROKEN {\n         CFL 0.9\n      }\n");
  const std::string path = write("broken.krc", broken);
  int line = 0;  // where the parser places the error
  // The expected line is taken from the parser itself, run on the same text, so the test checks
  // that the window passes it on and does not fix a number of its own.
  try {
    KORVparse::KorvellaInputRoot parsed;
    std::istringstream in(broken);
    KORVparse::InputParser(&parsed).parse(in, true, path);
  } catch (const KORVparse::InputParseError& error) {
    line = error.line;
  }
  // Still 0 if the parser threw nothing, so this also proves that the text is broken; the bound of
  // 40 makes sure the error is placed near the inserted block and not at the start.
  ASSERT_GT(line, 40);
  KORVparse::KorvellaInputRoot root;
  InputMain window("Editor", &root);
  // Prepared before loading, because the message box comes up within loadFile.
  auto box = answer(QMessageBox::Ok);
  window.loadFile(path);
  ASSERT_TRUE(box->seen);
  EXPECT_EQ(box->title.toStdString(), "Parsing failed");
  EXPECT_NE(box->text.indexOf(QString("Parse errors in input file on line nr. %1:").arg(line)), -1)
      << box->text.toStdString();
  // Nothing of the broken file is shown as a tree, and saving stays off, so a partly read tree
  // cannot replace the file.
  EXPECT_EQ(window.tree()->topLevelItemCount(), 0);
  EXPECT_FALSE(window.saveAction()->isEnabled());
  auto* editor = window.findChild<SimpleTextEditor*>();
  ASSERT_NE(editor, nullptr);
  // The editor gets the text unchanged, with the faulty lines in it, for the user to correct.
  EXPECT_EQ(editor->textEdit()->toPlainText().toStdString(), broken);

  editor->textEdit()->setPlainText(test::riverModel);
  editor->on_apply_requested();
  EXPECT_TRUE(window.saveAction()->isEnabled());
  // Applying changes the tree in memory only; the file still holds the broken text, so the window
  // must count as modified.
  EXPECT_TRUE(window.isModified());
  EXPECT_EQ(window.blocks().size(), 15u);
  expectTreeInvariant(window, root, "applied");
}

TEST_F(EditorWindow, AFailedSaveKeepsTheChangesAndTheWindowModified) {
  // The command file gets a directory of its own, which can be removed later without touching the
  // rest of the test's folder.
  std::filesystem::create_directory(folder + "/gone");
  const std::string path = write("gone/model.krc", test::riverModel);
  KORVparse::KorvellaInputRoot root;
  InputMain window("Editor", &root);
  window.loadFile(path);
  click(window, itemOf(window, "PROJECT"));
  typeValue(static_cast<InputTagViewStd*>(tagViewOf(window, "title"))->lineEdit(), "lost");
  // With its directory gone the file cannot be created again. Unlike withdrawn write permission,
  // this also holds for a privileged user.
  std::filesystem::remove_all(folder + "/gone");
  // The files the model names are missing now: an error, then the failed save.
  auto boxes = answerEach({QMessageBox::Ok, QMessageBox::Ok});
  window.saveAction()->trigger();
  // Has to stop the test if a box is missing, since the next lines index both entries.
  ASSERT_EQ(boxes->size(), 2u);
  EXPECT_EQ((*boxes)[0].title.toStdString(), "Errors in Command");
  EXPECT_EQ((*boxes)[1].title.toStdString(), "Save failed");
  EXPECT_EQ((*boxes)[1].text.toStdString(),
            "Can not write to file '" + path + "'! Check your permissions.");
  // Checks the window's own flag and Qt's, on which the modified mark in the title depends.
  EXPECT_TRUE(window.isModified());
  EXPECT_TRUE(window.isWindowModified());
}

// Results 0, 1 and 2 of the raw text editor with their colours; apply refused on 2.
TEST_F(EditorWindow, TheRawEditorTellsItsThreeResultsApart) {
  KORVparse::KorvellaInputRoot root;
  InputMain window("Editor", &root);
  window.loadFile(modelPath);
  struct Case {
    std::string text;
    int result;
    QColor colour;
    const char* message;
  };
  // An empty PROJECT and an empty DOMAIN can be parsed but are not valid, which gives 1; the
  // unclosed brace cannot be parsed at all, which gives 2. Both share the error colour, so the
  // start of the message is what tells them apart on screen.
  const Case cases[] = {
      {test::riverModel, 0, Qt::black, "No errors or warnings\nPress 'Validate' to check again!"},
      {"PROJECT {\n}\n", 1, errorColour, "Logical errors / warnings:\n"},
      {"PROJECT {\ntitle = a\n}\nDOMAIN {\n}\n", 1, errorColour, "Logical errors / warnings:\n"},
      {"PROJECT {\n", 2, errorColour, "Parse error"},
  };
  // The window is the parent and thus deletes the editor; there is no delete here.
  SimpleTextEditor* editor = new SimpleTextEditor(&root, &window);
  for (const Case& c : cases) {
    editor->textEdit()->setPlainText(QString::fromStdString(c.text));
    EXPECT_EQ(editor->on_validate(), c.result) << c.text;
    EXPECT_TRUE(editor->messageView()->toPlainText().startsWith(c.message))
        << editor->messageView()->toPlainText().toStdString();
    EXPECT_EQ(editor->messageView()->palette().color(QPalette::Text), c.colour) << c.text;
  }
  // The editor still holds the unclosed text of the last row, so applying meets result 2 and must
  // be refused.
  auto refused = answer(QMessageBox::Ok);
  editor->on_apply_requested();
  EXPECT_EQ(refused->title.toStdString(), "Syntactical errors");
  // PROJECT and DOMAIN are both still there although texts with PROJECT alone were validated, so
  // validation does not parse into the tree it was given.
  EXPECT_EQ(root.getNumBlocks(), 2u);  // the real tree is untouched

  editor->textEdit()->setPlainText("PROJECT {\ntitle = x\n}\n");
  QTextCursor cursor = editor->textEdit()->textCursor();
  cursor.setPosition(12);  // "t" of title on line 2
  editor->textEdit()->setTextCursor(cursor);
  EXPECT_EQ(editor->lineCounter()->text().toStdString(), "Line:     2, Col:     3 ");
  cursor.setPosition(0);
  editor->textEdit()->setTextCursor(cursor);
  EXPECT_EQ(editor->lineCounter()->text().toStdString(), "Line:     1, Col:     1 ");
  editor->on_rejected();

  // A cross section no farther downstream than the one before: a warning only.
  std::string sections = test::riverGeometry();
  // The 21 characters are the whole entry of CS2 with its line break. Its distance becomes 0, the
  // same as that of CS1, so the sections no longer advance.
  sections.replace(sections.find("distance_coord = 0.1\n"), 21, "distance_coord = 0\n");
  KORVparse::IRGeo1DInputRoot geometry;
  SimpleTextEditor* geometryEditor = new SimpleTextEditor(&geometry, &window);
  geometryEditor->textEdit()->setPlainText(QString::fromStdString(sections));
  EXPECT_EQ(geometryEditor->on_validate(), 1);
  // A warning gives the same result 1 as a logical error; the colour is what sets the two apart.
  EXPECT_EQ(geometryEditor->messageView()->palette().color(QPalette::Text), warningColour)
      << geometryEditor->messageView()->toPlainText().toStdString();
  // Unlike a syntax error, result 1 can be applied after a question. Answering with Cancel must
  // leave the editor open with its text.
  auto asked = answer(QMessageBox::Cancel);
  geometryEditor->on_apply_requested();
  EXPECT_EQ(asked->title.toStdString(), "Logical errors");
  EXPECT_TRUE(geometryEditor->isVisible());
  geometryEditor->on_rejected();
}

}  // namespace
}  // namespace Korvella
