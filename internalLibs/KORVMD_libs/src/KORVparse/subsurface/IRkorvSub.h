// IRkorvSub: the KORVSUB block inside DOMAIN (optional, repeatable): one subsurface region,
// its regionName and its eight sub-blocks, each reached through a typed link. Its validation
// links every soil of MATERIAL to the GEOMETRY zone its `zone` names. The subsurface
// sub-domain reads the region name and the sub-blocks through the links.
#pragma once

#include "KORVparse/subsurface/IRbndrSub.h"
#include "KORVparse/subsurface/IRgeomSub.h"
#include "KORVparse/subsurface/IRicSub.h"
#include "KORVparse/subsurface/IRmaterialSub.h"
#include "KORVparse/subsurface/IRoutputSub.h"
#include "KORVparse/subsurface/IRparamSub.h"
#include "KORVparse/subsurface/IRsrcSub.h"
#include "KORVparse/subsurface/IRtimestepSub.h"
#include "KORVparse/tree/LinkedBlock.h"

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
