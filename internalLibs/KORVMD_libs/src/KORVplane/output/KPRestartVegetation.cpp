// The vegetation of the results and restart file: the biomass and the mean groundwater level
// of every cell, written with every output and read back by a continued vegetation.
#include "KORVplane/output/KPRestartHDF5.h"
#include "KORVplane/output/KPRestartState.h"

#include "KORVcore/MessageReporter.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/sediment/KPVegetationState.h"
#include "KorvException.h"
#include "h5io/Attributes.h"
#include "h5io/Dataset.h"
#include "h5io/PlaneResultsLayout.h"


namespace KorvPlane {


void RestartHDF5::writeVegetation(double t) {
  for (const VegetationQuantity& quantity : vegetationQuantities()) {
    for (std::size_t i = 0; i < elementValues_.size(); ++i) {
      TmpVarElemVegetation* plants = grid_->getElement(i).tmpVar_.vegetation_.get();
      elementValues_[i] = plants != nullptr ? quantity.value(*plants) : 0.0;
    }
    const std::string path = h5io::plane::resultPath(h5io::plane::CellResultsPath, quantity.name, outputIndex_);
    h5io::write(*file_, path, elementValues_.data(), {elementValues_.size(), 1})
        .setAttribute(h5io::plane::TimeAttribute, t);
  }
}

void RestartHDF5::readVegetation(double t) {
  std::string path;
  const h5io::File file = openRestartFile(path);
  std::vector<std::vector<double>> read;
  for (const VegetationQuantity& quantity : vegetationQuantities()) {
    const std::string group = h5io::plane::quantityPath(h5io::plane::CellResultsPath, quantity.name);
    const std::string index = findSolution(file, path, group, t, "the vegetation");
    reportCellSolution(t);
    read.push_back(readCellArray(file, path, quantity.name, index, std::string("the ") + quantity.name));
  }
  for (std::size_t i = 0; i < grid_->getNumElements(); ++i) {
    TmpVarElemVegetation* plants = grid_->getElement(i).tmpVar_.vegetation_.get();
    KORV_ASSERT(plants != nullptr, "KORVplane/output/KPRestartHDF5", "element->tmpVar_.vegetation_ != nullptr");
    for (std::size_t q = 0; q < read.size(); ++q) vegetationQuantities()[q].value(*plants) = read[q][i];
  }
}

}  // namespace KorvPlane
