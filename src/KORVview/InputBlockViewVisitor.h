// Chooses the view of a block by the block's class: the geometry file's root and its cross
// sections get the geometry views, every other block the plain block view. The new view has no
// parent; the editor window puts it into its scroll area.
#pragma once

#include "KORVparse/tree/InputBlockVisitor.h"

namespace Korvella {

class InputBlockView;

class InputBlockViewVisitor : public KORVparse::InputBlockVisitor {
public:
  explicit InputBlockViewVisitor(InputBlockView*& currentView) : currentView_(currentView) {}

  void visit(KORVparse::IRGeo1DCrossSection& block) override;
  void visit(KORVparse::IRGeo1DInputRoot& block) override;
  void visit(KORVparse::InputBlock& block) override;

private:
  InputBlockView*& currentView_;
};

}  // namespace Korvella
