// SedParameters (plane): the sediment parameters of one plane sub-domain with a MORPHOLOGY
// block: the shared grain classes, densities, porosity and control volumes of
// Korvella::SedParameters, read from the region's blocks, and the retention curve that the
// pore-pressure coupling hands over. The plane sediment model's own switches are read with it.
#pragma once

#include "KORVroot/SedParameters.h"

namespace KORVparse {
class IRkorvplane;
}

namespace KorvPlane {

class SedParameters : public Korvella::SedParameters {
public:
  // Without input: the defaults (tests and the pore-pressure coupling's own use).
  SedParameters() = default;
  // From the region, which has a MORPHOLOGY block; reports "Definition of sediment parameters".
  explicit SedParameters(const KORVparse::IRkorvplane& plane);

  // The subsurface's curve, which the pore-pressure coupling hands over, else the own one;
  // none when neither is defined.
  const Korvella::RetentionCurve* getRetentionCurve() const;
  void setSubsurfaceRetentionCurve(const Korvella::RetentionCurve* curve) { subsurfaceCurve_ = curve; }

private:
  const Korvella::RetentionCurve* subsurfaceCurve_ = nullptr;  // the subsurface model's
};

}  // namespace KorvPlane
