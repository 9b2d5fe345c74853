// api::IResultReader: reading a results file of the 2D high-performance model back, for a
// restart of the simulation and for the export of the results programs.
//
// Results file layout: under "/RESULTS/" one group per result name (a data item's path, such as
// "CellsAll/HydState"), holding one two-dimensional dataset per output time named by the output
// index in seven zero-padded digits (resultDatasetPath), each with the scalar double attribute
// "t", the output time in seconds. All result names written at one time share its index.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace api {

class IResultReader {
public:
  // Time to the one output index stored at that time, in ascending order of time.
  using OutputTimes = std::map<double, std::int32_t>;
  // Time to the indexes of the datasets that carry it, one per result name.
  using DatasetTable = std::map<double, std::vector<std::int32_t>>;

  virtual ~IResultReader() = default;

  // Output index of the stored time that matches t to `digits` decimals, or -1.
  virtual std::int32_t findOutputIndex(const std::vector<std::string>& names, double t,
                                       std::int32_t digits) const = 0;
  // One line " -> t[s]: <time>" per stored time of zero or more, on standard output.
  virtual void printAvailableTimes(const std::vector<std::string>& names) const = 0;
  // With check on, every time must be stored for every name.
  virtual OutputTimes getOutputTimes(const std::vector<std::string>& names, bool check) const = 0;
  virtual DatasetTable listOutputDatasets(const std::vector<std::string>& names) const = 0;

  // Whether the file holds something at path; silent, for what a file may lack.
  virtual bool contains(const std::string& path) const = 0;
  virtual std::vector<std::vector<std::int32_t>> readIntTable(const std::string& path) const = 0;
  virtual std::vector<std::vector<double>> readDoubleTable(const std::string& path) const = 0;
  virtual std::vector<double> readColumn(const std::string& path, std::int32_t column) const = 0;
  virtual double readDouble(const std::string& path) const = 0;
  virtual std::int32_t readInt(const std::string& path) const = 0;
  // Rows and columns of a two-dimensional dataset.
  virtual std::array<std::uint64_t, 2> readShape(const std::string& path) const = 0;
  // Reads the dataset whole, so that one whose values or type are damaged (its checksum, its
  // digest) is refused before a document points at it; a dataset checked once is not read again.
  // The table reads check what they read in the same way.
  virtual void checkContent(const std::string& path) const = 0;
  // Refuses a file whose mesh (these datasets, cell topology then node coordinates, as stored) is
  // not the one its geometry digest names; a file without the digest passes.
  virtual void checkMesh(const std::vector<std::string>& paths) const = 0;
  virtual std::string getFileName() const = 0;
};

}  // namespace api
