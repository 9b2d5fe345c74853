// SedParameters (plane): the sediment parameters of one plane sub-domain with a MORPHOLOGY
// block: the shared grain classes, densities, porosity and control volumes of
// Korvella::SedParameters, read from the region's blocks, and the retention curve that the
// pore-pressure coupling hands over. The plane sediment model's own switches are read with it:
// whether the region moves bed load at all, whether bed load stays in control volumes that
// fully wetted cells surround, whether edge lengths are taken in space, and whether the bed
// load gives way to the suspension.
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
  // BEDLOAD > PARAMETER: limit_bedload_wetted "off" in any case clears the wetted limit,
  // use_real_edge_lengths exactly "on" sets the lengths in space; SUSPENDED_LOAD > PARAMETER:
  // use_transport_type_factor exactly "yes".
  explicit SedParameters(const KORVparse::IRkorvplane& plane);

  bool bedloadActive_ = true;
  bool limitBedloadWetted_ = true;
  bool useRealEdgeLengths_ = false;
  bool useTransportTypeFactor_ = false;

  // The subsurface's curve, which the pore-pressure coupling hands over, else the own one;
  // none when neither is defined.
  const Korvella::RetentionCurve* getRetentionCurve() const;
  void setSubsurfaceRetentionCurve(const Korvella::RetentionCurve* curve) { subsurfaceCurve_ = curve; }

private:
  const Korvella::RetentionCurve* subsurfaceCurve_ = nullptr;  // the subsurface model's
};

}  // namespace KorvPlane
