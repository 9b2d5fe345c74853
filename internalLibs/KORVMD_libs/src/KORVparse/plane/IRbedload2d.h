// IRbedload2d: the BEDLOAD block of a 2D MORPHOLOGY block (optional, single, no tags): its
// presence switches bed-load transport on. It keeps typed links to its sub-blocks, which the 2D
// sediment model follows: formula_ptr (FORMULA), parameter_ptr (PARAMETER) and, in file order,
// bndr_ptrV (BOUNDARY), lat_bedload_ptrV (DIRECTION) and bedinnerbndr_ptrV (INNER_BOUNDARY).
// Its validation recommends a DIRECTION block and keeps the strings of boundaries unique.
#pragma once

#include "KORVparse/plane/IRbedbndr2d.h"
#include "KORVparse/plane/IRbedinnerbndr2d.h"
#include "KORVparse/plane/IRbedloadDirection.h"
#include "KORVparse/plane/IRbedloadFormula2d.h"
#include "KORVparse/plane/IRbedparameter2d.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <vector>

namespace KORVparse {

class IRmorph2d;

class IRbedload2d : public LinkedBlock {
public:
  explicit IRbedload2d(InputBlock* logicalParent);
  // The actual block; its parent must be an IRmorph2d.
  IRbedload2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks and a warning without DIRECTION; on a subtree without errors, then a
  // warning without BOUNDARY and an error for every pair of boundaries, and of inner
  // boundaries, that share a string.
  int validate() override;
  // Adds the PARAMETER block, with its defaults, when absent.
  void addDefaultTags() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::vector<IRbedinnerbndr2d*> bedinnerbndr_ptrV;  // the links do not own; file order
  std::vector<IRbedbndr2d*> bndr_ptrV;
  IRbedparameter2d* parameter_ptr = nullptr;
  std::vector<IRbedloadDirection*> lat_bedload_ptrV;
  IRbedloadFormula2d* formula_ptr = nullptr;
  IRmorph2d* parent_ = nullptr;  // the actual MORPHOLOGY block; null in the definition

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
