// IRbedmat2d: the BEDMATERIAL block of a 2D MORPHOLOGY block (mandatory, single): the grain classes
// of the bed and the soil-water retention model.
#pragma once

#include "KORVparse/bedmaterial/IRgrainclass.h"
#include "KORVparse/bedmaterial/IRretentionmodel.h"
#include "KORVparse/tree/LinkedBlock.h"

namespace KORVparse {

class IRbedmat2d : public LinkedBlock {
public:
  explicit IRbedmat2d(InputBlock* logicalParent);
  IRbedmat2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRgrainclass* grncls_ptr = nullptr;
  IRretentionmodel* retentionmodel_ptr = nullptr;

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
