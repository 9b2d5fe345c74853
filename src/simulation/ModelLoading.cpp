// Loading of the model-definition file: kernel plans, sets, maps and the lists of what is
// restored and written; and the checks that a loaded model can run.
#include "KORVcommon.h"

#include "FileFailures.h"
#include "LaunchRegistry.h"

#include "ModelDefinitionFile.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Relations.h"
#include "h5io/Dataset.h"
#include "kernels/Parameters.h"
#include "h5io/File.h"
#include "parloop/Runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace simulation {

namespace {

using model::idText;

// Sorting comes first because std::unique drops only neighbouring duplicates.
void sortUnique(std::vector<model::DataID>& ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

template <typename T>
bool contains(const std::vector<T>& list, T value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// Joins two parallel tables by row number: row n of the identifiers belongs to row n of the
// execution times. The check for rows x 3 values keeps the pointer arithmetic below inside the
// second table.
void KORVcommon::readKernelPlanRows() {
  withFileContext(initializingFailed, [&] {
    h5io::Dataset ids = h5io::openDataset(*runfile, model::KernelIdsPath);
    const h5io::Dimensions dims = ids.readDimensions();
    if (dims[1] != 1) throw h5io::InvalidDataSetSize(runfile->getName(), model::KernelIdsPath);
    const std::uint64_t rows = dims[0];
    h5io::ArrayBuffer<std::int32_t> idTable = ids.readArray<std::int32_t>();
    h5io::Dataset execution = h5io::openDataset(*runfile, model::KernelExecutionPath);
    execution.checkDimensions(rows, 3);
    h5io::ArrayBuffer<double> times = execution.readArray<double>();

    for (std::uint64_t row = 0; row < rows; ++row) {
      const auto id = static_cast<model::KernelID>(idTable.data()[row]);
      // The times lie row by row as start, interval, end, so row 2 begins at value 6.
      const double* plan = times.data() + 3 * row;
      if (model::KernelProps().count(id) == 0) {
        korv::fail(initializingFailed + std::string("row ") + std::to_string(row) + " of '" +
                   model::KernelIdsPath + "' in '" + runfileName_ + "' names kernel " + idText(id) +
                   ", which the model catalogue does not know.");
      }
      // An interval of 0 passes; NaN and infinity do not.
      if (!std::isfinite(plan[0]) || !std::isfinite(plan[1]) || !std::isfinite(plan[2]) || plan[1] < 0.0) {
        korv::fail(initializingFailed + std::string("row ") + std::to_string(row) + " of '" +
                   model::KernelExecutionPath + "' in '" + runfileName_ +
                   "' is no valid plan: start, interval and end must be finite numbers, the interval not negative.");
      }
      // Rows keep the file's order and repeated kernels stay in; activeKernelIds removes the
      // repeats for its callers.
      planRows.push_back({id, plan[0], plan[1], plan[2]});
    }
  });
}

// Belongs after readKernelPlanRows and before declareSets, which takes kernels on empty sets out
// of the table; run later, this check would refuse those kernels as not available.
void KORVcommon::checkLaunchesAvailable() {
  for (const auto& [id, count] : duplicateLaunches()) {
    // The first registration of a kernel is not counted as a duplicate, so three registrations
    // give a count of 2 and are reported as 3.
    korv::fail("kernel " + idText(id) + " (" + kernelName(id) + ") has " + std::to_string(count + 1) +
               " launch functions in this build");
  }
  for (const PlanRow& row : planRows) {
    if (kernelTable.count(row.id) == 0 && !hasNoLaunchByDesign(row.id)) {
      korv::fail("kernel " + idText(row.id) + " (" + kernelName(row.id) +
                 ") is not available in this build, but '" + runfileName_ + "' plans it");
    }
  }
}

// Planned kernels that still have a table entry, ascending and without repeats. The answer shrinks
// once declareSets has removed kernels, and kernels without a launch by design do not appear.
std::vector<model::KernelID> KORVcommon::activeKernelIds() const {
  std::vector<model::KernelID> active;
  for (const PlanRow& row : planRows)
    if (kernelTable.count(row.id) != 0) active.push_back(row.id);
  std::sort(active.begin(), active.end());
  active.erase(std::unique(active.begin(), active.end()), active.end());
  return active;
}

void KORVcommon::declareSets() {
  withFileContext(initializingFailed, [&] {
    for (model::SetID id : model_->getSetIds()) {
      api::ISet& set = *model_->getSet(id);
      const std::int32_t size = h5io::openDataset(*runfile, set.getPath()).readScalar<std::int32_t>();
      if (size < 0) {
        korv::fail(initializingFailed + std::string("the set size '") + set.getPath() + "' in '" +
                   runfileName_ + "' is negative (" + std::to_string(size) + ").");
      }
      // The handle and the set's size must both be in place before declareEnumerator, which reads
      // them.
      setHandles[id] = parloop::declareSet(size, set.getName());
      set.setSize(size);
      if (kernels::G_Debug == 1) enumeratorHandles[id] = declareEnumerator(set);
    }
  });

  // The kernels to drop are gathered first, because erasing from kernelTable inside the loop over
  // it would invalidate the loop's iterator. Table entries outside the model are passed over here;
  // if planned, checkActiveKernels refuses them.
  std::vector<model::KernelID> emptyKernels;
  const std::vector<model::KernelID> modelKernels = model_->getKernelIds();
  for (const auto& entry : kernelTable) {
    if (!contains(modelKernels, entry.first)) continue;
    const model::SetID setId = model_->getKernel(entry.first)->getSet()->getId();
    if (setHandles.at(setId)->size() == 0) emptyKernels.push_back(entry.first);
  }
  for (model::KernelID id : emptyKernels) {
    if (logLevel_ >= 1) std::cout << " -> de-activating the kernel <" << kernelName(id) << ">" << std::endl;
    // Without its table entry the kernel also escapes checkActiveKernels, so a model with an empty
    // set may leave out that kernel's maps and data.
    kernelTable.erase(id);
  }
}

// Gives each element its own index as data, 0 to n - 1. An empty set gets a null buffer, which is
// declared and recorded like the others.
parloop::Dat* KORVcommon::declareEnumerator(api::ISet& set) {
  const int n = set.getSize();
  auto* numbers = n > 0 ? static_cast<std::int32_t*>(std::calloc(n, sizeof(std::int32_t))) : nullptr;
  for (int i = 0; i < n; ++i) numbers[i] = i;
  parloop::Dat* handle = parloop::declareDat(setHandles.at(set.getId()), 1, "int", 4, numbers, set.getPath());
  ownedBuffers.push_back(numbers);
  std::cout << " -> ENUMERATOR DATA FOR SET <" << set.getPath() << "> CREATED" << std::endl;
  return handle;
}

// Needs the handles from declareSets. A map absent from the runfile is no error here: it just gets
// no handle, and checkActiveKernels refuses the model only if an active kernel needs it.
void KORVcommon::declareMaps() {
  withFileContext(initializingFailed, [&] {
    for (model::MapID id : model_->getMapIds()) {
      api::IMap& map = *model_->getMap(id);
      const std::string path = map.getPath();
      if (!h5io::exists(*runfile, path)) {
        if (logLevel_ >= 1) std::cout << " -> map <" << path << "> not found in runfile" << std::endl;
        continue;
      }
      if (logLevel_ >= 3) std::cout << " -> loading map <" << path << "> ..." << std::endl;
      parloop::Set* from = setHandles.at(map.getSet()->getId());
      parloop::Set* to = setHandles.at(map.getTargetSet()->getId());
      const int arity = map.getSize();
      h5io::Dataset dataset = h5io::openDataset(*runfile, path);
      // One row per element of the source set, one column per target.
      dataset.checkDimensions(static_cast<std::uint64_t>(from->size()), static_cast<std::uint64_t>(arity));
      if (dataset.readDataType() != h5io::DataType::Integer32) throw h5io::InvalidDataSetType(runfile->getName(), path);
      h5io::ArrayBuffer<std::int32_t> table = dataset.readArray<std::int32_t>();

      // Kernels index arrays through these entries without further checks.
      const std::int32_t* entries = table.data();
      // Entries run element by element: with arity 3, index 7 is entry 1 of element 2. If the
      // target set is empty, every entry is out of range.
      for (std::uint64_t i = 0; i < table.count(); ++i) {
        if (entries[i] < 0 || entries[i] >= to->size()) {
          korv::fail(initializingFailed + std::string("map '") + path + "' in '" + runfileName_ +
                     "': entry " + std::to_string(i % arity) + " of element " + std::to_string(i / arity) +
                     " is " + std::to_string(entries[i]) + ", outside the " + std::to_string(to->size()) +
                     " elements of set '" + to->name() + "'.");
        }
      }
      parloop::Map* handle = parloop::declareMap(from, to, arity, table.data(), map.getName());
      // The table gives up the buffer it passed to declareMap, and the handle is marked as not
      // user-managed; the two steps belong together, as they settle who owns the memory.
      table.takeData();
      handle->setUserManaged(false);
      mapHandles[id] = handle;
    }
  });
}

// Re-run data may be missing when restored, yet is written with the results, hence both lists.
// Call this before collectOutputData, which removes the duplicates from resultDataIds.
void KORVcommon::collectOptionalData() {
  for (model::DataID id : model_->getDataIds()) {
    if (model_->getData(id)->isRerunData()) {
      optionalDataIds.push_back(id);
      resultDataIds.push_back(id);
    }
  }
}

void KORVcommon::collectOutputData() {
  for (model::OutputID id : model_->getOutputIds()) {
    api::IOutput& output = *model_->getOutput(id);
    if (logLevel_ >= 1) std::cout << " -> init output <" << output.getName() << ">" << std::endl;
    for (model::DataID dataId : output.getColumnDataIds()) {
      // Columns of an automatic output are tracked whether dynamic or not; for other outputs a
      // column that is not dynamic enters neither list.
      if (output.isAutoOutput()) {
        trackedDataIds.push_back(dataId);
      } else if (model_->getData(dataId)->isDynamic()) {
        resultDataIds.push_back(dataId);
      }
    }
  }
  // Several outputs can share a column, and re-run data may already be listed, so each identifier
  // is reduced to one entry.
  sortUnique(resultDataIds);
  sortUnique(trackedDataIds);
}

void KORVcommon::allocateVariables() {
  for (model::VariableID id : model_->getVariableIds()) {
    api::IVariable& variable = *model_->getVariable(id);
    // A negative size counts as 0 and gives an empty vector.
    const auto size = static_cast<std::size_t>(std::max(variable.getSize(), 0));
    // Variables of a type other than int or double get no storage here.
    if (variable.getDataType() == "int") intVariables[id].assign(size, 0);
    if (variable.getDataType() == "double") realVariables[id].assign(size, 0.0);
  }
}

// Runs once sets, maps and data are loaded, since it judges by the handles they left behind.
// Planned kernels without a table entry are skipped.
void KORVcommon::checkActiveKernels() const {
  const std::vector<model::KernelID> modelKernels = model_->getKernelIds();
  for (const PlanRow& row : planRows) {
    if (kernelTable.count(row.id) == 0) continue;
    const std::string kernel = "kernel " + idText(row.id) + " (" + kernelName(row.id) + ")";
    // Must precede the getKernel call below, which asks the model for this kernel.
    if (!contains(modelKernels, row.id)) {
      korv::fail(initializingFailed + kernel + " is planned in '" + runfileName_ +
                 "' but is not part of its model.");
    }
    const auto maps = model::Kernel2Maps().find(row.id);
    if (maps != model::Kernel2Maps().end()) {
      for (model::MapID mapId : maps->second) {
        if (mapHandles.count(mapId) == 0) {
          korv::fail(initializingFailed + kernel + " needs the map '" + model_->getMap(mapId)->getPath() +
                     "', which '" + runfileName_ + "' lacks.");
        }
      }
    }
    const auto data = model::Kernel2Data().find(row.id);
    // Ends the work on this row, so a check added after the data loop would be missed for kernels
    // without a data entry.
    if (data == model::Kernel2Data().end()) continue;
    const std::vector<model::DataID> optional = model_->getKernel(row.id)->getOptionalData();
    for (model::DataID dataId : data->second) {
      const api::IData& entity = *model_->getData(dataId);
      // Derived data, setup data and data the kernel itself lists as optional may be absent; for
      // the rest a null handle stops the load.
      if (entity.isDerived() || entity.isSetupData() || contains(optional, dataId)) continue;
      if (dat(dataId) == nullptr) {
        korv::fail(initializingFailed + kernel + " needs the data '" + entity.getPath() + "', which '" +
                   runfileName_ + "' lacks.");
      }
    }
  }
}

}  // namespace simulation
