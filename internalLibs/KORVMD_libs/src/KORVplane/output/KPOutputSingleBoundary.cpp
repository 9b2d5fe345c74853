#include "KORVplane/output/KPOutputSingleBoundary.h"

#include "KORVdatainfo/OutputAllBaseInfo.h"
#include "KORVplane/grid/KPGrid.h"
#include "KorvException.h"

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/output/KPOutputSingleBoundary";
enum Value : std::size_t { Q = 0, Qsed = 1 };

}  // namespace

OutputSingleBoundary::OutputSingleBoundary(
    Grid* grid, GridV* bedloadGrid, double startTime, double interval, std::string prefix, bool combined,
    int flushInterval, const std::vector<const HydraulicBoundaryReading*>& hydraulicBoundaries,
    const std::vector<const SedimentBoundaryReading*>& sedimentBoundaries, const std::vector<std::string>& values)
    : OutputSingleHistory(grid, bedloadGrid, nullptr, startTime, interval, std::move(prefix), combined,
                          flushInterval),
      boundaries_(hydraulicBoundaries, sedimentBoundaries) {
  setValues(values);
  for (const std::string& name : boundaries_.names)
    if (grid_->getEdgeString(name) == nullptr)
      korv::fail("Stringdef '" + name +
                 "' you are trying to use within the boundary_history output does not exist within grid.");
}

double OutputSingleBoundary::getValue(std::size_t item, std::size_t value, std::size_t) const {
  KORV_ASSERT(boundaries_.hydraulic.size() > item, unit, "hydBoundaries_.size() > point_idx");
  if (value == Q) {
    const HydraulicBoundaryReading* boundary = boundaries_.hydraulic[item];
    return boundary != nullptr ? boundary->getSignedDischarge() : 0.0;
  }
  KORV_ASSERT(value == Qsed, unit, "unhandled value '" + std::to_string(value) + "'. please implement");
  const SedimentBoundaryReading* boundary = boundaries_.sediment[item];
  return boundary != nullptr ? boundary->getTotalTransport() : 0.0;
}

std::string OutputSingleBoundary::getValueLabel(std::size_t value, std::size_t) const {
  KORV_ASSERT(value == Q || value == Qsed, unit, "unhandled value idx");
  return value == Q ? "Q [m3/s]" : "Qsed tot [m3/s]";
}

std::vector<std::string> OutputSingleBoundary::getValueNames() const {
  return Korvella::OutputAllBaseInfo::boundaryValueNames();
}

std::string OutputSingleBoundary::getItemLabel(std::size_t item) const {
  KORV_ASSERT(boundaries_.names.size() > item, unit, "boundaryNames_.size() > ii");
  return getTypeLabel() + "_" + boundaries_.names[item];
}

}  // namespace KorvPlane
