// IRstringdef2d: a STRINGDEF block of a 2D GEOMETRY block (optional, repeatable): names one
// nodestring of the mesh (an "NS" line of the .2dm file whose name equals name_) as a string of
// the model, with the side that is upstream seen from its first node towards its second
// (upstream_direction_, "right" or "left"). Boundaries, inner boundaries and outputs refer to
// strings by name; the 2D sub-domain builds one edge string per block from the mesh's
// nodestring. validate reads the mesh, checks that the nodestring exists and has at least two
// nodes, and leaves its node numbers in node_ids_.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <optional>
#include <string>
#include <vector>

namespace KORVparse {

class IRgeom2d;

class IRstringdef2d : public InputBlock {
public:
  explicit IRstringdef2d(InputBlock* logicalParent);
  // The actual block; its parent must be an IRgeom2d.
  IRstringdef2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors and with a "2dm" mesh, then the nodestring in the
  // mesh. A mesh that cannot be opened or read is the GEOMETRY block's error.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  // The node numbers of the mesh's nodestring of this name, whether or not this block was
  // validated; none when there is no "2dm" mesh to read, it cannot be read, or it has no such
  // nodestring.
  std::optional<std::vector<int>> meshNodeIds() const;

  IRgeom2d* parent_ = nullptr;  // the actual GEOMETRY block; null in the definition
  std::string name_;
  std::vector<int> node_ids_;
  std::string upstream_direction_;

private:
  void resetMembers();
};

}  // namespace KORVparse
