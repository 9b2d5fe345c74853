// The suspended load of the results and restart file: the suspended volume of every cell per
// suspended class ("suspended_volume<k>") and the water of its last update, written with every
// output and read back by a continued suspended load.
#include "KORVplane/output/KPRestartHDF5.h"
#include "KORVplane/output/KPRestartState.h"

#include "KORVcore/MessageReporter.h"
#include "KORVplane/grid/KPGrid.h"
#include "h5io/Attributes.h"
#include "h5io/Dataset.h"
#include "h5io/PlaneResultsLayout.h"

namespace KorvPlane {

// Each class passes through the shared buffer elementValues_: gather fills it with one value per
// cell, and writeColumn stores it before the next class overwrites it. Volumes, restart quantities
// and edge values all go under the same outputIndex_, because the readers find one index and use
// it for every group.
void RestartHDF5::writeSuspension(double t) {
  for (std::size_t k = 0; k < suspendedClasses_; ++k) {
    gather(elementValues_, [&](std::size_t i) { return suspendedVolume(grid_->getElementConst(i), k); });
    writeColumn(h5io::plane::resultPath(h5io::plane::CellResultsPath, suspendedVolumeName(k), outputIndex_),
                elementValues_, t);
  }
  for (const CellQuantity& quantity : suspendedLoadRestartQuantities()) writeRestartQuantity(quantity.name, t, quantity.get);
  for (const MdpmEdgeQuantity& quantity : mdpmEdgeQuantities(*grid_, suspendedClasses_))
    writeColumn(h5io::plane::resultPath(h5io::plane::EdgeRestartPath, quantity.name, outputIndex_), quantity.values, t);
}

// Looks up the output's index through the "Depth" group. Returns false, with the edges untouched,
// when that output holds no "parcels" for them; this one name stands for the whole edge set.
bool RestartHDF5::readMdpmEdges(double t) {
  std::string path;
  const h5io::File file = openRestartFile(path);
  const std::string index = findSolution(file, path, h5io::plane::quantityPath(h5io::plane::CellResultsPath, "Depth"),
                                         t, "the suspended load");
  if (!holdsRestartQuantity(file, h5io::plane::EdgeRestartPath, "parcels", index)) return false;
  // restoreMdpmEdges asks for each column by name and row count, so the expected size comes from
  // the grid and the classes, not from the file.
  restoreMdpmEdges(*grid_, suspendedClasses_, path, [&](const std::string& name, std::size_t rows) {
    return readColumn(file, path, h5io::plane::quantityPath(h5io::plane::EdgeRestartPath, name) + "/" + index, rows,
                      "the mdpm edges' " + name + " of " + std::to_string(rows) + " rows");
  });
  return true;
}

// The suspended volumes are restored in either case; the result only tells whether the restart
// quantities were there as well.
bool RestartHDF5::readSuspension(double t) {
  std::string path;
  const h5io::File file = openRestartFile(path);
  const std::string index = findSolution(file, path, h5io::plane::quantityPath(h5io::plane::CellResultsPath, "Depth"),
                                         t, "the suspended load");
  reportCellSolution(t);
  // Every class is read before a cell is changed, so an error thrown by one of these reads leaves
  // the grid as it was.
  std::vector<std::vector<double>> volumes;
  for (std::size_t k = 0; k < suspendedClasses_; ++k) {
    const std::string name = suspendedVolumeName(k);
    volumes.push_back(readCellArray(file, path, name, index, "the suspended load '" + name + "'"));
  }
  const std::vector<CellQuantity>& kept = suspendedLoadRestartQuantities();
  // The first quantity's presence stands for the whole set.
  const bool whole = holdsRestartQuantity(file, h5io::plane::CellRestartPath, kept.front().name, index);
  if (whole) restoreRestartCells(file, path, kept, index);
  for (std::size_t i = 0; i < grid_->getNumElements(); ++i)
    for (std::size_t k = 0; k < volumes.size(); ++k) restoreSuspendedVolume(grid_->getElement(i), k, volumes[k][i]);
  Korvella::getMessageReporter().report(4, "readSuspension successfully.");
  return whole;
}

}  // namespace KorvPlane
