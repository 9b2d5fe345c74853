// IRbedmat1d: the BEDMATERIAL block of a 1D MORPHOLOGY block (mandatory, single, no tags): the
// grain classes (GRAIN_CLASS), the grain mixtures (MIXTURE), the soils (SOIL_DEF with their
// LAYER blocks) and where they lie (SOIL_ASSIGNMENT), checked against each other. The sediment
// model reads grncls_ptr, mixtr_ptrV, soildef_ptrV and soilass_ptr.
#pragma once

#include "KORVparse/bedmaterial/BedMaterialParent.h"
#include "KORVparse/bedmaterial/IRgrainclass.h"
#include "KORVparse/bedmaterial/IRmixtr.h"
#include "KORVparse/bedmaterial/IRsoilass.h"
#include "KORVparse/bedmaterial/IRsoildef.h"
#include "KORVparse/bedmaterial/IRsublayer.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <vector>

namespace KORVparse {

class IRbedmat1d : public LinkedBlock, public BedMaterialParent {
public:
  explicit IRbedmat1d(InputBlock* logicalParent);
  IRbedmat1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; then one mixture for one grain class, unique mixture names for
  // several, and unique soil names.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  const IRgrainclass* grainClass() const override { return grncls_ptr; }
  const std::vector<IRmixtr*>& mixtures() const override { return mixtr_ptrV; }

  IRgrainclass* grncls_ptr = nullptr;
  std::vector<IRmixtr*> mixtr_ptrV;      // input order
  std::vector<IRsoildef*> soildef_ptrV;  // input order
  IRsoilass* soilass_ptr = nullptr;

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
