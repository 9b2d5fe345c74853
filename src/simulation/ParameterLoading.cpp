// The parameter tables G_INT, G_REAL and G_Debug (kernels/Parameters.h) of a run, filled from
// "Parameters/" of the runfile in the working precision and uploaded to the device, if any.
#include "KORVcommon.h"

#include "DeviceConstants.h"
#include "FileFailures.h"
#include "Precision.h"

#include "ParameterStorage.h"
#include "kernels/Parameters.h"

#include <algorithm>

namespace simulation {

void KORVcommon::loadParameters() {
  // Read and derived in double, checked once, then handed to the kernels in the working precision.
  model::ParameterStorage storage;
  withFileContext(initializingFailed, [&] { model::loadParameters(*runfile, *model_, storage); });
  std::copy(storage.integers.begin(), storage.integers.end(), kernels::G_INT);
  std::transform(storage.reals.begin(), storage.reals.end(), kernels::G_REAL<Real>,
                 [](double value) { return static_cast<Real>(value); });
  uploadConstant(model::ParameterDimension, "int", 4, kernels::G_INT, "G_INT");
  uploadConstant(model::ParameterDimension, workingPrecision().realTypeName, sizeof(Real), kernels::G_REAL<Real>,
                 "G_REAL");
  uploadConstant(1, "int", 4, &kernels::G_Debug, "G_Debug");
}

}  // namespace simulation
