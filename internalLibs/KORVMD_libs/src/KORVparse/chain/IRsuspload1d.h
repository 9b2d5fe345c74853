// IRsuspload1d: the SUSPENDED_LOAD block of a 1D MORPHOLOGY block (optional, single, no tags):
// suspended-load or pollutant transport, with its PARAMETER (IRsuspparam1d), INITIAL
// (IRsuspinit1d) and SOURCE (IRsuspsrc1d) blocks and one BOUNDARY (IRsuspbndr1d) per end.
#pragma once

#include "KORVparse/chain/IRsuspbndr1d.h"
#include "KORVparse/chain/IRsuspinit1d.h"
#include "KORVparse/chain/IRsuspparam1d.h"
#include "KORVparse/chain/IRsuspsrc1d.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <vector>

namespace KORVparse {

class IRmorph1d;

class IRsuspload1d : public LinkedBlock {
public:
  explicit IRsuspload1d(InputBlock* logicalParent);
  IRsuspload1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; then exactly two boundaries, on different ends: the sediment model
  // gives each end the first boundary that names it.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRsuspparam1d* susp_param_ptr = nullptr;
  IRsuspinit1d* susp_init_ptr = nullptr;
  IRsuspsrc1d* src_ptr = nullptr;
  std::vector<IRsuspbndr1d*> bndr_ptrV;  // input order
  IRmorph1d* parent_ = nullptr;          // none under a parent of another class

private:
  // The series of the suspension_discharge boundaries (top/TimeSeriesChecks.h) and, with sediment
  // exchange, a concentration above the solid fraction of the bed (text/UnitSlips.h): errors,
  // their number.
  int checkInflows();
  void linkSubBlocks();
};

}  // namespace KORVparse
