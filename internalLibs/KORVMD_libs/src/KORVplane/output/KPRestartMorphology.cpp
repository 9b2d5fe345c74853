// The bed of the results and restart file: the node quantities of the bed-load elements, their
// active layers and soils, written with every output and read back by a continued run.
#include "KORVplane/output/KPRestartHDF5.h"

#include "KORVcore/MessageReporter.h"
#include "KORVplane/bedload/KPGridV.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVplane/sediment/KPSoilDescription.h"
#include "KorvException.h"
#include "h5io/Attributes.h"
#include "h5io/Dataset.h"
#include "h5io/Exceptions.h"
#include "h5io/PlaneResultsLayout.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/output/KPRestartHDF5";
const double noLayer = -1e32;

// One node quantity: its name, its value at a bed-load element and how a continued run restores it.
struct NodeQuantity {
  std::string name;
  std::function<double(const ElementV&)> get;
  std::function<void(ElementV&, double)> set;
};

// The quantities of the bed, active layer and soil in file order, before the layers.
std::vector<NodeQuantity> bedQuantities(const SedParameters& parameters) {
  std::vector<NodeQuantity> list;
  list.push_back({"z_bed", [](const ElementV& e) { return e.getCenter().z; },
                  [](ElementV& e, double v) { e.setBedElevation(v); }});
  list.push_back({"z_bed_old", [](const ElementV& e) { return e.consVar_.bedElevation_; },
                  [](ElementV& e, double v) {
                    e.consVar_.bedElevation_ = v;
                    e.consVar_.lowestBedElevation_ = std::min(e.consVar_.lowestBedElevation_, v);
                  }});
  for (std::size_t g = 0; g < parameters.getNumGrainClasses(); ++g)
    list.push_back({"beta_cv_grain" + std::to_string(g),
                    [g](const ElementV& e) { return e.getControlVolume().getMixture()[g]; },
                    [g](ElementV& e, double v) { e.getControlVolume().getMixture()[g] = v; }});
  list.push_back({"zdown_cv", [](const ElementV& e) { return e.getControlVolume().getLowerBoundary(); },
                  [](ElementV& e, double v) {
                    Korvella::BedloadContrVol& volume = e.getControlVolume();
                    volume.setThickness(volume.getThickness(), v + volume.getThickness());
                  }});
  list.push_back({"thickness_cv",
                  [](const ElementV& e) {
                    const double thickness = e.getControlVolume().getThickness();
                    KORV_ASSERT(thickness >= 0.0, unit,
                                "node->getSedimentElement()->getControlVolume()->getThickness() >= 0");
                    return thickness;
                  },
                  [](ElementV& e, double v) {
                    Korvella::BedloadContrVol& volume = e.getControlVolume();
                    volume.setThickness(v, volume.getLowerBoundary() + v);
                  }});
  list.push_back({"hasArmor", [](const ElementV& e) { return e.getSoil().hasArmor_ ? 1.0 : 0.0; },
                  [](ElementV& e, double v) { e.getSoil().hasArmor_ = !(v <= 0.0); }});
  list.push_back({"zfix", [](const ElementV& e) { return e.getSoil().zFix_; },
                  [](ElementV& e, double v) { e.getSoil().zFix_ = v; }});
  list.push_back({"d90armoured", [](const ElementV& e) { return e.getSoil().d90Armoured_; },
                  [](ElementV& e, double v) {
                    e.getSoil().d90Armoured_ = v;
                    if (v > 0.0) e.getSoil().hasArmor_ = true;
                  }});
  list.push_back({"taucriticerosion", [](const ElementV& e) { return e.getSoil().tauCriticErosion_; },
                  [](ElementV& e, double v) {
                    e.getSoil().tauCriticErosion_ = v;
                    if (v > 0.0) e.getSoil().hasArmor_ = true;
                  }});
  list.push_back({"number_layers", [](const ElementV& e) { return static_cast<double>(e.getSoil().getNumLayers()); },
                  [&parameters](ElementV& e, double v) {
                    const Korvella::GrainMixture empty(&parameters,
                                                       std::vector<double>(parameters.getNumGrainClasses(), 0.0));
                    SoilDescription& soil = e.getSoil();
                    for (double added = 0.0; added < v; added += 1.0) soil.insertLayer(soil.getNumLayers(), 0.0, empty);
                  }});
  return list;
}

