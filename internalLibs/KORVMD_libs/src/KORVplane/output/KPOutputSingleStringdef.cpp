/*
 * Checks the requested strings and quantities, then serves histories over edge strings. Values,
 * components and labels come from OutputStringdefData, which gets the minimum water depth and the
 * suspended load at construction.
 */
#include "KORVplane/output/KPOutputSingleStringdef.h"

#include "KORVdatainfo/OutputAllBaseInfo.h"
#include "KORVplane/grid/KPStrings.h"
#include "KorvException.h"

namespace KorvPlane {

OutputSingleStringdef::OutputSingleStringdef(Grid* grid, GridV* bedloadGrid, double startTime,
                                             double interval, std::string prefix, bool combined,
                                             int flushInterval, std::vector<const EdgeString*> strings,
                                             const std::vector<std::string>& values, double minWaterDepth,
                                             const AdvecDiffCalc* suspendedLoad)
    : OutputSingleHistory(grid, bedloadGrid, nullptr, startTime, interval, std::move(prefix), combined,
                          flushInterval),
      edgeStrings_(std::move(strings)),
      data_(minWaterDepth, suspendedLoad) {
  // Discharges, concentrations and velocities take their sign from the upstream cells, so a string
  // without them is refused before any value is parsed.
  for (const EdgeString* string : edgeStrings_)
    if (string->upstreamElements_.empty())
      korv::fail("EdgeString " + string->getName() + " has no upstream direction defined.");
  setValues(values);
  requireEach([&](std::size_t value) {
    // A null bed-load grid means there are no sediment elements for Qsed to read.
    if (value == OutputStringdefData::Qsed && gridV_ == nullptr)
      korv::fail("You asked for 'Qsed' output (bed load) which is only available if you include bed load into your "
                 "model.");
    if (value == OutputStringdefData::conc && suspendedLoad == nullptr)
      korv::fail("You asked for 'conc' output (concentration) which is only available if you include "
                 "suspension load into your model.");
  });
}

std::vector<std::string> OutputSingleStringdef::getValueNames() const {
  // The index of a name in this list is handed on unchanged, so the order must match the value
  // constants of OutputStringdefData.
  return Korvella::OutputAllBaseInfo::stringdefValueNames();
}

bool OutputSingleStringdef::isStepRate(std::size_t value) const {
  // The remaining quantities (velocity, levels and heads) describe a state, not an amount carried
  // through a step.
  return value == OutputStringdefData::Q || value == OutputStringdefData::Qsed || value == OutputStringdefData::conc;
}

std::string OutputSingleStringdef::getItemLabel(std::size_t item) const {
  KORV_ASSERT(item < edgeStrings_.size(), "KORVplane/output/KPOutputSingleStringdef", "ii < edgeStrings_.size()");
  return getTypeLabel() + "_" + edgeStrings_[item]->getName();
}

}  // namespace KorvPlane
