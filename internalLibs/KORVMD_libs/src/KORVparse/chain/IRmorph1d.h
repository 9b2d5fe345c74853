// IRmorph1d: the MORPHOLOGY block of a KORVCHAIN_1D region (optional, single, no tags): its
// presence switches sediment transport on for the 1D sub-domain. It keeps its PARAMETER
// (IRmorphparam1d), BEDMATERIAL (IRbedmat1d), BEDLOAD (IRbedload1d), SUSPENDED_LOAD
// (IRsuspload1d), INITIAL (IRbedic1d), SOURCE (IRmorphsrc1d) and GRAVITATIONAL_TRANSPORT
// (IRGravitationalTransport1d) blocks, and checks that bed load or suspended load is asked for
// and that the bed-load formula suits the number of grain classes.
#pragma once

#include "KORVparse/chain/IRGravitationalTransport1d.h"
#include "KORVparse/chain/IRbedic1d.h"
#include "KORVparse/chain/IRbedload1d.h"
#include "KORVparse/chain/IRbedmat1d.h"
#include "KORVparse/chain/IRmorphparam1d.h"
#include "KORVparse/chain/IRmorphsrc1d.h"
#include "KORVparse/chain/IRsuspload1d.h"
#include "KORVparse/tree/LinkedBlock.h"

namespace KORVparse {

class IRcalc1d;

class IRmorph1d : public LinkedBlock {
public:
  explicit IRmorph1d(InputBlock* logicalParent);
  // The actual block; its parent must be a IRcalc1d.
  IRmorph1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRbedmat1d* bedmat_ptr = nullptr;
  IRbedload1d* bedload_ptr = nullptr;
  IRsuspload1d* susp_load_ptr = nullptr;
  IRmorphparam1d* morphparam_ptr = nullptr;
  IRbedic1d* initial_ptr = nullptr;
  IRmorphsrc1d* source_ptr = nullptr;
  IRGravitationalTransport1d* gravity_ptr = nullptr;
  IRcalc1d* parent_ = nullptr;  // null in the definition

private:
  void linkSubBlocks();
  // The formula against the number of grain classes; 1 when it does not suit.
  int checkFormulaGrainClasses();
};

}  // namespace KORVparse
