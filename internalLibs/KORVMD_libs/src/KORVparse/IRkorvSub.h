// IRkorvSub: the KORVSUB block inside DOMAIN (optional, repeatable): one subsurface region,
// its regionName and its eight sub-blocks, each reached through a typed link. Its validation
// links every soil of MATERIAL to the GEOMETRY zone its `zone` names. The subsurface
// sub-domain reads the region name and the sub-blocks through the links.
#pragma once

#include "KORVparse/IRbndrSub.h"
#include "KORVparse/IRgeomSub.h"
#include "KORVparse/IRicSub.h"
#include "KORVparse/IRmaterialSub.h"
#include "KORVparse/IRoutputSub.h"
#include "KORVparse/IRparamSub.h"
#include "KORVparse/IRsrcSub.h"
#include "KORVparse/IRtimestepSub.h"
#include "KORVparse/LinkedBlock.h"

#include <vector>

namespace KORVparse {

class IRkorvSub : public LinkedBlock {
public:
  explicit IRkorvSub(InputBlock* logicalParent);
  IRkorvSub(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks, then: every soil refers to a zone.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string regionName;
  IRtimestepSub* timestep_ptr = nullptr;  // the links do not own
  IRgeomSub* geom_ptr = nullptr;
  IRparamSub* param_ptr = nullptr;
  IRmaterialSub* material_ptr = nullptr;
  IRicSub* initial_ptr = nullptr;
  IRoutputSub* out_ptr = nullptr;
  std::vector<IRbndrSub*> bndr_ptrV;
  IRsrcSub* source_ptr = nullptr;

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
