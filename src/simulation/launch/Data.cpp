// Launch functions of the data-series kernels: the interpolation of the user's series into the
// boundary (17) and source (18) data records, and the rules that turn those values into the form
// the boundary and source kernels use (19, 20). Their load checks keep every series length and
// record position inside its array, so that the bodies never index past them.
#include "LaunchArguments.h"
#include "LaunchRegistry.h"
#include "LoadChecks.h"
#include "Precision.h"

#include "kernels/LoadValidation.h"
#include "kernels/data/CellModification.h"
#include "kernels/data/EdgeModification.h"
#include "kernels/data/Interpolation.h"

namespace simulation::launch {

namespace {

// Each element of EdInterp names one input series through its map, holds its own key, and writes
// one boundary record through a second map. The node-string state is passed as well as the time,
// so the body can look a series up by something other than time. The record is bound as Write, so
// it must be filled here before launchEdgeDataModification reads and changes it.
void launchEdgeDataInterpolation(KORVdomain& domain) {
  // The domain keeps its time as a double and the body works in Real. The loop receives the
  // address of this local, so it has to stay alive until parLoop returns.
  const Real time = static_cast<Real>(domain.currentTime);
  parloop::parLoop(seriesLoopName(domain, KernelID::EdgeDataInterpolation, "kernel_DATA_EdgeInterpolation"),
                   domain.set(SetID::EdInterp), body<kernels::kernel_DATA_EdgeInterpolation<Real>>,
                   through(domain, DataID::NumValue_InSeries, MapID::EdInterp_InSeries, 0, Access::Read),
                   through(domain, DataID::ListSize_InSeries, MapID::EdInterp_InSeries, 0, Access::Read),
                   own(domain, DataID::KeyPostn_EdInterp, Access::Read),
                   through(domain, DataID::HydState_NodeStrg, MapID::EdInterp_NodeStrg, 0, Access::Read),
                   argGbl(&time, 1, Access::Read),
                   through(domain, DataID::NumValue_EdgeData, MapID::EdInterp_EdgeData, 0, Access::Write));
}

// Works like the edge loop but binds no node-string state: time is the only changing quantity the
// body can look a series up by. The order of these arguments must match the body's parameters.
void launchCellDataInterpolation(KORVdomain& domain) {
  const Real time = static_cast<Real>(domain.currentTime);
  parloop::parLoop(seriesLoopName(domain, KernelID::CellDataInterpolation, "kernel_DATA_CellInterpolation"),
                   domain.set(SetID::ClInterp), body<kernels::kernel_DATA_CellInterpolation<Real>>,
                   through(domain, DataID::NumValue_InSeries, MapID::ClInterp_InSeries, 0, Access::Read),
                   through(domain, DataID::ListSize_InSeries, MapID::ClInterp_InSeries, 0, Access::Read),
                   own(domain, DataID::KeyPostn_ClInterp, Access::Read),
                   argGbl(&time, 1, Access::Read),
                   through(domain, DataID::NumValue_CellData, MapID::ClInterp_CellData, 0, Access::Write));
}

// The node strings' morphological state is passed once the morphology has started, as the body
// decides by the same test.
void launchEdgeDataModification(KORVdomain& domain) {
  // The same Real value feeds the morphology test below and the body. Testing the double instead
  // could give another answer close to the start time in single precision, and the body would then
  // expect arguments that were not bound.
  const Real time = static_cast<Real>(domain.currentTime);
  const int morphology = kernels::isMorphologyActive(time) ? 1 : 0;
  // This map has two entries per element, so each string quantity is bound twice, with index 0 and
  // index 1, and the body receives the values of both strings.
  const MapID strings = MapID::EdModDat_NodeStrg;
  // LocalDat and the boundary record are ReadWrite because the body starts from what they already
  // hold: its own stored values, and the value the interpolation has just written. Run before the
  // interpolation, it would work on the record of an earlier launch.
  parloop::parLoop(seriesLoopName(domain, KernelID::EdgeDataModification, "kernel_DATA_EdgeModification"),
                   domain.set(SetID::EdModDat), body<kernels::kernel_DATA_EdgeModification<Real>>,
                   own(domain, DataID::ModfInfo_EdModDat, Access::Read),
                   through(domain, DataID::HydState_NodeStrg, strings, 0, Access::Read),
                   through(domain, DataID::HydState_NodeStrg, strings, 1, Access::Read),
                   throughIf(morphology, domain, DataID::MorState, strings, 0, Access::Read),
                   throughIf(morphology, domain, DataID::MorState, strings, 1, Access::Read),
                   through(domain, DataID::ListSize_NodeStrg, strings, 0, Access::Read),
                   through(domain, DataID::ListSize_NodeStrg, strings, 1, Access::Read),
                   through(domain, DataID::TotalLen, strings, 0, Access::Read),
                   through(domain, DataID::TotalLen, strings, 1, Access::Read),
                   argGbl(&time, 1, Access::Read),
                   own(domain, DataID::LocalDat, Access::ReadWrite),
                   through(domain, DataID::NumValue_EdgeData, MapID::EdModDat_EdgeData, 0, Access::ReadWrite));
}

// The source record is changed in place, so this loop has to follow launchCellDataInterpolation
// within a step. Each element reaches one region's area and one record through its maps.
void launchCellDataModification(KORVdomain& domain) {
  const Real time = static_cast<Real>(domain.currentTime);
  parloop::parLoop(seriesLoopName(domain, KernelID::CellDataModification, "kernel_DATA_CellModification"),
                   domain.set(SetID::ClModDat), body<kernels::kernel_DATA_CellModification<Real>>,
                   own(domain, DataID::ModfInfo_ClModDat, Access::Read),
                   through(domain, DataID::GeomArea_MatIDRgn, MapID::ClModDat_MatIDRgn, 0, Access::Read),
                   argGbl(&time, 1, Access::Read),
                   through(domain, DataID::NumValue_CellData, MapID::ClModDat_CellData, 0, Access::ReadWrite));
}

// Host values of an integer array and its element count; null when the model lacks the array.
struct IntTable {
  // Points at the array's host values; IntTable does not own them and frees nothing.
  const int* values;
  // The number of set elements, not of ints: a table with several ints per element is longer than
  // count, and the validators have to know its width.
  int count;
};

// A missing array gives a null pointer and a zero count, which the checks below take as nothing to
// validate.
IntTable intTable(const KORVdomain& domain, DataID id) {
  parloop::Dat* dat = domain.dat(id);
  if (dat == nullptr) return {nullptr, 0};
  return {dat->hostAs<int>(), dat->set().size()};
}

int tracerCount() { return kernels::intParameter(model::ParameterID::NumTracers); }

// The series lengths are checked before the keys that refer to the series. The cell check repeats
// the series part, so each check is complete by itself, whichever of the two kernels a model uses.
void checkEdgeInterpolations(const KORVdomain& domain) {
  const IntTable series = intTable(domain, DataID::ListSize_InSeries);
  if (series.values) kernels::validateSeriesTable(series.values, series.count);
  const IntTable keys = intTable(domain, DataID::KeyPostn_EdInterp);
  if (keys.values) kernels::validateEdgeInterpolations(keys.values, keys.count);
}

void checkCellInterpolations(const KORVdomain& domain) {
  const IntTable series = intTable(domain, DataID::ListSize_InSeries);
  if (series.values) kernels::validateSeriesTable(series.values, series.count);
  const IntTable keys = intTable(domain, DataID::KeyPostn_ClInterp);
  if (keys.values) kernels::validateCellInterpolations(keys.values, keys.count);
}

// The tracer count goes along with the rules, so a rule can be checked against the number of
// tracers the model has.
void checkEdgeModifications(const KORVdomain& domain) {
  const IntTable rules = intTable(domain, DataID::ModfInfo_EdModDat);
  if (rules.values) kernels::validateEdgeModifications(rules.values, rules.count, tracerCount());
}

void checkCellModifications(const KORVdomain& domain) {
  const IntTable rules = intTable(domain, DataID::ModfInfo_ClModDat);
  if (rules.values) kernels::validateCellModifications(rules.values, rules.count, tracerCount());
}

}  // namespace

KORV_REGISTER_LAUNCH(model::KernelID::EdgeDataInterpolation, launchEdgeDataInterpolation);
KORV_REGISTER_LAUNCH(model::KernelID::CellDataInterpolation, launchCellDataInterpolation);
KORV_REGISTER_LAUNCH(model::KernelID::EdgeDataModification, launchEdgeDataModification);
KORV_REGISTER_LAUNCH(model::KernelID::CellDataModification, launchCellDataModification);
// Each check is registered under the same kernel ID as the launch whose tables it covers; a new
// launch that indexes with loaded values needs its own entry here.
KORV_REGISTER_LOAD_CHECK(model::KernelID::EdgeDataInterpolation, checkEdgeInterpolations);
KORV_REGISTER_LOAD_CHECK(model::KernelID::CellDataInterpolation, checkCellInterpolations);
KORV_REGISTER_LOAD_CHECK(model::KernelID::EdgeDataModification, checkEdgeModifications);
KORV_REGISTER_LOAD_CHECK(model::KernelID::CellDataModification, checkCellModifications);

}  // namespace simulation::launch
