// IRbedic1d: the INITIAL block of a 1D MORPHOLOGY block (mandatory, single): how the bed starts,
// from the topography and its soils ("initial_mesh") or from the sediment restart file of an
// earlier run ("continue", with `file`).
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>

namespace KORVparse {

class IRbedic1d : public InputBlock {
public:
  explicit IRbedic1d(InputBlock* logicalParent);
  IRbedic1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getExample() const override;
  // The inherited checks; then, to continue, a restart file given and readable.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string type;
  std::string file;

private:
  void resetMembers();
};

}  // namespace KORVparse
