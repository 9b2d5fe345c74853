// What the hiding formulas mpm_multi, ashidamichiue and smartjaeggi_multi share: the reference
// critical value of a mixture and the Egiazaroff hiding factor in the form of Ashida and
// Michiue.
#pragma once

#include "KORVroot/SedParameters.h"

#include <cstddef>

namespace Korvella {

class GrainMixture;
class ThetaCritical;

// xi = (log10(19) / log10(19 ratio))^2 for ratio = d_i / d_ref above 0.4, 0.843 / ratio below.
double egiazaroffHidingFactor(double ratio);

struct ReferenceCritical {
  double thetaCritical;  // theta_ref
  double diameter;       // d_ref
};

// theta_ref of class i: the user's class value when the object is constant; otherwise by the
// reference: the curve value of the mean, geometric mean or median diameter, or the class
// value ("fraction"). Without a reference the error "No reference theta_critical_hiding
// defined!" (level 1) and 0. d_ref starts as the mean diameter.
ReferenceCritical referenceThetaCritical(const ThetaCritical& thetaCritical,
                                         const GrainMixture& mixture, std::size_t classIndex,
                                         HidingReference reference, double meanDiameter);

}  // namespace Korvella
