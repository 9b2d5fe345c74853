// IRbedmat2d: the BEDMATERIAL block of a 2D MORPHOLOGY block (mandatory, single, no tags): the
// grain classes (GRAIN_CLASS), the grain mixtures (MIXTURE), the soils (SOIL_DEF with their
// LAYER blocks, of parent type "2D") and where they lie (SOIL_ASSIGNMENT), an optional fixed-bed
// elevation (FIXED_BED) and an optional soil retention model (RETENTION_MODEL), checked against
// each other. The 2D sediment model reads the typed links.
#pragma once

#include "KORVparse/bedmaterial/BedMaterialParent.h"
#include "KORVparse/bedmaterial/IRgrainclass.h"
#include "KORVparse/bedmaterial/IRmixtr.h"
#include "KORVparse/bedmaterial/IRretentionmodel.h"
#include "KORVparse/bedmaterial/IRsoilass.h"
#include "KORVparse/bedmaterial/IRsoildef.h"
#include "KORVparse/bedmaterial/IRsublayer.h"
#include "KORVparse/plane/IRfixbed2d.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <vector>

namespace KORVparse {

class IRbedmat2d : public LinkedBlock, public BedMaterialParent {
public:
  explicit IRbedmat2d(InputBlock* logicalParent);
  IRbedmat2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; then one mixture for one grain class, unique mixture names for
  // several (each pair reported from both sides), and unique soil names.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  const IRgrainclass* grainClass() const override { return grncls_ptr; }
  const std::vector<IRmixtr*>& mixtures() const override { return mixtr_ptrV; }

  IRgrainclass* grncls_ptr = nullptr;    // the links do not own
  std::vector<IRmixtr*> mixtr_ptrV;      // input order
  std::vector<IRsoildef*> soildef_ptrV;  // input order
  IRsoilass* soilass_ptr = nullptr;
  IRfixbed2d* fixbed_ptr = nullptr;
  IRretentionmodel* retentionmodel_ptr = nullptr;

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
