// KORVdomain: the simulation domain of a high-performance simulation program, the one instance
// of KORVcommon (KORVcommon.h) a process creates.
//
// It binds the generic driver to the kernels: its kernel table holds every launch function the
// build registered (LaunchRegistry.h), keyed and run in ascending kernel identifier, and it
// computes the derived model parameters (InvGravity, InvBedPorosity, SedRelDensity, YalinFactor)
// once the stored ones are loaded.
#pragma once

#include "KORVcommon.h"

#include <string>
#include <vector>

namespace simulation {

class KORVdomain : public KORVcommon {
public:
  // Creates the domain on the first call (opening the runfile, composing the model, reading the
  // configuration); later calls return it and ignore their arguments.
  static KORVdomain& getInstance(const std::string& configurationFile, const std::string& runfileName);
  // Destroys the domain (releasing the parallel-loop runtime); getInstance may create a new one.
  static void releaseInstance();

  // count integer parameters from slot firstSlot on (for example the four ActiveFractions flags).
  std::vector<int> collectIntParameters(int firstSlot, int count) const;

private:
  KORVdomain(const std::string& configurationFile, const std::string& runfileName);
};

}  // namespace simulation
