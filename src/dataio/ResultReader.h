// dataio::ResultReader: the results-file reader of the simulation restart and of the results
// programs (interface and file layout in IResultReader.h), and resultDatasetPath, the one rule
// by which every result dataset is named, shared with the result writer.
//
// The file stays open read-only for the reader's lifetime; no values are kept, only the paths of
// the datasets already checked whole (checkContent). Every read checks what it reads: the stored
// type, the checksum and, for a dataset that carries one, its digest (a column read checks its
// whole table once). Failures:
// - the file cannot be opened: KorvException reporting "Opening the results file failed: " and
//   the h5io text;
// - a table read fails (slots readIntTable ... readShape): KorvException reporting "Reading
//   results from the file '<name>' failed: " and the h5io text (failReading);
// - the time listings (findOutputIndex ... listOutputDatasets) let h5io exceptions through, and
//   report a time missing for some name (check on) or names disagreeing on the index of one time
//   with KorvException.
#pragma once

#include "dataio/IResultReader.h"
#include "h5io/File.h"

#include <optional>
#include <set>
#include <string>

namespace dataio {

// "/RESULTS/" + name + "/" + the index in at least seven zero-padded digits
// ("/RESULTS/CellsAll/HydState/0000012").
std::string resultDatasetPath(const std::string& name, std::int32_t index);

// Ends a failed read of the results file `fileName` with the report naming it and the fault
// (`what`, the h5io text, which names the dataset).
[[noreturn]] void failReading(const std::string& fileName, const std::string& what);

// The geometry digest (GeometryDigest.h) of the mesh a file holds at these paths (the cell
// topology, then the node coordinates), each table with its dimensions and its values as stored;
// a path the file lacks adds nothing. The simulation stores it of its runfile's mesh at the root
// of the results file; the re-run and the results program compare. h5io failures pass.
std::string storedMeshDigest(const h5io::File& file, const std::vector<std::string>& paths);

class ResultReader : public api::IResultReader {
public:
  explicit ResultReader(const std::string& fileName);

  std::int32_t findOutputIndex(const std::vector<std::string>& names, double t,
                               std::int32_t digits) const override;
  void printAvailableTimes(const std::vector<std::string>& names) const override;
  OutputTimes getOutputTimes(const std::vector<std::string>& names, bool check) const override;
  DatasetTable listOutputDatasets(const std::vector<std::string>& names) const override;

  bool contains(const std::string& path) const override;
  std::vector<std::vector<std::int32_t>> readIntTable(const std::string& path) const override;
  std::vector<std::vector<double>> readDoubleTable(const std::string& path) const override;
  std::vector<double> readColumn(const std::string& path, std::int32_t column) const override;
  double readDouble(const std::string& path) const override;
  std::int32_t readInt(const std::string& path) const override;
  std::array<std::uint64_t, 2> readShape(const std::string& path) const override;
  void checkContent(const std::string& path) const override;
  void checkMesh(const std::vector<std::string>& paths) const override;
  std::string getFileName() const override;
  // The geometry digest of the mesh the run computed on (GeometryDigest.h), where the file holds
  // one.
  std::optional<std::string> geometryDigest() const;
  // The open file, for a caller that reads more of it than the slots offer (a re-run's state).
  const h5io::File& file() const { return file_; }

private:
  std::string fileName_;
  h5io::File file_;
  mutable std::set<std::string> checked_;
};

}  // namespace dataio
