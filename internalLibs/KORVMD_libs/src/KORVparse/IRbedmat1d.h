// IRbedmat1d: the BEDMATERIAL block of a 1D MORPHOLOGY block (mandatory, single): the grain
// classes, mixtures and soils of the bed.
#pragma once

#include "KORVparse/IRgrainclass.h"
#include "KORVparse/LinkedBlock.h"

namespace KORVparse {

class IRbedmat1d : public LinkedBlock {
public:
  explicit IRbedmat1d(InputBlock* logicalParent);
  IRbedmat1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRgrainclass* grncls_ptr = nullptr;

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
