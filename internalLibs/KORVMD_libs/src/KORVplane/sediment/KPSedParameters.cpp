#include "KORVplane/sediment/KPSedParameters.h"

#include "KORVcore/MessageReporter.h"

namespace KorvPlane {

SedParameters::SedParameters(const KORVparse::IRkorvplane& plane) : Korvella::SedParameters(plane) {
  Korvella::getMessageReporter().report(3, "Definition of sediment parameters");
}

}  // namespace KorvPlane
