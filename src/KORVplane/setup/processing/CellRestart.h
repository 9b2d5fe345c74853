// Cell fields taken from the results file of an earlier run: the "continue" start of the
// hydraulics, the bed, the bed material and the vegetation. The block of the command file names
// the run ("file", ".h5" added when missing) and the output time ("time"); a field is the
// result of its name ("CellsAll/HydState", "CellsAll/BottomEl", ...) at that time.
//
// Failures name the file: results computed on another mesh (their geometry digest, where the
// file holds one, is not this mesh's, meshGeometryDigest), a file without the result, a time at which the run stored no output
// (the stored times are listed on standard output first), and a table that is not one row per
// cell of the expected number of values.
#pragma once

#include "IContent.h"
#include "dataio/ICommandFileReader.h"
#include "mesh/MeshKP.h"

#include <string>
#include <vector>

namespace setup {

struct StoredRun {
  std::string file;
  double time = 0.0;
};

// "file" and "time" of the block (its path ends in "/"); a missing one is reported by the reader and clears valid.
StoredRun storedRunOf(api::ICommandFileReader* reader, const std::string& block, bool& valid);

// The result at the run's time: one row of columns values per cell of the mesh.
std::vector<std::vector<double>> readStoredCells(const StoredRun& run, const std::string& result, const MeshKP& mesh,
                                                 std::size_t columns);

// Allocates one item per cell of the mesh and stores the content's own result (the path of its
// model component) at the run's time.
void restoreCellContent(api::IContent* content, const StoredRun& run, const MeshKP& mesh);

}  // namespace setup
