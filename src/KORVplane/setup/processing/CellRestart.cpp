/*
 * Turns a command-file block into cell values of a content, in two phases. storedRunOf only
 * gathers the file name and time and reports through valid, so callers can run it before any mesh
 * is needed. restoreCellContent later reads the table through readStoredCells and copies it cell
 * by cell, row c going to cell c. Problems from that phase on go to korv::fail instead of valid.
 */
#include "CellRestart.h"

#include "KorvException.h"
#include "Utilities.h"
#include "dataio/ResultReader.h"
#include "mesh/MeshContents.h"
#include "model/ModelContracts.h"

#include <iostream>
#include <optional>
#include <sstream>

namespace setup {

StoredRun storedRunOf(api::ICommandFileReader* reader, const std::string& block, bool& valid) {
  bool fileFound = false, timeFound = false;
  StoredRun run;
  run.file = reader->getString(block + "file", fileFound);
  run.time = reader->getDouble(block + "time", timeFound);
  // Both keys are read before this test, so one pass covers both; valid is only cleared here,
  // keeping an earlier failure.
  if (!fileFound || !timeFound) valid = false;
  return run;
}

std::vector<std::vector<double>> readStoredCells(const StoredRun& run, const std::string& result, const MeshKP& mesh,
                                                 std::size_t columns) {
  const std::string fileName = ensureHdf5Extension(run.file);
  const dataio::ResultReader results(fileName);
  std::ostringstream where;
  where << "results file <" << fileName << ">";
  // Equal cell counts do not prove equal cell order, hence the digest; a file without one is held
  // only to the table's shape below.
  if (const std::optional<std::string> stored = results.geometryDigest()) {
    const std::string own = meshGeometryDigest(mesh);
    if (*stored != own)
      korv::fail("The " + where.str() + " was written by a run of another mesh than this model's (geometry digest " +
                 *stored + " against " + own + "): its " + result +
                 " is no start for this mesh, even where the two have as many cells. Start from the results of a "
                 "run of this mesh.");
  }
  const std::size_t rows = mesh.n_faces();
  if (!results.contains(model::ResultsGroup + result)) korv::fail(where.str() + " holds no " + result + ".");
  const std::vector<std::string> names = {result};
  const std::int32_t index = results.findOutputIndex(names, run.time, 100);
  if (index < 0) {
    std::cout << " -> stored times of " << result << " in " << where.str() << ":" << std::endl;
    results.printAvailableTimes(names);
    where << " holds no " << result << " at time " << run.time << ".";
    korv::fail(where.str());
  }
  std::vector<std::vector<double>> table = results.readDoubleTable(dataio::resultDatasetPath(result, index));
  // Row count comes first; the width is taken from the first row, and an empty table passes only
  // for a mesh without cells.
  if (table.size() != rows || (!table.empty() && table[0].size() != columns)) {
    where << ": " << result << " at time " << run.time << " has " << table.size() << " rows of "
          << (table.empty() ? 0 : table[0].size()) << " values, expected " << rows << " rows (one per cell) of "
          << columns << " values.";
    korv::fail(where.str());
  }
  return table;
}

void restoreCellContent(api::IContent* content, const StoredRun& run, const MeshKP& mesh) {
  const std::uint32_t columns = content->getSize();
  const std::size_t cells = mesh.n_faces();
  // Reading precedes allocate, so a failed read leaves the content unallocated.
  const std::vector<std::vector<double>> table =
      readStoredCells(run, content->getModelComponent()->getPath(), mesh, columns);
  content->allocate(static_cast<std::uint32_t>(cells));
  const bool integer = content->getType() == KR_INTEGER;
  for (std::uint32_t c = 0; c < cells; ++c)
    for (std::uint32_t k = 0; k < columns; ++k) {
      // The table holds doubles; the cast drops any fraction, 2.9 becoming 2.
      if (integer)
        content->setInteger(c, k, static_cast<std::int32_t>(table[c][k]));
      else
        content->setReal(c, k, table[c][k]);
    }
}

}  // namespace setup
