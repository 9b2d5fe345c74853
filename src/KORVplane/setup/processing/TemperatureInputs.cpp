/*
 * Collects the temperatures and weather values of the TEMPERATURE block into one list of inputs
 * and prints warnings about implausible ones. warnOfTemperatureInputs gathers initial, boundary
 * and source inputs first, then checks each temperature for Kelvin and finally compares the start
 * time with all series together. Only the output stream is written, and no result goes back to the
 * caller.
 */
#include "TemperatureInputs.h"

#include "KeyedInputs.h"
#include "KORVcommon/setup/parser/DataReader.h"
#include "dataio/ICommandFileReader.h"

#include <iostream>
#include <limits>
#include <optional>
#include <vector>

namespace setup {

namespace {

const std::string temperaturePath = "SETUP/KORVHPC/KORVPLANE_2D/TEMPERATURE/";

// One input of the block: a constant (no times) or a series, named by its key and file.
struct Input {
  std::string where;  // "<path>[0]/value_file <warm.txt>"
  bool temperature = false;  // a temperature, not another weather value
  // For a series the two run in parallel. Empty times mean a constant or the numbers of an initial
  // file, which can be many values without times.
  std::vector<double> times, values;
};

// The constant key and the series key + "_file" of each entry of the array at path.
void collect(api::ICommandFileReader* reader, const std::string& path, const std::string& key, bool temperature,
             std::vector<Input>& inputs) {
  for (std::int32_t i = 0; i < reader->getArraySize(path); ++i)
    if (const std::optional<KeyedInput> given = readKeyedInput(reader, path, i, key))
      inputs.push_back({given->where, temperature, given->times, given->values});
}

void warnOfKelvin(const Input& input) {
  for (std::size_t r = 0; r < input.values.size(); ++r) {
    const double value = input.values[r];
    // Written as a negated comparison so that a NaN is skipped too. A value of 283.15 passes and
    // is shown as 10 degrees C.
    if (!(value > warmestTemperature)) continue;
    std::cout << " -> WARNING: " << input.where << (input.times.empty() ? "" : " at " + numberText(input.times[r]) + " s")
              << " = " << value << ": temperatures are given in degrees C, and above " << warmestTemperature
              << " degrees C hardly any river, and no weather, is. Is it written in Kelvin (" << value << " K = "
              << value - 273.15 << " degrees C)?" << std::endl;
    // One warning per input is enough; a series wholly in Kelvin would otherwise repeat it for
    // each row.
    return;
  }
}

// The time from which the series holds its last value; none for a constant.
double lastChange(const Input& input) {
  // Values 5, 5, 8, 8 at 0, 10, 20, 30 s give 20. A series that never changes keeps minus
  // infinity. Callers must rule out empty times first, as several values without times would index
  // past them.
  double last = -std::numeric_limits<double>::infinity();
  for (std::size_t r = 1; r < input.values.size(); ++r)
    if (input.values[r] != input.values[r - 1]) last = input.times[r];
  return last;
}

void warnOfAStartAfterEveryChange(api::ICommandFileReader* reader, const std::vector<Input>& inputs) {
  const std::string startPath = temperaturePath + "PARAMETER/temperature_start";
  const double start = reader->getDouble(startPath, 0.0);
  const Input* latest = nullptr;
  for (const Input& input : inputs)
    if (!input.times.empty() && (latest == nullptr || lastChange(input) > lastChange(*latest))) latest = &input;
  // No warning without a series, when no series ever changes, or when the start equals the last
  // change.
  if (latest == nullptr || !(lastChange(*latest) > -std::numeric_limits<double>::infinity()) ||
      !(start > lastChange(*latest)))
    return;
  std::cout << " -> WARNING: " << startPath << " = " << start << " s lies after the last change of every series of "
            << "the temperature (the latest: " << latest->where << " changes up to " << lastChange(*latest)
            << " s): the temperature is computed from its start on, so the water keeps its initial temperature until "
               "then, and what the series give before is lost. Is temperature_start meant in seconds?"
            << std::endl;
}

}  // namespace

void warnOfTemperatureInputs(api::ICommandFileReader* reader) {
  if (!reader->existAll({temperaturePath})) return;
  std::vector<Input> inputs;
  const std::string initial = temperaturePath + "INITIAL/";
  const std::string type = reader->getString(initial + "type", std::string("zero"));
  if (type == "region_defined") collect(reader, initial + "regions", "value", true, inputs);
  if (type == "assigned_from_file") {
    const std::string file = reader->getString(initial + "file", std::string());
    if (!file.empty()) inputs.push_back({initial + "file <" + file + ">", true, {}, DataReader::readNumbers(file)});
  }
  collect(reader, temperaturePath + "BOUNDARY/STANDARD", "value", true, inputs);
  for (const char* key : {"air_temp", "bed_temp"}) collect(reader, temperaturePath + "SOURCE", key, true, inputs);
  // These are no temperatures and may well exceed 60, so they skip the Kelvin check but still
  // count for the start time.
  for (const char* key : {"wind_speed", "total_incoming_rad", "shade_factor", "relative_humidity"})
    collect(reader, temperaturePath + "SOURCE", key, false, inputs);
  for (const Input& input : inputs)
    if (input.temperature) warnOfKelvin(input);
  warnOfAStartAfterEveryChange(reader, inputs);
}

}  // namespace setup
