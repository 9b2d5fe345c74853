/*
 * Supplies the discharge and sediment transport of the boundaries to the history output of the
 * base class. An item indexes boundaries_, whose names, hydraulic and sediment parts run in
 * parallel; a value is Q or Qsed. Component 0 of Qsed is the total and component c the grain class
 * c - 1, a numbering that getNumSubValues, getValue and getValueLabel share and must change
 * together.
 */
#include "KORVplane/output/KPOutputSingleBoundary.h"

#include "KORVdatainfo/OutputAllBaseInfo.h"
#include "KORVcore/GrainMixture.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KorvException.h"

#include <sstream>

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/output/KPOutputSingleBoundary";
enum Value : std::size_t { Q = 0, Qsed = 1 };

}  // namespace

OutputSingleBoundary::OutputSingleBoundary(
    Grid* grid, GridV* bedloadGrid, const SedParameters* sedimentParameters, double startTime, double interval,
    std::string prefix, bool combined, int flushInterval,
    const std::vector<const HydraulicBoundaryReading*>& hydraulicBoundaries,
    const std::vector<const SedimentBoundaryReading*>& sedimentBoundaries, const std::vector<std::string>& values)
    : OutputSingleHistory(grid, bedloadGrid, sedimentParameters, startTime, interval, std::move(prefix), combined,
                          flushInterval),
      boundaries_(hydraulicBoundaries, sedimentBoundaries) {
  setValues(values);
  // Checking the names at construction stops the run before a record is written for an unknown
  // boundary.
  for (const std::string& name : boundaries_.names)
    if (grid_->getEdgeString(name) == nullptr)
      korv::fail("Stringdef '" + name +
                 "' you are trying to use within the boundary_history output does not exist within grid.");
}

// Three classes give 4 components, the total and one each. A single class would only repeat the
// total, so it gets 1, as does a run without sediment parameters.
std::size_t OutputSingleBoundary::getNumSubValues(std::size_t value) const {
  const std::size_t classes = sedParams_ != nullptr ? sedParams_->getNumGrainClasses() : 0;
  return value == Qsed && classes > 1 ? classes + 1 : 1;
}

double OutputSingleBoundary::getValue(std::size_t item, std::size_t value, std::size_t component) const {
  KORV_ASSERT(boundaries_.hydraulic.size() > item, unit, "hydBoundaries_.size() > point_idx");
  if (value == Q) {
    const HydraulicBoundaryReading* boundary = boundaries_.hydraulic[item];
    return boundary != nullptr ? boundary->getSignedDischarge() : 0.0;
  }
  KORV_ASSERT(value == Qsed, unit, "unhandled value '" + std::to_string(value) + "'. please implement");
  const SedimentBoundaryReading* boundary = boundaries_.sediment[item];
  // The component is not looked at for a boundary without a sediment part: its total and its
  // classes are all 0.
  if (boundary == nullptr) return 0.0;
  return component == 0 ? boundary->getTotalTransport() : boundary->getClassTransport(component - 1);
}

bool OutputSingleBoundary::isBookedRate(std::size_t value) const { return value == Qsed; }
bool OutputSingleBoundary::isStepRate(std::size_t value) const { return value == Q; }

// The value index is ignored because Qsed is the only booked rate.
double OutputSingleBoundary::getBookedVolume(std::size_t item, std::size_t, std::size_t component) const {
  return boundaries_.bookedVolume(item, component);
}

std::string OutputSingleBoundary::getValueLabel(std::size_t value, std::size_t component) const {
  KORV_ASSERT(value == Q || value == Qsed, unit, "unhandled value idx");
  if (value == Q) return "Q [m3/s]";
  if (component == 0) return "Qsed tot [m3/s]";
  std::ostringstream label;
  // The factor turns metres into millimetres: a diameter of 0.0005 gives "Qsed d=0.5 mm [m3/s]".
  // sedParams_ is not null here, provided the component lies below getNumSubValues, which allows
  // more than one only with parameters present.
  label << "Qsed d=" << 1000.0 * sedParams_->getGrainClasses().at(component - 1).getDiameter() << " mm [m3/s]";
  return label.str();
}

std::vector<std::string> OutputSingleBoundary::getValueNames() const {
  return Korvella::OutputAllBaseInfo::boundaryValueNames();
}

std::string OutputSingleBoundary::getItemLabel(std::size_t item) const {
  KORV_ASSERT(boundaries_.names.size() > item, unit, "boundaryNames_.size() > ii");
  return getTypeLabel() + "_" + boundaries_.names[item];
}

}  // namespace KorvPlane
