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
  // The inherited checks; then the plane's friction against the plants, as the plane refuses it
  // when it builds its vegetation: a FRICTION type other than strickler, and, with bed load, a
  // friction value of a material of the mesh above ks_grain.
  int validate() override;

  IRvegGroundwater2d* vegGroundwater_ptr = nullptr;  // the links do not own
  IRvegFeedback2d* vegFeedback_prt = nullptr;
  IRvegBiomass2d* vegBiomass_ptr = nullptr;
  IRvegParameter2d* vegParameter_ptr = nullptr;
  IRvegic2d* vegic_ptr = nullptr;

private:
  void linkSubBlocks();
};

// The faults of plants on a plane whose friction cannot carry them, one text for the check at
// validation and for the plane that builds its vegetation. The plants write Strickler values
// (ks_grain and ks_veg of FEEDBACK) into the cells' friction, so the FRICTION law must be
// Strickler's; with bed load, the bed under the plants takes (k / ks_grain)^2 of the shear of a
// cell of Strickler value k, which must stay at most 1.01, so no cell may start above ks_grain.
std::string vegetationFrictionLawText(const std::string& region, const std::string& frictionType);
std::string vegetationAboveTheGrainText(const std::string& region, int material, double friction, double ksGrain);

}  // namespace KORVparse
