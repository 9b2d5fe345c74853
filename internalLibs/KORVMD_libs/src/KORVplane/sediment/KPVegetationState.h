// TmpVarElemVegetation: the vegetation state of one hydraulic cell, written by the vegetation
// model (KPVegetation.h) and read by the bed load: whether plants hold the bed, their biomass
// against the cell's carrying capacity, the critical Shields values of a vegetated and a bare
// bed, the bed level at which growth stopped, the Strickler values of the bed between the
// plants and of fully grown plants, and the mean groundwater level of the cell.
//
// VegetationSchedule: where the model's schedules stand.
#pragma once

namespace KorvPlane {

struct TmpVarElemVegetation {
  int onlyHydro_ = 0;                 // not 0: nothing is uprooted
  int uprooted_ = 0;                  // 1 after uprooting, until the end of a growth period
  int vegetated_ = 0;
  int initialPeriod_ = 0;             // 1 until the first growth period ends
  double bedAtStop_ = 0.0;            // centre bed at the end of the last period [m a.s.l.]
  double biomass_ = 0.0;              // B
  double carryingCapacity_ = 1.0;     // Ke
  double maxCarryingCapacity_ = 1.0;  // K
  double relativeCapacity_ = 1.0;     // Ke / K
  double waterTable_ = 0.0;           // Zw [m a.s.l.]
  double thetaCriticalVeg_ = 0.047;
  double thetaCriticalGrain_ = 0.047;
  double ksVeg_ = 1.0;                // [m^(1/3)/s]
  double ksGrain_ = 1.0;              // [m^(1/3)/s]
};

// How far the vegetation's schedules have come, which a continued run takes up: the entries of
// time_veg_growth and time_Zw passed, and the biomass B0 a cell takes when the plants are
// initialised (still to come when no entry of time_veg_growth has passed).
struct VegetationSchedule {
  double growthTimesPassed = 0.0;
  double waterTableTimesPassed = 0.0;
  double initialBiomass = 0.0;
};

}  // namespace KorvPlane