// The quantities of soil layer l: its bottom, then its fractions.
std::vector<NodeQuantity> layerQuantities(const SedParameters& parameters, std::size_t l) {
  std::vector<NodeQuantity> list;
  list.push_back({"zdown_layer" + std::to_string(l),
                  [l](const ElementV& e) { return l < e.getSoil().getNumLayers() ? e.getSoil().getLayer(l).getValue() : noLayer; },
                  [l](ElementV& e, double v) {
                    if (l < e.getSoil().getNumLayers()) e.getSoil().getLayer(l).setValue(v);
                  }});
  for (std::size_t g = 0; g < parameters.getNumGrainClasses(); ++g)
    list.push_back({"beta_layer_grain" + std::to_string(g) + "_layer" + std::to_string(l),
                    [g, l](const ElementV& e) {
                      return l < e.getSoil().getNumLayers() ? e.getSoil().getLayer(l).getMixture()[g] : noLayer;
                    },
                    [g, l](ElementV& e, double v) {
                      if (l < e.getSoil().getNumLayers()) e.getSoil().getLayer(l).getMixture()[g] = v;
                    }});
  return list;
}

std::size_t mostLayers(const GridV& grid) {
  std::size_t most = 0;
  for (std::size_t e = 0; e < grid.getNumElements(); ++e) most = std::max(most, grid.getElement(e).getSoil().getNumLayers());
  return most;
}

}  // namespace

void RestartHDF5::writeMorphology(double t) {
  KORV_ASSERT(gridV_ != nullptr && sedParams_ != nullptr, unit, "the bed is written with its bed-load grid");
  nodeValues_.resize(gridV_->getNumElements());
  for (const NodeQuantity& quantity : bedQuantities(*sedParams_)) writeNodeQuantity(quantity.name, t, quantity.get);
  const std::size_t layers = mostLayers(*gridV_);
  for (std::size_t l = 0; l < layers; ++l)
    for (const NodeQuantity& quantity : layerQuantities(*sedParams_, l)) writeNodeQuantity(quantity.name, t, quantity.get);
}

void RestartHDF5::writeNodeQuantity(const std::string& name, double t,
                                    const std::function<double(const ElementV&)>& value) {
  for (std::size_t i = 0; i < nodeValues_.size(); ++i) nodeValues_[i] = value(gridV_->getElement(i));
  const std::string path = h5io::plane::resultPath(h5io::plane::NodeResultsPath, name, outputIndex_);
  h5io::write(*file_, path, nodeValues_.data(), {nodeValues_.size(), 1}).setAttribute(h5io::plane::TimeAttribute, t);
}

std::vector<double> RestartHDF5::readNodeArray(const h5io::File& file, const std::string& path,
                                               const std::string& name, const std::string& index) const {
  const std::string dataset = h5io::plane::quantityPath(h5io::plane::NodeResultsPath, name) + "/" + index;
  std::vector<double> values;
  try {
    h5io::openDataset(file, dataset).checkDimensions(gridV_->getNumElements(), 1).readInto(values);
  } catch (const h5io::Exception& e) {
    korv::fail("The restart file '" + path + "' lacks the bed quantity '" + name + "' of the mesh's " +
               std::to_string(gridV_->getNumElements()) + " nodes: " + e.what());
  }
  return values;
}

void RestartHDF5::readMorphology(double t) {
  KORV_ASSERT(gridV_ != nullptr && sedParams_ != nullptr, unit, "the bed is read into its bed-load grid");
  std::string path;
  const h5io::File file = openRestartFile(path);
  const std::string index =
      findSolution(file, path, h5io::plane::quantityPath(h5io::plane::NodeResultsPath, "z_bed"), t);
  std::ostringstream found;
  found << "restart file -> Cell-vertex flow solution for time " << t << " was found.";
  Korvella::getMessageReporter().report(4, found.str());
  const auto restore = [&](const std::vector<NodeQuantity>& quantities) {
    for (const NodeQuantity& quantity : quantities) {
      const std::vector<double> values = readNodeArray(file, path, quantity.name, index);
      for (std::size_t i = 0; i < values.size(); ++i) quantity.set(gridV_->getElement(i), values[i]);
    }
  };
  restore(bedQuantities(*sedParams_));
  const std::size_t layers = mostLayers(*gridV_);
  for (std::size_t l = 0; l < layers; ++l) restore(layerQuantities(*sedParams_, l));
  Korvella::getMessageReporter().report(4, "readMorphology successfully.");
}

}  // namespace KorvPlane
