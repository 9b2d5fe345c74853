// IRmorphparam1d: the PARAMETER block of a 1D MORPHOLOGY block (mandatory, single): porosity and
// density of the bed material, the bed-load control volume (active layer), the wetting of
// soils, when cross-section tables are recomputed, whether deposition creates new layers and
// the lowest critical Shields value. Read by the sediment parameters.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>

namespace KORVparse {

class IRmorphparam1d : public InputBlock {
public:
  explicit IRmorphparam1d(InputBlock* logicalParent);
  IRmorphparam1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; then new layers not thicker than the control volume (error) and an
  // unusual density or porosity (warnings).
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  double porosity;  // [%]
  double wettingFraction;
  double density;                 // [kg/m3]
  std::string controlVolumeType;  // "constant" or "d90"
  double controlVolumeThickness;  // [m]; -1 when not in use
  double controlVolumeFactor;
  double maxDzTable;            // [m]
  std::string createNewLayers;  // "on" or "off"
  double maxLayerThickness;     // [m]
  double minThetaCritic;

private:
  void resetMembers();
};

}  // namespace KORVparse
