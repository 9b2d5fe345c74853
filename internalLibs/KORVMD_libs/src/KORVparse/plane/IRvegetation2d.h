// IRvegetation2d: the VEGETATION block of a KORVPLANE_2D region (optional, single, no tags):
// its presence switches the vegetation model of the plane on. It keeps typed links to its five
// mandatory sub-blocks, from which the vegetation model reads its parameters:
// vegGroundwater_ptr (GROUNDWATER), vegFeedback_prt (FEEDBACK), vegBiomass_ptr (BIOMASS),
// vegParameter_ptr (PARAMETER) and vegic_ptr (INITIAL).
#pragma once

#include "KORVparse/plane/IRvegBiomass2d.h"
#include "KORVparse/plane/IRvegFeedback2d.h"
#include "KORVparse/plane/IRvegGroundwater2d.h"
#include "KORVparse/plane/IRvegParameter2d.h"
#include "KORVparse/plane/IRvegic2d.h"
#include "KORVparse/tree/LinkedBlock.h"

namespace KORVparse {

class IRvegetation2d : public LinkedBlock {
public:
  explicit IRvegetation2d(InputBlock* logicalParent);
  IRvegetation2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRvegGroundwater2d* vegGroundwater_ptr = nullptr;  // the links do not own
  IRvegFeedback2d* vegFeedback_prt = nullptr;
  IRvegBiomass2d* vegBiomass_ptr = nullptr;
  IRvegParameter2d* vegParameter_ptr = nullptr;
  IRvegic2d* vegic_ptr = nullptr;

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
