// The transported states of the cells: the tracers (TrcState: per tracer k the amount h c_k and
// its two gradient variables, which start at 0), k and epsilon (TrbState: h k and h epsilon,
// each with its two gradient variables), the Reynolds terms (ReyState, 0), the suspended load
// (SusState: h c / sediment density, the rest 0) and the water temperature (TmpState: h T).
// Amounts are the initial depth (HydState and BottomEl) times the configured value.
//
// Tracers, turbulence and suspended load by "INITIAL/type" of their block:
//   "zero"            none anywhere
//   "uniform"         the values "INITIAL/tracers" ("k_eps", "concentration") in every cell
//   "region_defined"  per entry of "INITIAL/regions" (in order, a later entry wins) its
//                     values in the cells of its region; cells of no entry hold none
//   "continue"        the state of "INITIAL/file" at "INITIAL/time"
// A list longer than "PARAMETER/num_tracers" (two for k and epsilon, one for the suspended
// load's single grain size) is refused; missing values are 0.
//
// Temperature by "TEMPERATURE/INITIAL/type":
//   "zero"                T = 0
//   "region_defined"      per entry of "INITIAL/regions" its "value" in the cells of its region
//                         (a later entry wins), 0 elsewhere
//   "assigned_from_file"  one temperature per cell, in cell order, in the data file
//                         "INITIAL/file" (KORVcommon/setup/parser/DataReader.h)
//   "continue"            TmpState of "INITIAL/file" at "INITIAL/time"
#include "CellFields.h"
#include "CellRestart.h"
#include "TemperatureInputs.h"
#include "TracerInputs.h"

#include "IContent.h"
#include "KORVcommon/setup/parser/DataReader.h"
#include "KorvException.h"
#include "dataio/ICommandFileReader.h"

#include <algorithm>
#include <iostream>

