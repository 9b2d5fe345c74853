// IRsuspparam1d: the PARAMETER block of a 1D SUSPENDED_LOAD block (mandatory, single): the
// advection scheme, the diffusion factors, whether sediment is exchanged with the bed
// ("on": suspended load, "off": a pollutant), the settling velocity, the exchange-rate and
// reference-concentration approaches and their calibration factors. The exchange tags are in
// use only with sediment exchange; the shear-stress approach needs its three factors.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>
#include <vector>

namespace KORVparse {

class IRsuspload1d;

class IRsuspparam1d : public InputBlock {
public:
  explicit IRsuspparam1d(InputBlock* logicalParent);
  IRsuspparam1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; then a pollutant-only scheme with sediment exchange and the count of
  // user settling velocities against the grain classes.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string scheme;
  std::vector<double> settlingVelocities;  // [mm/s], one per grain class
  double diffusionFactor;                  // -1: computed
  std::string sedimentExchange;            // "on" or "off"
  std::string exchangeType;
  std::string sinkVelocityType;
  std::string concentrationType;
  std::string adaptationCoefficient;  // no tag: "none" selects the linear coefficient
  double factorM;
  double factorN;
  double tk;
  double shapeFactor;
  double pickupFactor;
  double factorDepthReferenceHeight;
  double diffusionFactorDynamic;
  std::string useTransportTypeFactor;
  std::string transportTypeFactor;
  std::string localSlope;
  double factorForNearBedConcentration;
  IRsuspload1d* parent_ = nullptr;  // null in the definition

private:
  void resetMembers();
  // The number of grain classes of the morphology; -1 without GRAIN_CLASS.
  int grainClassCount() const;
};

}  // namespace KORVparse
