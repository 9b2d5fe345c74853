// IRmorph2d: the MORPHOLOGY block of a KORVPLANE_2D region (optional, single): its presence
// switches sediment transport on for the 2D sub-domain.
#pragma once

#include "KORVparse/plane/IRGravitationalTransport.h"
#include "KORVparse/plane/IRbedload2d.h"
#include "KORVparse/plane/IRbedmat2d.h"
#include "KORVparse/plane/IRmorphparam2d.h"
#include "KORVparse/plane/IRsuspload2d.h"
#include "KORVparse/tree/LinkedBlock.h"

namespace KORVparse {

class IRkorvplane;

class IRmorph2d : public LinkedBlock {
public:
  explicit IRmorph2d(InputBlock* logicalParent);
  // The actual block; its parent must be a IRkorvplane.
  IRmorph2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRmorphparam2d* morphparam_ptr = nullptr;
  IRbedmat2d* bedmat_ptr = nullptr;
  IRbedload2d* bedload_ptr = nullptr;
  IRsuspload2d* susp_load_ptr = nullptr;
  IRGravitationalTransport* gravity_ptr = nullptr;
  IRkorvplane* parent_ = nullptr;  // none in the logical block

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
