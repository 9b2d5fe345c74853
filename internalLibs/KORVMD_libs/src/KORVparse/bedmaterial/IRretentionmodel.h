// IRretentionmodel: the RETENTION_MODEL block (in BEDMATERIAL of the 2D model and in SOIL_DEF
// of the subsurface model; optional, single): the soil-water retention curve, Brooks-Corey
// (lambda, l) or van Genuchten (n, alpha), with the air-entry pressure head hs.
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

class IRretentionmodel : public InputBlock {
public:
  explicit IRretentionmodel(InputBlock* logicalParent);
  IRretentionmodel(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string type;  // "brooks_corey" or "van_genuchten"
  double lambda = 0.0;
  double l = 0.0;
  double n = 0.0;
  double alpha = 0.0;  // [1/m]
  double hs = -0.001;  // air-entry pressure head [m]
};

}  // namespace KORVparse
