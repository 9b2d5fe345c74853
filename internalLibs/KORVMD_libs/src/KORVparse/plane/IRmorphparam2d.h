// IRmorphparam2d: the PARAMETER block of a 2D MORPHOLOGY block (mandatory, single): sediment
// density and porosity, the bed-load control volume per material, the creation of new layers,
// the lowest critical Shields value and the angle of repose, read by the 2D sediment
// parameters.
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

class IRmorphparam2d : public InputBlock {
public:
  explicit IRmorphparam2d(InputBlock* logicalParent);
  IRmorphparam2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  // Refuses thickness and index lists of different lengths.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  double density = 2650.0;  // [kg/m3]
  double porosity = 37.0;   // [%]
  std::string controlVolumeType;
  std::vector<double> controlVolumeThickness;    // [m], one per entry of the index list
  std::vector<int> controlVolumeThicknessIndex;  // material indices
  double controlVolumeFactor = 2.0;
  std::string createNewLayers;     // "on" or "off"
  double maxLayerThickness = 0.5;  // [m]
  double newLayerFactor = 0.2;
  double minThetaCritic = 0.02;
  double localSlopeAngleRepose = 30.0;  // [degrees]
};

}  // namespace KORVparse
