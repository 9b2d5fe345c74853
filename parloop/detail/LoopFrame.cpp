/*
 * Does the work around a parallel loop that needs no kernel types. Construction settles where the
 * loop runs, checks the arguments, and only then moves data to that side and starts the clock, so
 * a rejected argument throws before any data has moved. The caller then runs the elements, asking
 * for the plan where it needs one, and calls finish last, which books time and bytes and marks
 * written data on the side chosen at construction. The frame keeps references to the name and the
 * argument array, so both must outlive it.
 */
#include "parloop/detail/LoopFrame.h"

#include "parloop/Device.h"
#include "parloop/LoopDevice.h"
#include "parloop/Timing.h"
#include "parloop/detail/Sources.h"
#include "parloop/detail/State.h"

#include "KorvException.h"

#include <iostream>

namespace parloop::detail {

namespace {

// Called from the initialiser list because set_ is a reference: a null set has to throw before it
// is bound.
const Set& requireSet(const LoopName& name, const Set* set) {
  if (!set) korv::fail("Loop '" + std::string(name.label) + "' started without a set.");
  return *set;
}

bool hostInMixedRun(const LoopName& name, Backend backend) {
  return backend == Backend::Device && name.hostInMixedRuns && mixedHostLoops() != MixedHostLoops::Off;
}

// A device-compiled loop yields true even with a null device, which the constructor then reports
// as an error; a host-compiled loop without a device falls back to the host.
bool runsOnDevice(const LoopName& name, Backend backend, bool deviceCompiled, const LoopDevice* device) {
  if (backend != Backend::Device || hostInMixedRun(name, backend)) return false;
  return deviceCompiled || (device && device->runsHostCompiledLoops());
}

}  // namespace

// Members initialise in declaration order, so backend_ and device_ must stay declared before
// onDevice_, which is computed from them.
LoopFrame::LoopFrame(const LoopName& name, const Set* set, const Arg* args, std::size_t count,
                     const ParamShape* shapes, bool deviceCompiled)
    : name_(name), set_(requireSet(name, set)), args_(args), count_(count), backend_(parloop::backend()),
      device_(loopDevice()), onDevice_(runsOnDevice(name, backend_, deviceCompiled, device_)),
      threads_(backend_ == Backend::OpenMP ? threadCount() : 1) {
  for (std::size_t i = 0; i < count_; ++i) check(i, shapes[i]);
  if (onDevice_ && !device_)
    korv::fail("Loop '" + std::string(name_.label) +
               "' is to run on the device, but the device backend has not been started (parloop::init).");
  for (std::size_t i = 0; i < count_; ++i) {
    if (args_[i].kind != Arg::Kind::Data || !args_[i].inUse) continue;
    // One mapped argument in use makes the whole loop indirect; globals and unused arguments never
    // do.
    indirect_ = indirect_ || args_[i].isIndirect();
    if (onDevice_) bringToDevice(*args_[i].dat);
    else bringToHost(*args_[i].dat);
  }
  // Has to follow the loop above, which settles indirect_.
  blockAndColourOrder_ = indirect_ && hostInMixedRun(name_, backend_) && mixedHostLoops() == MixedHostLoops::BlockAndColour;
  if (diagnosticsLevel() > 2) {
    if (indirect_) std::cout << " kernel routine with indirection: " << name_.routine << '\n';
    else std::cout << " kernel routine w/o indirection:  " << name_.routine << std::flush;
  }
  // Started last, so checks and data transfers stay out of the loop's recorded time.
  start_ = wallTime();
}

void LoopFrame::reject(std::size_t i, const std::string& problem) const {
  const Arg& arg = args_[i];
  // The data pointer may be null here, since check also rejects arguments that have none.
  std::string what = arg.kind == Arg::Kind::Global ? "global" : arg.dat ? "data '" + arg.dat->name() + "'" : "data";
  korv::fail("Loop '" + std::string(name_.label) + "', argument " + std::to_string(i + 1) + " (" + what +
             "): " + problem);
}

void LoopFrame::check(std::size_t i, const ParamShape& shape) const {
  const Arg& arg = args_[i];
  // Held as a std::string so that type names compare by text, not by address.
  const std::string expected = shape.typeName;
  if (arg.kind == Arg::Kind::Global) {
    if (shape.isVector) reject(i, "the kernel expects a vector of pointers, the argument is a global.");
    if (!arg.global) reject(i, "no value given.");
    if (arg.typeName != expected) reject(i, std::string(arg.typeName) + " value, the kernel expects " + expected + ".");
    if (arg.access == AccessMode::Write || arg.access == AccessMode::ReadWrite)
      reject(i, std::string("a global is read or reduced, not given ") + accessName(arg.access) + " access.");
    if (isReduction(arg.access) && !arg.writable) reject(i, "a reduction needs a writable value.");
    // Minimum and maximum partials lie reductionSlot (64) values apart per thread, so a wider
    // reduction would run into the next thread's slot. Globals that are only read have no upper
    // limit.
    if (arg.dim < 1 || (isReduction(arg.access) && arg.dim > reductionSlot))
      reject(i, "dimension " + std::to_string(arg.dim) + " is outside 1 .. " + std::to_string(reductionSlot) + ".");
    return;
  }
  // Nothing further is checked for an unused argument, so its data pointer may be null.
  if (!arg.inUse) return;
  if (!arg.dat) reject(i, "no data array is declared for it.");
  const Dat& dat = *arg.dat;
  if (dat.typeName() != expected) reject(i, dat.typeName() + " values, the kernel expects " + expected + ".");
  if (arg.access == AccessMode::Min || arg.access == AccessMode::Max)
    reject(i, std::string(accessName(arg.access)) + " access is for globals only.");
  if (!arg.map) {
    if (arg.index != -1) reject(i, "map entry " + std::to_string(arg.index) + " given without a map.");
    if (&dat.set() != &set_) reject(i, "lives on set '" + dat.set().name() + "', the loop runs over '" + set_.name() + "'.");
  } else {
    const Map& map = *arg.map;
    if (&map.from() != &set_)
      reject(i, "map '" + map.name() + "' starts from set '" + map.from().name() + "', the loop runs over '" + set_.name() + "'.");
    if (&map.to() != &dat.set())
      reject(i, "map '" + map.name() + "' leads to set '" + map.to().name() + "', the data lives on '" + dat.set().name() + "'.");
    // With arity 3, entries 0, 1 and 2 pick one element and -3 asks for all of them; -1, -2 and 3
    // are rejected.
    if (arg.index >= map.arity() || (arg.index < 0 && arg.index != -map.arity()))
      reject(i, "map entry " + std::to_string(arg.index) + " does not fit map '" + map.name() + "' of arity " +
                    std::to_string(map.arity()) + ".");
  }
  if (shape.isVector != arg.isVector())
    reject(i, shape.isVector ? "the kernel expects a vector of pointers (map entry -arity)."
                             : "a vector argument (map entry -arity) needs a kernel parameter of pointers.");
}

const Plan& LoopFrame::plan() {
  if (!plan_) plan_ = &findPlan(name_.label, set_, args_, count_, onDevice_ ? 1 : blockSize());
  return *plan_;
}

void LoopFrame::finish() {
  // Taken first, so the plan lookup and byte counting below are not timed.
  const double elapsed = wallTime() - start_;
  KernelRecord& r = record(name_.label);
  ++r.count;
  r.time += elapsed;
  // Loops that run by a plan take their byte counts from it; an empty set skips the plan and
  // counts by its arguments.
  if ((backend_ == Backend::OpenMP || onDevice_ || blockAndColourOrder_) && indirect_ && size() > 0) {
    r.transferUsed += plan().transferUsed;
    r.transferTotal += plan().transferTotal;
  } else {
    const double bytes = accessBytes(set_, args_, count_);
    r.transferUsed += bytes;
    r.transferTotal += bytes;
  }
  for (std::size_t i = 0; i < count_; ++i) {
    const Arg& arg = args_[i];
    if (arg.kind != Arg::Kind::Data || !arg.inUse || !isWritten(arg.access)) continue;
    if (onDevice_) markDeviceWritten(*arg.dat);
    else markHostWritten(*arg.dat);
  }
}

}  // namespace parloop::detail
