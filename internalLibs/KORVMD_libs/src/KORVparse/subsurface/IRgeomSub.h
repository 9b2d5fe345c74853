// IRgeomSub: the GEOMETRY block of a KORVSUB region (mandatory, single): the cubic lattice (its
// lower left corner ref_coordinates, the directions base_vector_i and base_vector_j of its
// axes, the edge length cell_size and the cell counts along i, j and the vertical k) and its
// ZONE blocks (IRzoneSub), kept in zones_ptrV in file order. Its validation wants unique zone
// names and a zone of type "default" among two or more zones, three values per coordinate
// list, and a lattice the model can build: base vectors of non-zero length, a positive cell
// size and positive cell counts.
#pragma once

#include "KORVparse/subsurface/IRzoneSub.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <vector>

namespace KORVparse {

class IRgeomSub : public LinkedBlock {
public:
  explicit IRgeomSub(InputBlock* logicalParent);
  IRgeomSub(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::vector<double> ref_coordinates;
  std::vector<double> base_vector_i;
  std::vector<double> base_vector_j;
  double cell_size;
  int no_cells_i;
  int no_cells_j;
  int no_cells_k;
  std::vector<IRzoneSub*> zones_ptrV;  // not owned

private:
  void resetMembers();
  void linkSubBlocks();
  int validateZones();
  int validateLattice();
};

}  // namespace KORVparse
