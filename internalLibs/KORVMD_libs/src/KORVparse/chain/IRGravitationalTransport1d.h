// IRGravitationalTransport1d: the GRAVITATIONAL_TRANSPORT block of a 1D MORPHOLOGY block
// (optional, single): longitudinal slope failures between the elements of the chain, with the
// failure angle, a threshold angle above it, the sediment steps between two computations and
// the sweep limit of one computation. Both angles lie in [0, 90) degrees: the transport uses
// their tangents, and from 90 degrees on every slope would fail.
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

class IRGravitationalTransport1d : public InputBlock {
public:
  explicit IRGravitationalTransport1d(InputBlock* logicalParent);
  IRGravitationalTransport1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  double failureAngle;    // [degrees]
  double thresholdAngle;  // [degrees]
  int maxIterations;
  int cycleStep;  // computed on every (cycleStep + 1)-th sediment step

private:
  void resetMembers();
};

}  // namespace KORVparse
