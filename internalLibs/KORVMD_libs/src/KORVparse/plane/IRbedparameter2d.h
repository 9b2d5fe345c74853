// IRbedparameter2d: the PARAMETER block of a 2D BEDLOAD block (mandatory, single, no
// sub-blocks): upwind factors per material index (upwind_index, upwind; unlisted indices get
// 0.8), the time from which bed load is routed, the restriction of bed load to wetted
// surroundings, real edge lengths, and a cell-averaged bed-load flux (which allows upwinding).
// The three switches hold "on" or "off".
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>
#include <vector>

namespace KORVparse {

class IRbedparameter2d : public InputBlock {
public:
  explicit IRbedparameter2d(InputBlock* logicalParent);
  IRbedparameter2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors, then the two upwind lists.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  double bedload_routing_start;  // [s]
  std::vector<int> upwind_index;
  std::vector<double> upwind;
  std::string limit_bedload_wetted;
  std::string use_real_edge_lengths;
  std::string use_cell_averaged_bedload_flux;

private:
  void resetMembers();
};

}  // namespace KORVparse
