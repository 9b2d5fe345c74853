// The parameter tables G_INT, G_REAL and G_Debug (kernels/Parameters.h) of a run, filled from
// "Parameters/" of the runfile in the working precision and uploaded to the device, if any.
#include "KORVcommon.h"

#include "DeviceConstants.h"
#include "FileFailures.h"
#include "Precision.h"

#include "ParameterStorage.h"
#include "kernels/Parameters.h"
#include "launch/ModuleActivity.h"

#include "dataio/ICommandFileReader.h"

#include <algorithm>
#include <iostream>

namespace simulation {

void KORVcommon::loadParameters() {
  // Read and derived in double, checked once, then handed to the kernels in the working precision.
  model::ParameterStorage storage;
  withFileContext(initializingFailed, [&] { model::loadParameters(*runfile, *model_, storage); });
  warnOfATemperatureStartAfterTheEnd(storage.reals[static_cast<std::size_t>(model::ParameterID::TemperatureStart)]);
  std::copy(storage.integers.begin(), storage.integers.end(), kernels::G_INT);
  std::transform(storage.reals.begin(), storage.reals.end(), kernels::G_REAL<Real>,
                 [](double value) { return static_cast<Real>(value); });
  uploadConstant(model::ParameterDimension, "int", 4, kernels::G_INT, "G_INT");
  uploadConstant(model::ParameterDimension, workingPrecision().realTypeName, sizeof(Real), kernels::G_REAL<Real>,
                 "G_REAL");
  uploadConstant(1, "int", 4, &kernels::G_Debug, "G_Debug");
}

// Sound (the hydraulics run), but the temperature would never be computed: most often the start
// written in another unit, or the end of a shorter test run.
void KORVcommon::warnOfATemperatureStartAfterTheEnd(double start) const {
  const double end = reader->getDouble("SIMULATION/TIME/end", 0.0);
  if (!(start < launch::notConfigured) || start < end) return;
  std::cout << " -> WARNING: SETUP/KORVHPC/KORVPLANE_2D/TEMPERATURE/PARAMETER/temperature_start = " << start
            << " s (the model-definition file <" << runfileName_ << ">) lies at or after SIMULATION/TIME/end = " << end
            << " s: the temperature is computed from its start on, so the run never computes it, and the results "
               "hold the initial temperatures throughout. Is temperature_start meant in seconds, or the end later?"
            << std::endl;
}

}  // namespace simulation
