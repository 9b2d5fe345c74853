// The data arrays of a run in the working precision: declared from the runfile, from a results
// file (re-run) or zero-filled (derived data), and written to the results file.
#include "KORVcommon.h"

#include "FileFailures.h"
#include "Precision.h"
#include "StoredValues.h"

#include "dataio/ResultReader.h"
#include "kernels/Numerics.h"
#include "kernels/hydraulics/TimeStep.h"
#include "kernels/hydraulics/CellValues.h"
#include "h5io/DataType.h"
#include "parloop/Runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>
#include <type_traits>

namespace simulation {

namespace {

// The element type name of a catalogue type in this build ("double" becomes the real type).
std::string workingTypeName(const std::string& catalogueType) {
  // Types other than "double" pass through, so "int" stays "int" in both builds, while "double"
  // becomes "float" in the single precision build.
  return catalogueType == "double" ? workingPrecision().realTypeName : catalogueType;
}

// Water this far above both the highest bed of the mesh and the highest water of the start has
// no source in a river model: a lake that deep would have been there at the start.
constexpr double runawayRise = 100.0;

}  // namespace

// Leaves a datHandles entry for each array of the model. The handle stays null for setup data, for
// a path the runfile lacks and for derived data that is neither int nor double, so users of a
// handle must test it first. On a restart the arrays read by prepareRerun() must already be in
// place, since they are skipped here.
void KORVcommon::declareData(bool restart) {
  for (model::KernelID kernelId : model_->getKernelIds()) {
    for (model::DataID id : model_->getKernel(kernelId)->getOptionalData()) {
      if (logLevel_ >= 5) {
        std::cout << " -> assign (empty) optional data <" << static_cast<int>(id) << "> ..." << std::endl;
      }
      datHandles.emplace(id, nullptr);  // an array a re-run restored stays
    }
  }
  withFileContext(initializingFailed, [&] {
    for (model::DataID id : model_->getDataIds()) {
      api::IData& data = *model_->getData(id);
      // Without this skip the assignment at the end of the loop would replace the restored state
      // with the runfile's start values or with zeros.
      if (restart && restoredFromResults(id)) continue;
      parloop::Dat* handle = nullptr;
      if (data.isDerived()) {
        handle = declareDerivedData(data);
      } else if (!data.isSetupData()) {
        const std::string path = data.getPath();
        if (h5io::exists(*runfile, path)) {
          if (logLevel_ >= 3) std::cout << " -> loading data <" << path << "> ..." << std::endl;
          h5io::Dataset dataset = h5io::openDataset(*runfile, path);
          dataset.checkDimensions(static_cast<std::uint64_t>(data.getDimensions()[0]),
                                  static_cast<std::uint64_t>(data.getSize()));
          // Asks for the table in this build's real type, because the checks and the output later
          // read the array through hostAs<Real>().
          dataset.setDataType(h5io::dataTypeFromTypeName(workingTypeName(data.getDataType())));
          handle = declareStoredData(dataset, data, path);
        } else if (logLevel_ >= 1) {
          std::cout << " -> data <" << path << "> not found in runfile" << std::endl;
        }
      }
      datHandles[id] = handle;
    }
  });
}

bool KORVcommon::restoredFromResults(model::DataID id) const {
  return std::find(restoredDataIds.begin(), restoredDataIds.end(), id) != restoredDataIds.end();
}

// Declares an array of zeros that the run computes itself. The buffer stays with the run through
// ownedBuffers, unlike in declareStoredData(), where the array takes it over. Types other than int
// and double give null, and an empty array is still declared, with a null buffer.
parloop::Dat* KORVcommon::declareDerivedData(api::IData& data) {
  const std::string type = data.getDataType();
  if (type != "int" && type != "double") return nullptr;
  const int elementSize = type == "int" ? 4 : workingPrecision().realSize;
  const std::vector<int> dims = data.getDimensions();
  // Widened before the multiplication: 800,000,000 elements of 3 values make 2,400,000,000, which
  // no longer fits an int.
  const long long count = static_cast<long long>(dims[0]) * dims[1];
  void* values = count > 0 ? std::calloc(static_cast<std::size_t>(count), elementSize) : nullptr;
  if (count > 0 && !values) throw std::bad_alloc();
  ownedBuffers.push_back(values);
  return parloop::declareDat(setHandles.at(data.getSet()->getId()), data.getSize(), workingTypeName(type),
                             elementSize, values, data.getPath());
}

// Spreads the fixed bed levels, stored only for the cells of CellsFix, over all cells, so that a
// loop over CellsAll can read them directly. Cells outside CellsFix hold the noFixedBed marker.
// Without the levels or the map nothing is declared and cellFixedBed_ keeps its value. It needs
// the handles set by declareData().
void KORVcommon::declareCellFixedBed() {
  const parloop::Dat* levels = dat(model::DataID::FixBedEl);
  const auto cellOf = mapHandles.find(model::MapID::CellsFix_CellsAll);
  if (levels == nullptr || cellOf == mapHandles.end()) return;
  parloop::Set* cells = setHandles.at(model::SetID::CellsAll);
  const int count = cells->size();
  // At least one element is requested because malloc(0) may return null, which the next line would
  // take for a lack of memory.
  auto* values = static_cast<Real*>(std::malloc(static_cast<std::size_t>(std::max(count, 1)) * sizeof(Real)));
  if (values == nullptr) throw std::bad_alloc();
  ownedBuffers.push_back(values);
  std::fill(values, values + count, kernels::noFixedBed<Real>());
  const Real* level = static_cast<const Real*>(levels->rawData());
  const int* cell = cellOf->second->table();
  // Entry i of the level array belongs to cell[i]: with cell[2] = 17, level[2] lands in
  // values[17]. The fill has to come first, or it would wipe these levels out.
  for (int i = 0; i < setHandles.at(model::SetID::CellsFix)->size(); ++i) values[cell[i]] = level[i];
  cellFixedBed_ =
      parloop::declareDat(cells, 1, workingPrecision().realTypeName, sizeof(Real), values, "CellsAll/FixBedEl");
}

// Adds zeroed per-cell arrays for the hydraulics that are not part of the model's catalogue. They
// are made only when the run has cells and a water state, so this has to follow the declaration of
// the data.
void KORVcommon::declareHydraulicWorkArrays() {
  const auto cells = setHandles.find(model::SetID::CellsAll);
  if (cells == setHandles.end() || dat(model::DataID::HydState_CellsAll) == nullptr) return;
  const auto declare = [&](int dim, const char* name) {
    // As for the fixed bed, an empty set still asks for one element per component, so that a null
    // pointer can only mean a failed allocation.
    const std::size_t count = static_cast<std::size_t>(std::max(cells->second->size(), 1)) * dim;
    void* values = std::calloc(count, sizeof(Real));
    if (values == nullptr) throw std::bad_alloc();
    ownedBuffers.push_back(values);
    return parloop::declareDat(cells->second, dim, workingPrecision().realTypeName, sizeof(Real), values, name);
  };
  hydCellValues_ = declare(kernels::CellValueCount, "CellsAll/HydCellValues");
  outflowFactors_ = declare(1, "CellsAll/OutflowFactor");
  hydCellBalances_ = declare(3, "CellsAll/HydCellBalances");
}

// Turns an opened dataset into an array of its set, for the runfile in declareData() and for the
// results file in prepareRerun(). Real values are checked before the array is declared, so a
// refused table never becomes one. The element type comes from the table, hence the caller must
// have set the dataset's type beforehand.
parloop::Dat* KORVcommon::declareStoredData(h5io::Dataset& dataset, api::IData& data, const std::string& name,
                                            const std::string& origin) {
  parloop::Dat* handle = nullptr;
  parloop::Set* set = setHandles.at(data.getSet()->getId());
  dataset.visit([&](auto&& table) {
    using Element = std::remove_pointer_t<decltype(table.data())>;
    if constexpr (std::is_floating_point_v<Element>) {
      checkStoredValues(data.getId(), name, table.data(), static_cast<std::size_t>(set->size()), data.getSize(),
                        origin);
    }
    handle = parloop::declareDat(set, data.getSize(), parloop::TypeName<Element>::value, sizeof(Element),
                                 table.data(), name);
    // The array goes on using the table's buffer without a copy. The table gives the buffer up and
    // the array becomes its owner; the two lines belong together, or the memory would be freed
    // twice or not at all.
    table.takeData();
    handle->setUserManaged(false);
  });
  return handle;
}

// The water state and every real output: an output never stores, and a run never reports
// success over, values that are no longer numbers.
void KORVcommon::checkFiniteState(double t) const {
  // The water state is added even if the run does not output it. If it is already in the list it
  // is merely scanned twice.
  std::vector<model::DataID> checked = resultDataIds;
  checked.push_back(model::DataID::HydState_CellsAll);
  for (model::DataID id : checked) {
    const api::IData& data = *model_->getData(id);
    parloop::Dat* handle = dat(id);
    // The test uses the catalogue's type name, which is "double" in the single precision build
    // too.
    if (handle == nullptr || data.getDataType() != "double") continue;
    const Real* values = handle->hostAs<Real>();
    const int size = data.getSize();
    const long long count = static_cast<long long>(handle->set().size()) * size;
    // Runs over all components as one flat list. With 3 values per element, i = 7 is reported as
    // element 2, value 1.
    for (long long i = 0; i < count; ++i) {
      if (std::isfinite(values[i])) continue;
      std::ostringstream message;
      message << "The simulation state is no longer a finite number at t = " << t << " s after " << stepCounter
              << " steps: '" << data.getPath() << "' of element " << i / size << ", value " << i % size << " is "
              << values[i] << ". The run is stopped; the results file '" << outputFileName_
              << "' holds the outputs before this time.";
      korv::fail(message.str());
    }
  }
}

// Describes the cell that limits the time step, for use in messages. It repeats the limit
// computation on the host over both sides of each hydraulic edge and remembers the cell of the
// smallest one. The text is empty if a needed array or map is missing, or if no side gives a limit
// below the starting value.
std::string KORVcommon::stepLimitPlace() const {
  parloop::Dat* states = dat(model::DataID::HydState_CellsAll);
  parloop::Dat* bottoms = dat(model::DataID::BottomEl);
  parloop::Dat* wetFlags = dat(model::DataID::IsWetted);
  parloop::Dat* normals = dat(model::DataID::NormVect);
  parloop::Dat* sizes = dat(model::DataID::CharSize);
  const auto cellsOf = mapHandles.find(model::MapID::EdgesSWE_CellsAll);
  const auto edgeOf = mapHandles.find(model::MapID::EdgesSWE_EdgesAll);
  if (!states || !bottoms || !wetFlags || !normals || !sizes || cellsOf == mapHandles.end() ||
      edgeOf == mapHandles.end())
    return "";
  const Real* state = states->hostAs<Real>();
  const Real* bottom = bottoms->hostAs<Real>();
  const int* wet = wetFlags->hostAs<int>();
  const Real* normal = normals->hostAs<Real>();
  const Real* charSize = sizes->hostAs<Real>();
  const int* cells = cellsOf->second->table();
  const int* edges = edgeOf->second->table();
  // The same side limits the inner edges' flux loop reduces, found with their cell.
  Real smallest = kernels::Thresholds<Real>::huge;
  int cell = -1;
  for (int e = 0; e < setHandles.at(model::SetID::EdgesSWE)->size(); ++e) {
    // Two numberings meet here: cells is indexed by the hydraulic edge e, the geometry by the
    // edge's number in EdgesAll. For e = 5, side 1 and edges[5] = 40, the cell is cells[11], the
    // size charSize[81] and the normal starts at normal[80].
    const int edge = edges[e];
    for (int side = 0; side < 2; ++side) {
      const int c = cells[2 * e + side];
      const Real limit =
          kernels::stateTimeStepLimit(charSize[2 * edge + side], wet[c], state + 3 * c, bottom[c], normal + 2 * edge);
      // Being strict, the comparison keeps the first cell among equal limits and never picks a
      // limit that is NaN.
      if (limit < smallest) {
        smallest = limit;
        cell = c;
      }
    }
  }
  if (cell < 0) return "";
  const Real h = state[3 * cell] - bottom[cell];
  // The state holds the water level and two discharge components per width. Discharges 3 and 4 at
  // a depth of 2 m give hypot(3, 4) / 2 = 2.5 m/s; a dry cell reports 0 instead of dividing by
  // zero.
  const Real speed = h > 0 ? std::hypot(state[3 * cell + 1], state[3 * cell + 2]) / h : Real(0);
  std::ostringstream text;
  text << cellPlace(cell) << " limits the step to " << smallest << " s at CFL 1 (depth " << h << " m, speed "
       << speed << " m/s)";
  return text.str();
}

std::string KORVcommon::cellPlace(int cell) const {
  std::ostringstream text;
  text << "element " << cell;
  if (parloop::Dat* centres = dat(model::DataID::Coordnts_CellsAll)) {
    // Steps by the array's own dimension, so coordinates with more than two components still yield
    // the right x and y.
    const Real* xy = centres->hostAs<Real>() + centres->dim() * cell;
    text << " at (" << xy[0] << ", " << xy[1] << ")";
  }
  return text.str();
}

// Records the two reference levels that checkWaterLevels() measures against. It must therefore run
// on the start state, before the first output and before any step changes the water.
void KORVcommon::noteStartLevels() {
  parloop::Dat* states = dat(model::DataID::HydState_CellsAll);
  parloop::Dat* bottoms = dat(model::DataID::BottomEl);
  if (!states || !bottoms) return;
  const Real* state = states->hostAs<Real>();
  const Real* bottom = bottoms->hostAs<Real>();
  // Starting at minus infinity lets levels below zero count as well; a start at 0 would hide a
  // mesh lying wholly under the datum.
  highestBed_ = -std::numeric_limits<double>::infinity();
  highestStartWater_ = highestBed_;
  for (int c = 0; c < states->set().size(); ++c) {
    highestBed_ = std::max(highestBed_, static_cast<double>(bottom[c]));
    highestStartWater_ = std::max(highestStartWater_, static_cast<double>(state[3 * c]));
  }
}

// Stops a run whose water has risen beyond any plausible level. It looks only for the highest
// offending cell, so the message names the worst place. A NaN level passes the comparison
// unnoticed, which is why writeOutputs() calls checkFiniteState() first.
void KORVcommon::checkWaterLevels(double t) const {
  parloop::Dat* states = dat(model::DataID::HydState_CellsAll);
  if (!states || !dat(model::DataID::BottomEl)) return;
  // With the highest bed at 250 m and the highest start water at 262 m, the bound is 362 m; a
  // level of exactly 362 m still passes.
  const double bound = std::max(highestBed_, highestStartWater_) + runawayRise;
  const Real* state = states->hostAs<Real>();
  int highest = -1;
  for (int c = 0; c < states->set().size(); ++c) {
    if (state[3 * c] > bound && (highest < 0 || state[3 * c] > state[3 * highest])) highest = c;
  }
  if (highest < 0) return;
  const double level = state[3 * highest];
  std::ostringstream message;
  message << "The water stands at " << level << " m in " << cellPlace(highest) << " at t = " << t << " s after "
          << stepCounter << " steps, " << level - highestBed_ << " m above the highest bed of the mesh ("
          << highestBed_ << " m) and more than " << runawayRise << " m above the highest water of the start ("
          << highestStartWater_ << " m): the flow broke down, and the water would only go on rising. Most likely "
          << "an inflow is far beyond what the outflows let out (a discharge in l/s instead of m3/s?), or an "
             "outflow lets nothing out (its node string's upstream_direction turned to the wrong side). The run is "
             "stopped; the results file '"
          << outputFileName_ << "' holds the outputs before this time.";
  korv::fail(message.str());
}

// Writes one array under its path and output index, with the time as attribute "t". The index and
// time come from the caller: writeTrackedOutputs() passes 0 for both.
void KORVcommon::writeOutput(double t, model::DataID id, std::int32_t index, h5io::File& results) {
  api::IData& data = *model_->getData(id);
  const std::string type = data.getDataType();
  if (type != "int" && type != "double") {
    korv::fail("Writing the output to file failed due to invalid data type :" + workingTypeName(type));
  }
  parloop::Dat* handle = dat(id);
  if (handle == nullptr) {
    // An optional array the runfile does not hold: nothing to write.
    if (logLevel_ >= 1) std::cout << " -> data <" << data.getPath() << "> has no values, not written" << std::endl;
    return;
  }
  const std::string path = dataio::resultDatasetPath(data.getPath(), index);
  // The shape comes from the catalogue entry, elements by values per element, and has to agree
  // with the array behind the handle.
  const h5io::Dimensions dims{static_cast<std::uint64_t>(data.getDimensions()[0]),
                              static_cast<std::uint64_t>(data.getSize())};
  onResultsFile("Writing the output to", [&] {
    if (type == "int") {
      h5io::write(results, path, handle->hostAs<int>(), dims, h5io::Storage::Checksummed).setAttribute("t", t);
    } else {
      h5io::write(results, path, handle->hostAs<Real>(), dims, h5io::Storage::Checksummed).setAttribute("t", t);
    }
  });
}

}  // namespace simulation
