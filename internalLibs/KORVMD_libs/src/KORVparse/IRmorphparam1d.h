// IRmorphparam1d: the PARAMETER block of a 1D MORPHOLOGY block (mandatory, single): sediment
// density and porosity, the bed-load control volume, the creation of new layers and the lowest
// critical Shields value, read by the 1D sediment parameters.
#pragma once

#include "KORVparse/InputBlock.h"

#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

class IRmorphparam1d : public InputBlock {
public:
  explicit IRmorphparam1d(InputBlock* logicalParent);
  IRmorphparam1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  double porosity = 0.0;    // [%]
  double density = 2650.0;  // [kg/m3]
  std::string controlVolumeType = Korvella::defaults::chain1d::morphologyParameterText;
  double controlVolumeThickness = 0.0;  // [m]
  double controlVolumeFactor = 2.0;
  std::string createNewLayers;     // "on" or "off"
  double maxLayerThickness = 0.5;  // [m]
  double minThetaCritic = 0.02;
};

}  // namespace KORVparse
