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

class IRkorvplane;

class IRkorvSub : public LinkedBlock {
public:
  explicit IRkorvSub(InputBlock* logicalParent);
  IRkorvSub(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks, then: every soil refers to a zone (the default name "whole_lattice"
  // said to be one); then the lattice against its BOUNDARY blocks and against the plane whose
  // depths it takes (IRkorvSubChecks.cpp).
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
  // Every lattice BOUNDARY's ranges inside the lattice (the errors); one on the top face of a
  // lattice whose top a plane's depths take is warned about.
  int checkBoundariesOnTheLattice();
  // A pressure or hydrostatic BOUNDARY whose series reaches more than ten times the lattice's
  // height: a warning.
  void warnOfHeadsInCentimetres(const IRbndrSub& boundary, const std::string& label);
  // A "coupling_korvplane" BOUNDARY against the plane of its external coupling: a lattice beside
  // the plane's cells or wholly above their bed, a plane without the MORPHOLOGY it needs (errors),
  // the lattice's top more than a cell below their bed (a warning).
  int checkAgainstThePlaneAbove();
  int checkPlaneMorphology(const IRkorvplane& plane);
};

}  // namespace KORVparse
