/*
 * Reads the plane model's switches from the morphology input after the base class has read the
 * shared parameters, and chooses between two retention curves. A block that is absent leaves its
 * switches at the defaults of the class.
 */
#include "KORVplane/sediment/KPSedParameters.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVparse/plane/IRbedload2d.h"
#include "KORVparse/plane/IRbedparameter2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/plane/IRmorph2d.h"
#include "KORVparse/plane/IRsuspload2d.h"
#include "KORVparse/plane/IRsuspparam2d.h"

namespace KorvPlane {

SedParameters::SedParameters(const KORVparse::IRkorvplane& plane) : Korvella::SedParameters(plane) {
  Korvella::getMessageReporter().report(3, "Definition of sediment parameters");
  const KORVparse::IRmorph2d* morphology = plane.morph_ptr;
  if (morphology == nullptr) return;
  // Bed load counts as active as soon as its block exists, even without a parameter block.
  bedloadActive_ = morphology->bedload_ptr != nullptr;
  if (bedloadActive_ && morphology->bedload_ptr->parameter_ptr != nullptr) {
    const KORVparse::IRbedparameter2d& parameter = *morphology->bedload_ptr->parameter_ptr;
    limitBedloadWetted_ = KORVtools::toUpperCase(parameter.limit_bedload_wetted) != "OFF";
    useRealEdgeLengths_ = parameter.use_real_edge_lengths == "on";
  }
  if (morphology->susp_load_ptr != nullptr && morphology->susp_load_ptr->susp_param_ptr != nullptr)
    useTransportTypeFactor_ = morphology->susp_load_ptr->susp_param_ptr->use_transport_type_factor == "yes";
}

const Korvella::RetentionCurve* SedParameters::getRetentionCurve() const {
  // The curve handed over takes precedence over the base class's own; it is held as a plain
  // pointer, so its owner must keep it alive.
  return subsurfaceCurve_ != nullptr ? subsurfaceCurve_ : Korvella::SedParameters::getRetentionCurve();
}

}  // namespace KorvPlane
