// The visitor over the blocks of a command-file tree: the geometry root and its cross sections
// are told apart from every other block.
#pragma once

namespace KORVparse {

class InputBlock;
class IRGeo1DCrossSection;
class IRGeo1DInputRoot;

class InputBlockVisitor {
public:
  virtual void visit(IRGeo1DCrossSection& block) = 0;
  virtual void visit(IRGeo1DInputRoot& block) = 0;
  virtual void visit(InputBlock& block) = 0;
  virtual ~InputBlockVisitor() = default;
};

}  // namespace KORVparse
