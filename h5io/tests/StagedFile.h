// A file written in stages as the programs write theirs, and what it holds after each stage:
//   before  an earlier file of the name: "/earlier" only;
//   0       created anew over it (Truncate): the mesh "/Mesh" (rows x 3);
//   1 - 4   one output each: "/RESULTS/<q>/<i>" for three quantities, rows x 1, with the
//           attribute t = i; Depth and VelocityX with checksums, VelocityY plain;
//   5       the file closed, opened again (as a re-run does) and output 2 written over in place
//           with other values, output 5 added;
// every stage ending with a flush. A test reads a file back as a State and compares it with the
// states of the stages.
#pragma once

#include "h5io/h5io.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace h5io::test {

constexpr int stages = 6;
constexpr std::uint64_t stageRows = 3000;
inline const char* const quantities[] = {"Depth", "VelocityX", "VelocityY"};

// Dataset path -> values (and, for the outputs, their time last).
using State = std::map<std::string, std::vector<double>>;

inline std::string outputPath(const std::string& quantity, int index) {
  return "/RESULTS/" + quantity + "/" + std::to_string(index);
}

inline std::vector<double> outputValues(int quantity, int index, bool rewritten) {
  std::vector<double> values(stageRows);
  for (std::uint64_t r = 0; r < stageRows; ++r)
    values[r] = (rewritten ? 1000.0 : 0.0) + 100.0 * index + 10.0 * quantity + 1e-4 * static_cast<double>(r);
  return values;
}

inline std::vector<double> meshValues() {
  std::vector<double> values(3 * stageRows);
  for (std::size_t v = 0; v < values.size(); ++v) values[v] = 0.5 * static_cast<double>(v);
  return values;
}

inline void writeOutput(const File& file, int index, bool rewritten) {
  for (int q = 0; q < 3; ++q) {
    const std::vector<double> values = outputValues(q, index, rewritten);
    write(file, outputPath(quantities[q], index), values.data(), {stageRows, 1},
          q < 2 ? Storage::Checksummed : Storage::Plain)
        .setAttribute("t", index);
  }
}

// The earlier file at path.
inline void writeEarlier(const std::string& path) {
  const File file = openFile(path, Truncate);
  const double earlier[] = {7.0, 8.0};
  write(file, "/earlier", earlier, {1, 2});
}

// Writes the stages, calling flushed(stage) after each.
inline void writeStages(const std::string& path, const std::function<void(int)>& flushed) {
  {
    const File file = openFile(path, Truncate);
    const std::vector<double> mesh = meshValues();
    write(file, "/Mesh", mesh.data(), {stageRows, 3}, Storage::Checksummed);
    flush(file);
    flushed(0);
    for (int index = 1; index <= 4; ++index) {
      writeOutput(file, index, false);
      flush(file);
      flushed(index);
    }
  }
  const File file = openFile(path, OpenOrCreate);
  writeOutput(file, 2, true);
  writeOutput(file, 5, false);
  flush(file);
  flushed(5);
}

// What the file holds after the stage (-1: the earlier file).
inline State stageState(int stage) {
  State state;
  if (stage < 0) {
    state["/earlier"] = {7.0, 8.0};
    return state;
  }
  state["/Mesh"] = meshValues();
  for (int index = 1; index <= std::min(stage, 5); ++index)
    for (int q = 0; q < 3; ++q) {
      std::vector<double> values = outputValues(q, index, index == 2 && stage >= 5);
      values.push_back(index);
      state[outputPath(quantities[q], index)] = values;
    }
  return state;
}

// What the file at path holds, read through the layer.
inline State readState(const std::string& path) {
  const File file = openFile(path, ReadOnly);
  State state;
  for (const char* name : {"/earlier", "/Mesh"})
    if (exists(file, name)) openDataset(file, name).readInto(state[name]);
  if (!exists(file, "/RESULTS")) return state;
  for (const std::string& quantity : listGroups(file, "/RESULTS"))
    for (const std::string& index : listDatasets(file, "/RESULTS/" + quantity)) {
      const std::string dataset = "/RESULTS/" + quantity + "/" + index;
      std::vector<double>& values = state[dataset];
      openDataset(file, dataset).readInto(values);
      values.push_back(readAttribute(file, dataset, "t"));
    }
  return state;
}

}  // namespace h5io::test
