// Body of the source data modifications (`ClModDat`): each element applies one rule to one
// source data record (12 values): a total inflow into a rate per area of the source's region,
// a rain intensity in mm/h into m/s, an air temperature into the saturation vapour pressure,
// tracer loads per area, or a copy of five values.
//
// `ModfInfo` = (code, written position w, first read position r1, ...), codes and positions as
// ModelContracts.h names them; the loader keeps every position a code uses inside the record
// (`validateCellModifications`). A region without area gives a rate of 0.
#pragma once

#include <cmath>

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "model/ModelContracts.h"
#include "parloop/HostDevice.h"

namespace kernels {

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_DATA_CellModification(const int* modfInfo, const Real* geomArea,
                                                             const Real* /*time*/, Real* numValue) {
  Real* V = numValue;
  const int w = modfInfo[model::modificationEntry::written];
  const int r1 = modfInfo[model::modificationEntry::firstRead];
  const Real invArea = guardedInverse(*geomArea);
  using Rule = model::CellModification;
  switch (static_cast<Rule>(modfInfo[model::modificationEntry::code])) {
    case Rule::PerRegionArea: V[w] = V[r1] * invArea; break;
    case Rule::MillimetresPerHour: V[w] = V[r1] / Real(3600000); break;  // to m/s
    case Rule::SaturationVapourPressure: {
      const Real T = V[r1];  // degrees Celsius; the pressure in kPa
      V[w] = Real(0.61078) * std::exp(Real(17.27) * T / (T + Real(237.3)));
      break;
    }
    case Rule::TracersPerRegionArea:
      for (int i = 0; i < intParameter(model::ParameterID::NumTracers); ++i) {
        V[w + i] = V[r1 + i] * invArea;
      }
      break;
    case Rule::CopyFive:
      for (int k = 0; k < 5; ++k) V[w + k] = V[r1 + k];
      break;
    default: break;
  }
}

}  // namespace kernels
