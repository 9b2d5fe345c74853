// Test support of the command-file editor window: finding a block's tree item and a tag's view,
// and clicking and typing into them as a user does.
#pragma once

#include "InputBlockView.h"
#include "InputMain.h"
#include "InputTagView.h"

#include "KORVparse/tags/InputTag.h"
#include "KORVparse/tree/InputBlock.h"

#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <stdexcept>
#include <string>

namespace Korvella::test {

// The item of the block named `name` (the first one in the tree's order, or the later one).
inline QTreeWidgetItem* itemOf(const InputMain& window, const std::string& name, int occurrence = 0) {
  for (std::size_t i = 0; i < window.blocks().size(); ++i)
    if (window.blocks()[i]->getName() == name && occurrence-- == 0) return window.treeItems()[i];
  throw std::runtime_error("no block " + name);
}

inline void click(InputMain& window, QTreeWidgetItem* item) {
  window.tree()->scrollToItem(item);
  QTest::mouseClick(window.tree()->viewport(), Qt::LeftButton, {}, window.tree()->visualItemRect(item).center());
}

// The view of the tag in the block shown.
inline InputTagView* tagViewOf(const InputMain& window, const std::string& tag) {
  for (InputTagView* view : window.currentView()->tagViews())
    if (view->tag()->getName() == tag) return view;
  throw std::runtime_error("no tag view " + tag);
}

// Replaces the line's text by typing, then presses Return.
inline void typeValue(QLineEdit* line, const QString& text) {
  line->setFocus();
  QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(line, text);
  QTest::keyClick(line, Qt::Key_Return);
}

}  // namespace Korvella::test
