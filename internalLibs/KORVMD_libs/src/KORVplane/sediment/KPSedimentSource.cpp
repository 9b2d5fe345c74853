/*
 * Asking the exchange term for a rate is reported as misuse, and the 0 returned moves no bed.
 */
#include "KORVplane/sediment/KPSedimentSource.h"

#include "KORVcore/MessageReporter.h"

namespace KorvPlane {

double SedSourceSfk::calTerms(ElementV&, const SedParameters&, double, double) {
  Korvella::getMessageReporter().report(1, "this source term cannot be used by calling calTerms!");
  return 0.0;
}

}  // namespace KorvPlane
