// IRsuspload2d: the SUSPENDED_LOAD block of a 2D MORPHOLOGY block (optional, single, no tags):
// its presence switches suspended transport on. It keeps typed links to its sub-blocks, which
// the 2D suspended-load model follows: susp_param_ptr (PARAMETER), susp_init_ptr (INITIAL),
// src_ptr (SOURCE, null without one) and, in file order, bndr_ptrV (BOUNDARY).
#pragma once

#include "KORVparse/plane/IRsuspbndr2d.h"
#include "KORVparse/plane/IRsuspinit2d.h"
#include "KORVparse/plane/IRsuspparam2d.h"
#include "KORVparse/plane/IRsuspsrc2d.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <vector>

namespace KORVparse {

class IRsuspload2d : public LinkedBlock {
public:
  explicit IRsuspload2d(InputBlock* logicalParent);
  IRsuspload2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors, then its boundaries against the mesh and the bed: each
  // on the rim of the mesh, no inflow and outflow on one string, the inflows' series
  // (top/TimeSeriesChecks.h) and with sediment exchange no inflow concentration above the solid
  // fraction of the bed (text/UnitSlips.h).
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRsuspinit2d* susp_init_ptr = nullptr;  // the links do not own
  IRsuspparam2d* susp_param_ptr = nullptr;
  IRsuspsrc2d* src_ptr = nullptr;
  std::vector<IRsuspbndr2d*> bndr_ptrV;  // file order

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
