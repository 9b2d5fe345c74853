// The vegetation of the results and restart file: the biomass and the mean groundwater level
// of every cell, and the state of the plants and the model's schedules, written with every
// output and read back by a continued vegetation.
#include "KORVplane/output/KPRestartHDF5.h"
#include "KORVplane/output/KPRestartState.h"

#include "KORVcore/MessageReporter.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/sediment/KPVegetation.h"
#include "KORVplane/sediment/KPVegetationState.h"
#include "KorvException.h"
#include "h5io/Attributes.h"
#include "h5io/Dataset.h"
#include "h5io/Exceptions.h"
#include "h5io/PlaneResultsLayout.h"


namespace KorvPlane {


void RestartHDF5::writeVegetation(double t) {
  for (const VegetationQuantity& quantity : vegetationQuantities()) {
    gather(elementValues_, [&](std::size_t i) {
      TmpVarElemVegetation* plants = grid_->getElement(i).getVegetation();
      return plants != nullptr ? quantity.value(*plants) : 0.0;
    });
    writeColumn(h5io::plane::resultPath(h5io::plane::CellResultsPath, quantity.name, outputIndex_), elementValues_, t);
  }
  // The plants' state goes with the schedules of their model.
  if (vegetation_ == nullptr) return;
  const std::vector<CellQuantity>& kept = vegetationRestartQuantities();
  for (std::size_t q = 0; q < kept.size(); ++q) {
    // The friction value goes with every hydraulic state (writeOutput).
    if (kept[q].name == frictionValueQuantity().name) continue;
    const h5io::DatasetHandle dataset = writeRestartQuantity(kept[q].name, t, kept[q].get);
    if (q > 0) continue;
    const VegetationSchedule schedule = vegetation_->schedule();
    dataset.setAttribute(growthTimesPassedName, schedule.growthTimesPassed)
        .setAttribute(waterTableTimesPassedName, schedule.waterTableTimesPassed)
        .setAttribute(initialBiomassName, schedule.initialBiomass);
  }
}

std::optional<VegetationSchedule> RestartHDF5::readVegetation(double t) {
  std::string path;
  const h5io::File file = openRestartFile(path);
  std::vector<std::vector<double>> read;
  std::string index;
  for (const VegetationQuantity& quantity : vegetationQuantities()) {
    const std::string group = h5io::plane::quantityPath(h5io::plane::CellResultsPath, quantity.name);
    index = findSolution(file, path, group, t, "the vegetation");
    reportCellSolution(t);
    read.push_back(readCellArray(file, path, quantity.name, index, std::string("the ") + quantity.name));
  }
  // The schedules come with the plants' state; a file written before it kept them has neither.
  const std::vector<CellQuantity>& kept = vegetationRestartQuantities();
  std::optional<VegetationSchedule> schedule;
  if (holdsRestartQuantity(file, h5io::plane::CellRestartPath, kept.front().name, index)) {
    const std::string dataset = h5io::plane::quantityPath(h5io::plane::CellRestartPath, kept.front().name) + "/" + index;
    const auto attribute = [&](const char* name) {
      return readFiniteAttribute(file, path, dataset, name, "the schedule of the vegetation");
    };
    schedule = VegetationSchedule{attribute(growthTimesPassedName), attribute(waterTableTimesPassedName),
                                  attribute(initialBiomassName)};
  }
  for (std::size_t i = 0; i < grid_->getNumElements(); ++i) {
    TmpVarElemVegetation* plants = grid_->getElement(i).getVegetation();
    KORV_ASSERT(plants != nullptr, "KORVplane/output/KPRestartHDF5", "element->getVegetation() != nullptr");
    for (std::size_t q = 0; q < read.size(); ++q) vegetationQuantities()[q].value(*plants) = read[q][i];
  }
  if (schedule) restoreRestartCells(file, path, kept, index);
  return schedule;
}

}  // namespace KorvPlane
