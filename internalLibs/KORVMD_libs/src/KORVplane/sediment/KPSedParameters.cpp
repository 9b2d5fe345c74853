#include "KORVplane/sediment/KPSedParameters.h"

#include "KORVcore/MessageReporter.h"

namespace KorvPlane {

SedParameters::SedParameters(const KORVparse::IRkorvplane& plane) : Korvella::SedParameters(plane) {
  Korvella::getMessageReporter().report(3, "Definition of sediment parameters");
}

const Korvella::RetentionCurve* SedParameters::getRetentionCurve() const {
  return subsurfaceCurve_ != nullptr ? subsurfaceCurve_ : Korvella::SedParameters::getRetentionCurve();
}

}  // namespace KorvPlane
