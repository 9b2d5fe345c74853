/*
 * Turns the class of a tag into a view by overload: each visit creates one view and leaves it in
 * the caller's pointer behind result_. The views are created without a parent, so the receiver has
 * to take them over. For lists, the two flags are singleLine and pasteTable.
 */
#include "InputTagViewVisitor.h"

#include "InputTagViewKinds.h"

#include "KORVparse/tags/InputTagFile.h"
#include "KORVparse/tags/InputTagList.h"

namespace Korvella {

void InputTagViewVisitor::visit(KORVparse::InputTagSeriesFile& tag) {
  result_ = new InputTagViewSeriesFile(&tag_, tag.getSeries());
}

void InputTagViewVisitor::visit(KORVparse::InputTagList<std::vector<int>>& tag) {
  result_ = new InputTagViewList(&tag_, tag.getListParser(), false, false);
}

// The one list kind that converts pasted tables, since its items are rows of decimal numbers.
void InputTagViewVisitor::visit(KORVparse::InputTagList<std::vector<double>>& tag) {
  result_ = new InputTagViewList(&tag_, tag.getListParser(), false, true);
}

void InputTagViewVisitor::visit(KORVparse::InputTagList<std::string>& tag) {
  result_ = new InputTagViewList(&tag_, tag.getListParser(), false, false);
}

// A flat list of numbers gets the low, single-line box.
void InputTagViewVisitor::visit(KORVparse::InputTagList<double>& tag) {
  result_ = new InputTagViewList(&tag_, tag.getListParser(), true, false);
}

void InputTagViewVisitor::visit(KORVparse::InputTagList<int>& tag) {
  result_ = new InputTagViewList(&tag_, tag.getListParser(), true, false);
}

void InputTagViewVisitor::visit(KORVparse::InputTagFile& tag) {
  result_ = new InputTagViewFile(&tag_, tag.getFilter());
}

// Fallback for tags without an overload of their own.
void InputTagViewVisitor::visit(KORVparse::InputTag&) { result_ = new InputTagViewStd(&tag_); }

}  // namespace Korvella
