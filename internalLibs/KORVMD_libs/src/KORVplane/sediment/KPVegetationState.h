// TmpVarElemVegetation: the vegetation state of one hydraulic cell as the bed load reads it:
// whether plants hold the bed, their biomass against the carrying capacity, the critical
// Shields values of a vegetated and a bare bed, the bed level at which growth stopped and the
// grain Strickler value of the bed between the plants.
#pragma once

namespace KorvPlane {

struct TmpVarElemVegetation {
  int uprooted_ = 0;
  int vegetated_ = 0;
  int initialPeriod_ = 0;
  double bedAtStop_ = 0.0;            // [m a.s.l.]
  double biomass_ = 0.0;
  double maxCarryingCapacity_ = 1.0;
  double thetaCriticalVeg_ = 0.047;
  double thetaCriticalGrain_ = 0.047;
  double ksGrain_ = 1.0;              // [m^(1/3)/s]
};

}  // namespace KorvPlane
