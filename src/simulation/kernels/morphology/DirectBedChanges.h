// The kernels that change the bed of chosen cells without sediment fluxes: the morphological
// source (`kernel_MORPHOLOGY_Source`, cells of ClMorSrc) raises or lowers the bed at the rate of
// its data record with the record's grain composition; the mass movement
// (`kernel_MASSMOVEMENT_Update`, cells of ClMassMv) sets the bed to the feature's elevation. In
// both the water surface moves with the bed, and a global flag (an OP_MIN reduction started at
// 1) reports a cell that failed its check to the launch.
#pragma once

#include <algorithm>
#include <cstdio>

#include "kernels/hydraulics/ExplicitUpdate.h"
#include "kernels/morphology/BedUpdate.h"
#include "model/ModelContracts.h"
#include "parloop/HostDevice.h"

namespace kernels {

// The bed change of a source over one step by its sink behaviour (SinkType): "exact" takes the
// rate as it is, "available" never removes more than lies above the fixed bed, "infinity"
// removes all of it whatever the rate; an unknown code changes nothing. A sink never adds
// material, not even on a bed already below its fixed bed.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real sourceBedChange(int sinkType, Real rate, Real dt, Real bed, Real fixedBed) {
  namespace mor = model::morphology;
  const Real change = rate * dt;
  const Real aboveFixedBed = std::min(Real(0), fixedBed - bed);  // the most a sink may remove, negative
  switch (sinkType) {
    case mor::TotalExact: return change;
    case mor::TotalAvailable: return change < Real(0) ? std::max(change, aboveFixedBed) : change;
    case mor::TotalInfinity: return change < Real(0) ? aboveFixedBed : change;
    default: return Real(0);
  }
}

// numValue: the source's record (sourceRecord positions of model::morphology); the layer groups
// are null where the class count uses no group; check: lowered when the bed ends more than the
// precision's threshold below the fixed bed.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_MORPHOLOGY_Source(const Real* dt, const Real* numValue, const int* sinkType, const Real* fixBedEl,
                                                         Real* bottomEl, Real* hydState, Real* acLThick, Real* subLayEl, int* subLayId,
                                                         Real* active1, Real* active2, Real* active3, Real* active4, Real* sublayer01,
                                                         Real* sublayer02, Real* sublayer03, Real* sublayer04, Real* sublayer11,
                                                         Real* sublayer12, Real* sublayer13, Real* sublayer14, int* check) {
  namespace record = model::morphology::sourceRecord;
  const int n = storedGrainClasses();
  const Real oldBed = *bottomEl;
  const Real change = sourceBedChange(*sinkType, numValue[record::rate], *dt, oldBed, *fixBedEl);
  const Real newBed = oldBed + change;
  Real loss[maxGrainClasses] = {};
  for (int k = 0; k < n; ++k) loss[k] = -change * numValue[record::firstFraction + k];
  const BedLayerGroups<Real> groups{{active1, active2, active3, active4},
                                    {sublayer01, sublayer02, sublayer03, sublayer04},
                                    {sublayer11, sublayer12, sublayer13, sublayer14}};
  moveCellLayers(newBed, oldBed, loss, acLThick, subLayEl, subLayId, groups);
  *bottomEl = newBed;
  hydState[0] += change;
  bool passed = true;
  if (newBed - *fixBedEl < -Thresholds<Real>::tiny) {
    std::printf("MASS BALANCE PROBLEM: z = %g < zFix = %g\n", static_cast<double>(newBed),
                static_cast<double>(*fixBedEl));
    passed = false;
  }
  *check = std::min(*check, passed ? 1 : 0);
}

// enumerator: absent unless in debug mode; fixBedSF: the bed the feature prescribes.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_MASSMOVEMENT_Update(const int* enumerator, const Real* fixBedSF, Real* hydState, Real* bottomEl,
                                                           int* isWetted, int* check) {
  hydState[0] += *fixBedSF - *bottomEl;
  *bottomEl = *fixBedSF;
  const bool passed = classifyUpdatedCell(*bottomEl, enumerator, hydState, isWetted);
  *check = std::min(*check, passed ? 1 : 0);
}

}  // namespace kernels
