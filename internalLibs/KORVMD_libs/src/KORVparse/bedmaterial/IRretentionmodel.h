// IRretentionmodel: the RETENTION_MODEL block (optional, single), the last sub-block of the 2D
// BEDMATERIAL and of a subsurface SOIL_DEF: the soil-water retention curve, van Genuchten
// (n, alpha) or Brooks-Corey (lambda, l), with the air-entry pressure head hs. The readers
// build KORVroot's RetentionCurve from the members; its validation refuses the van Genuchten
// parameters that curve cannot take (n <= 1, hs >= 0).
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

class IRretentionmodel : public InputBlock {
public:
  explicit IRretentionmodel(InputBlock* logicalParent);
  IRretentionmodel(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string type;  // "van_genuchten" or "brooks_corey"
  double lambda;
  double l;
  double n;
  double alpha;  // [1/m]
  double hs;     // air-entry pressure head [m]

private:
  void resetMembers();
};

}  // namespace KORVparse
