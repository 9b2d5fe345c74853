/*
 * Each overload allocates a view on the heap and stores it through the reference given to the
 * constructor, so the caller's own pointer variable receives the result.
 */
#include "InputBlockViewVisitor.h"

#include "InputBlockViewGeo1D.h"

#include "KORVparse/chain/IRGeo1DCrossSection.h"
#include "KORVparse/chain/IRGeo1DInputRoot.h"

namespace Korvella {

void InputBlockViewVisitor::visit(KORVparse::IRGeo1DCrossSection& block) {
  currentView_ = new InputBlockViewGeo1DSection(&block);
}

void InputBlockViewVisitor::visit(KORVparse::IRGeo1DInputRoot& block) {
  currentView_ = new InputBlockViewGeo1D(&block);
}

void InputBlockViewVisitor::visit(KORVparse::InputBlock& block) {
  currentView_ = new InputBlockView(&block);
}

}  // namespace Korvella
