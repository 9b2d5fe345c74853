// IRfriction1d: the FRICTION block of a river chain's HYDRAULICS (mandatory, single): the
// friction law ("strickler" or "manning"; the model turns Manning values n into 1/n), the
// friction value of slices whose cross section gives none, and the experimental friction from
// the d90 of the bed material. The river-chain model reads frictionType_, defaultFriction_,
// grainSizeFriction_, stricklerFactor_ and roughnessFactor_.
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

class IRfriction1d : public InputBlock {
public:
  explicit IRfriction1d(InputBlock* logicalParent);
  IRfriction1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks, then: values outside the usual range of the law are warned about (of
  // the block and of the geometry file's slices), grain-size friction needs the region's bed
  // material.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string frictionType_;
  double defaultFriction_;
  bool grainSizeFriction_;
  double stricklerFactor_;
  double roughnessFactor_;

private:
  void resetMembers();
  void warnOfImplausibleValues();
};

}  // namespace KORVparse