namespace setup {

namespace {

constexpr std::int32_t tracerSlots = model::transport::maxTracers;
constexpr std::uint32_t tracerStateSize = 3 * tracerSlots;

const std::string planePath = "SETUP/KORVHPC/KORVPLANE_2D/";
const std::string tracersPath = planePath + "TRACERS/";
const std::string tracerInitialPath = tracersPath + "INITIAL/";
const std::string temperatureInitialPath = planePath + "TEMPERATURE/INITIAL/";
const std::string turbulenceInitialPath = planePath + "HYDRAULICS/TURBULENCE/INITIAL/";
const std::string suspendedInitialPath = planePath + "MORPHOLOGY/SUSLOAD/INITIAL/";

// The start type at initialPath, reported and refused unless one of allowed.
std::string startTypeOf(api::ICommandFileReader* reader, const std::string& initialPath,
                        const std::vector<std::string>& allowed, bool& valid) {
  const std::string type = reader->getString(initialPath + "type", std::string("zero"));
  if (std::find(allowed.begin(), allowed.end(), type) != allowed.end()) return type;
  std::string list;
  for (const std::string& name : allowed) list += (list.empty() ? "" : ", ") + name;
  std::cerr << " -> " << initialPath << "type: '" << type << "' is not one of " << list << "." << std::endl;
  valid = false;
  return type;
}

// How a scalar state starts: the values of "uniform" and of each entry of "region_defined" are
// lists under key, one value per species; the state holds `slots` triples per cell (width
// values), the amount of species k being depth times value k times scale.
struct ScalarStart {
  std::string initialPath;
  std::string key;
  std::int32_t species;  // values a list may hold
  std::string noun;      // of the values, for the report
  std::string limit;     // what bounds their number, for the report
  std::int32_t slots;
  std::uint32_t width;
  double scale;
};

// A list of values, refused when it holds more values than the start's species.
std::vector<double> checkedValues(std::vector<double> values, const ScalarStart& start, const std::string& where,
                                  bool& valid) {
  if (static_cast<std::int32_t>(values.size()) > start.species) {
    std::cerr << " -> " << where << ": " << values.size() << " " << start.noun << " values, but " << start.limit
              << "." << std::endl;
    valid = false;
  }
  values.resize(static_cast<std::size_t>(start.slots), 0.0);
  return values;
}

void storeRows(api::IContent* content, const std::vector<std::vector<double>>& rows) {
  content->allocate(static_cast<std::uint32_t>(rows.size()));
  for (std::uint32_t c = 0; c < rows.size(); ++c)
    for (std::uint32_t k = 0; k < rows[c].size(); ++k) content->setReal(c, k, rows[c][k]);
}

// "zero", "uniform", "region_defined" (in order, a later entry wins; cells of no entry hold
// nothing) or "continue" (the state of "INITIAL/file" at "INITIAL/time").
void assignScalarState(api::IContent* content, api::ICommandFileReader* reader, bool& valid, bool write,
                       const ScalarStart& start) {
  const std::string type =
      startTypeOf(reader, start.initialPath, {"zero", "uniform", "region_defined", "continue"}, valid);

  // Values per entry of "INITIAL/regions" (-1: every cell), in the order they apply.
  const std::string regionsPath = start.initialPath + "regions";
  std::vector<std::pair<std::int32_t, std::vector<double>>> assignments;
  StoredRun run;
  if (type == "uniform") {
    bool found = false;
    const std::vector<double> values = reader->getDoubleVector(start.initialPath + start.key, found);
    if (!found) valid = false;
    assignments.emplace_back(-1, checkedValues(values, start, start.initialPath + start.key, valid));
  } else if (type == "region_defined") {
    for (std::int32_t u = 0; u < reader->getArraySize(regionsPath); ++u) {
      bool found = false;
      const std::vector<double> values = reader->getDoubleVector(regionsPath, u, start.key, found);
      if (!found) valid = false;
      const std::string where = regionsPath + "[" + std::to_string(u) + "]/" + start.key;
      assignments.emplace_back(u, checkedValues(values, start, where, valid));
    }
  } else if (type == "continue") {
    run = storedRunOf(reader, start.initialPath, valid);
  }
  if (!write || !valid) return;

  const std::size_t cells = meshOf(content).n_faces();
  if (type == "continue") {
    restoreCellContent(content, run, meshOf(content));
    return;
  }
  const std::vector<double> depths = initialDepths(content, cells);
  const CellRegionMembership regions = cellRegionsOf(content, cells);
  std::vector<std::vector<double>> state(cells, std::vector<double>(start.width, 0.0));
  for (const auto& [entry, values] : assignments) {
    const std::int32_t region = entry < 0 ? -1 : regionOfEntry(reader, regionsPath, entry, regions.names, valid);
    for (std::size_t c = 0; c < cells; ++c) {
      if (entry >= 0 && !regions.contains(c, region)) continue;
      for (std::int32_t k = 0; k < start.slots; ++k) state[c][3 * k] = depths[c] * values[k] * start.scale;
    }
  }
  storeRows(content, state);
}

// The tracers' inputs are judged with their state, once (TracerInputs.h).
void assignTracerState(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                       const bool& write) {
  if (!write) checkTracerInputs(reader, valid);
  const std::int32_t tracers = reader->getInt(tracersPath + "PARAMETER/num_tracers", 1);
  assignScalarState(content, reader, valid, write,
                    {tracerInitialPath, "tracers", tracers, "tracer", "num_tracers is " + std::to_string(tracers),
                     tracerSlots, tracerStateSize, 1.0});
}

// k and epsilon (m2/s2, m2/s3) as h k and h epsilon.
void assignTurbulenceState(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                           const bool& write) {
  assignScalarState(content, reader, valid, write,
                    {turbulenceInitialPath, "k_eps", 2, "turbulence", "k and epsilon are two", 2, 6, 1.0});
}

// The Reynolds terms start at 0.
void clearReynoldsState(api::IContent* const& content, api::ICommandFileReader* const&, bool&, const bool& write) {
  if (!write) return;
  storeRows(content, std::vector<std::vector<double>>(meshOf(content).n_faces(), std::vector<double>(8, 0.0)));
}

// A concentration in kg/m3 as the volume per area h c / sediment density; the exchange values
// start at 0.
void assignSuspendedState(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                          const bool& write) {
  const double density = reader->getDouble(planePath + "MORPHOLOGY/PARAMETER/sediment_density", 2650.0);
  assignScalarState(content, reader, valid, write,
                    {suspendedInitialPath, "concentration", 1, "concentration",
                     "the suspended load carries one grain size", 1, 7, density > 0.0 ? 1.0 / density : 0.0});
}

// One temperature per cell from the data file; a count other than the cell count is refused.
std::vector<double> temperaturesFromFile(const std::string& file, std::size_t cells) {
  const std::vector<double> temperatures = DataReader::readNumbers(file);
  if (temperatures.size() != cells) {
    korv::fail(temperatureInitialPath + "file <" + file + "> holds " + std::to_string(temperatures.size()) +
               " temperatures, expected " + std::to_string(cells) + " (one per cell of the mesh, in cell order)");
  }
  return temperatures;
}

// The temperature's inputs are judged with its state, once (TemperatureInputs.h).
void assignTemperatureState(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                            const bool& write) {
  if (!write) warnOfTemperatureInputs(reader);
  const std::string type = startTypeOf(reader, temperatureInitialPath,
                                       {"zero", "region_defined", "assigned_from_file", "continue"}, valid);
  const StoredRun run = type == "continue" ? storedRunOf(reader, temperatureInitialPath, valid) : StoredRun{};
  bool fileFound = true;
  const std::string file =
      type == "assigned_from_file" ? reader->getString(temperatureInitialPath + "file", fileFound) : "";
  if (!fileFound) valid = false;
  if (!write || !valid) return;

  const std::size_t cells = meshOf(content).n_faces();
  if (type == "continue") {
    restoreCellContent(content, run, meshOf(content));
    return;
  }
  std::vector<double> temperature(cells, 0.0);
  if (type == "assigned_from_file") {
    temperature = temperaturesFromFile(file, cells);
  } else if (type == "region_defined") {
    const std::string regionsPath = temperatureInitialPath + "regions";
    const CellRegionMembership regions = cellRegionsOf(content, cells);
    for (std::int32_t u = 0; u < reader->getArraySize(regionsPath); ++u) {
      const std::int32_t region = regionOfEntry(reader, regionsPath, u, regions.names, valid);
      const double value = reader->getDouble(regionsPath, u, "value", 0.0);
      for (std::size_t c = 0; c < cells; ++c)
        if (regions.contains(c, region)) temperature[c] = value;
    }
  }
  const std::vector<double> depths = initialDepths(content, cells);
  std::vector<std::vector<double>> state(cells);
  for (std::size_t c = 0; c < cells; ++c) state[c] = {depths[c] * temperature[c]};
  storeRows(content, state);
}

ContentCatalogue cellTransportPart() {
  ContentCatalogue part;
  part.processFunctions = {{model::TracerState, assignTracerState},
                           {model::TemperatureState, assignTemperatureState},
                           {model::TurbulenceState, assignTurbulenceState},
                           {model::ReynoldsState, clearReynoldsState},
                           {model::SuspendedState, assignSuspendedState}};
  return part;
}

const ContentRegistration registration("cell transport states", cellTransportPart);

}  // namespace

}  // namespace setup
