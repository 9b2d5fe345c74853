// The bed of the results and restart file: the node quantities of the bed-load elements, their
// active layers and soils (and the lowest bed each has reached), written with every output and
// read back by a continued run.
#include "KORVplane/output/KPRestartHDF5.h"
#include "KORVplane/output/KPRestartState.h"

#include "KORVcore/MessageReporter.h"
#include "KORVplane/bedload/KPGridV.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KorvException.h"
#include "h5io/Attributes.h"
#include "h5io/Dataset.h"
#include "h5io/Exceptions.h"
#include "h5io/PlaneResultsLayout.h"

#include <sstream>

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/output/KPRestartHDF5";

}  // namespace

// Writes one output of the bed in the order readMorphology needs: the bed quantities, the soil
// layers, then what only a continued run takes up. All datasets of the call are written under the
// same outputIndex_, so the index found for z_bed also finds the others.
void RestartHDF5::writeMorphology(double t) {
  KORV_ASSERT(gridV_ != nullptr && sedParams_ != nullptr, unit, "the bed is written with its bed-load grid");
  // writeNodeQuantity fills this shared buffer but does not size it, so it has to match the
  // bed-load grid before the first quantity is written.
  nodeValues_.resize(gridV_->getNumElements());
  for (const BedQuantity& quantity : bedQuantities(*sedParams_)) writeNodeQuantity(quantity.name, t, quantity.get);
  // Every layer dataset has a value for each node, so the deepest soil sets the number of layers.
  // With soils of 1 and 3 layers, layers 0 to 2 are written, and the first node gives -1e32 in
  // layers 1 and 2.
  const std::size_t layers = mostLayers(*gridV_);
  for (std::size_t l = 0; l < layers; ++l)
    for (const BedQuantity& quantity : layerQuantities(*sedParams_, l)) writeNodeQuantity(quantity.name, t, quantity.get);
  // The count becomes a double for the attribute; a region without a counter writes 0. It is
  // attached to each bed restart quantity, so the reader can take it from whichever it finds.
  const double steps = gravitationalSteps_ != nullptr ? static_cast<double>(*gravitationalSteps_) : 0.0;
  for (const BedQuantity& quantity : bedRestartQuantities())
    writeNodeQuantity(quantity.name, t, quantity.get, h5io::plane::NodeRestartPath)
        .setAttribute(gravitationalStepsName, steps);
  for (const CellQuantity& quantity : bedloadRestartQuantities(sedParams_->getNumGrainClasses()))
    writeRestartQuantity(quantity.name, t, quantity.get);
  writeRestartQuantity(bendRadiusQuantity().name, t, bendRadiusQuantity().get);
}

h5io::DatasetHandle RestartHDF5::writeNodeQuantity(const std::string& name, double t,
                                                   const std::function<double(const ElementV&)>& value,
                                                   const char* group) {
  gather(nodeValues_, [&](std::size_t i) { return value(gridV_->getElement(i)); });
  return writeColumn(h5io::plane::resultPath(group, name, outputIndex_), nodeValues_, t);
}

std::vector<double> RestartHDF5::readNodeArray(const h5io::File& file, const std::string& path,
                                               const std::string& name, const std::string& index,
                                               const char* group) const {
  std::vector<double> values =
      readColumn(file, path, h5io::plane::quantityPath(group, name) + "/" + index, gridV_->getNumElements(),
                 "the bed quantity '" + name + "' of the mesh's " + std::to_string(gridV_->getNumElements()) + " nodes");
  // storedNode_ gives, for each element here, its position in the file. With storedNode_ {2, 0,
  // 1}, the values {10, 20, 30} become {30, 10, 20}. A second vector is needed because reordering
  // in place would overwrite values still to be read.
  if (storedNode_ != nullptr) {
    std::vector<double> atNodes(values.size());
    for (std::size_t i = 0; i < atNodes.size(); ++i) atNodes[i] = values[(*storedNode_)[i]];
    values = std::move(atNodes);
  }
  return values;
}

ContinuedBed RestartHDF5::readMorphology(double t) {
  KORV_ASSERT(gridV_ != nullptr && sedParams_ != nullptr, unit, "the bed is read into its bed-load grid");
  std::string path;
  const h5io::File file = openRestartFile(path);
  // The solution is looked up once, by z_bed, and its index is used for every other quantity, so
  // that the parts of the bed come from one output.
  const std::string index =
      findSolution(file, path, h5io::plane::quantityPath(h5io::plane::NodeResultsPath, "z_bed"), t, "the bed");
  std::ostringstream found;
  found << "restart file -> Cell-vertex flow solution for time " << t << " was found.";
  Korvella::getMessageReporter().report(4, found.str());
  restoreBed(*gridV_, *sedParams_, [&](const std::string& name) { return readNodeArray(file, path, name, index); });
  // A file written before it kept them has not the node and cell quantities of a continued run
  // (nor the later ones of them).
  ContinuedBed continued;
  // This has to follow restoreBed: the setter of z_bed_old can lower the lowest bed, and the kept
  // value must have the last word.
  for (const BedQuantity& quantity : bedRestartQuantities()) {
    if (!holdsRestartQuantity(file, h5io::plane::NodeRestartPath, quantity.name, index)) continue;
    const std::vector<double> values = readNodeArray(file, path, quantity.name, index, h5io::plane::NodeRestartPath);
    for (std::size_t i = 0; i < values.size(); ++i) quantity.set(gridV_->getElement(i), values[i]);
    const std::string dataset = h5io::plane::quantityPath(h5io::plane::NodeRestartPath, quantity.name) + "/" + index;
    // Each quantity found sets this again, with the same number, since writeMorphology gives them
    // all the same attribute. If none is found, the optional stays empty.
    continued.gravitationalSteps = readFiniteAttribute(file, path, dataset, gravitationalStepsName,
                                                       "the steps since the last gravitational transport");
    continued.d90 = continued.d90 || quantity.name == "d90_cv";
  }
  const std::vector<CellQuantity> cells = bedloadRestartQuantities(sedParams_->getNumGrainClasses());
  // The first quantity, lowest_bed, stands for the whole list: if the file holds it, all the
  // others are expected too.
  if (holdsRestartQuantity(file, h5io::plane::CellRestartPath, cells.front().name, index))
    restoreRestartCells(file, path, cells, index);
  // The radii are handed back instead of set here, because the setter of bendRadiusQuantity
  // silently drops a value while the cell has no curvature object.
  if (holdsRestartQuantity(file, h5io::plane::CellRestartPath, bendRadiusQuantity().name, index))
    continued.bendRadii = readCellArray(file, path, bendRadiusQuantity().name, index, "the bend radii",
                                        h5io::plane::CellRestartPath);
  Korvella::getMessageReporter().report(4, "readMorphology successfully.");
  return continued;
}

}  // namespace KorvPlane
