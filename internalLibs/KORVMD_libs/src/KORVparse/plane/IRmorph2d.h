// IRmorph2d: the MORPHOLOGY block of a KORVPLANE_2D region (optional, single, no tags): its
// presence switches sediment transport on for the 2D sub-domain; bed load runs only with
// BEDLOAD, suspended load only with SUSPENDED_LOAD. The 2D sediment model reaches every
// sub-block through the typed links below (null for an absent optional block).
#pragma once

#include "KORVparse/plane/IRGravitationalTransport.h"
#include "KORVparse/plane/IRapparentCohesion.h"
#include "KORVparse/plane/IRbedic2d.h"
#include "KORVparse/plane/IRbedload2d.h"
#include "KORVparse/plane/IRbedmat2d.h"
#include "KORVparse/plane/IRmorphparam2d.h"
#include "KORVparse/plane/IRmorphsrc2d.h"
#include "KORVparse/plane/IRsuspload2d.h"
#include "KORVparse/tree/LinkedBlock.h"

namespace KORVparse {

class IRkorvplane;

class IRmorph2d : public LinkedBlock {
public:
  explicit IRmorph2d(InputBlock* logicalParent);
  // The actual block; its parent must be a IRkorvplane.
  IRmorph2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; on a subtree without errors, then a warning for a SOURCE without a
  // transport that exchanges sediment with the bed, and the number of grain classes against
  // the bed-load formula.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRkorvplane* parent_ = nullptr;    // the actual region; null in the definition
  IRbedmat2d* bedmat_ptr = nullptr;  // the links do not own
  IRbedic2d* ic_ptr = nullptr;
  IRsuspload2d* susp_load_ptr = nullptr;
  IRbedload2d* bedload_ptr = nullptr;
  IRmorphsrc2d* src_ptr = nullptr;
  IRGravitationalTransport* gravity_ptr = nullptr;
  IRmorphparam2d* morphparam_ptr = nullptr;
  IRapparentCohesion* apparentcohesion_ptr = nullptr;

private:
  void linkSubBlocks();
  bool exchangesSuspendedSediment() const;
  int checkGrainClassesAgainstFormula();
  // A constant control volume thicker than the soil its index lies on (activeLayerBelowTheSoil).
  void warnOfAnActiveLayerBelowItsSoil();
};

}  // namespace KORVparse
