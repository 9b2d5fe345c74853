// IRfixbed2d: the FIXED_BED block of a 2D BEDMATERIAL block (optional, single): the fixed-bed
// (rock) elevation below which no erosion is possible, independently of the soil layers. The
// elevations come from the node elevations of a second mesh file (type "meshfile", `file`) or
// per node (type "nodes": node_ids with zb_fix, where -100 or below means the surface bed).
// Without the block the bottom of the lowest soil layer is the fixed bed.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>
#include <vector>

namespace KORVparse {

class IRfixbed2d : public InputBlock {
public:
  explicit IRfixbed2d(InputBlock* logicalParent);
  IRfixbed2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors, then the two node lists and the mesh file.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string type;
  std::string file;
  std::vector<int> node_ids;
  std::vector<double> zb_fix;  // [m a.s.l.], parallel to node_ids

private:
  void resetMembers();
};

}  // namespace KORVparse
