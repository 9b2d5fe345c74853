/*
 * Turns a mesh node and a catalogue index into a number, mostly by going from the node to its
 * bed-load control volume, and supplies matching labels and component counts. An output calls
 * require once per quantity, and prepareValue per node before the bed-load step whose balance it
 * wants to read, because grain_bedload reads a record that has to exist by then. The layout of the
 * components is shared by getNumSubValues, getValueLabel and the two grain functions, so a change
 * in one has to be made in the others.
 */
#include "KORVplane/output/KPOutputNodeData.h"

#include "KORVdatainfo/OutputAllBaseInfo.h"
#include "KORVplane/bedload/KPElementV.h"
#include "KORVplane/bedload/KPGridV.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVroot/BedloadContrVol.h"
#include "KorvException.h"

#include <sstream>

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/output/KPOutputNodeData";

// The characteristic diameters of grain_size after the class shares, in mm.
constexpr double characteristicShares[] = {0.5, 0.85, 0.9};
// The order is that of the extra components in grainSize: the three shares above, the mean
// diameter, the layer thickness.
const char* const grainSizeLabels[] = {"d50_[mm]", "d85_[mm]", "d90_[mm]", "dMean_[mm]",
                                       "active_layer_thickness_[m]"};
// Must equal the number of labels above, because it bounds the index into them.
constexpr std::size_t grainSizeExtras = 5;

// For nodes that must have a control volume; a node without one fails the check instead of being
// read through a null pointer.
const ElementV& controlVolumeOf(const Korvella::Node& node) {
  const ElementV* element = node.getSedimentElement();
  KORV_ASSERT(element != nullptr, unit, "element != nullptr");
  return *element;
}

bool isGrainValue(std::size_t valueIdx) {
  return valueIdx == OutputNodeData::grain_size || valueIdx == OutputNodeData::grain_bedload;
}

}  // namespace

std::vector<std::string> OutputNodeData::getValueNames() { return Korvella::OutputAllBaseInfo::nodeValueNames(); }

// The checks go from the general to the special: the grid is tested first because the last check
// looks into its elements. Only z_node works with the mesh alone.
void OutputNodeData::require(std::size_t valueIdx) const {
  if (valueIdx == z_node) return;
  const std::string name = getValueNames().at(valueIdx);
  if (gridV_ == nullptr) korv::fail("The node value '" + name + "' needs the bed-load grid of a MORPHOLOGY block.");
  if ((valueIdx == sediment_sum || isGrainValue(valueIdx)) && sedParams_ == nullptr)
    korv::fail("The node value '" + name + "' needs the sediment parameters of a MORPHOLOGY block.");
  // The first element stands for the grid. An empty grid is refused too, and testing for it first
  // keeps getElement(0) valid.
  if (isGrainValue(valueIdx) && (gridV_->getNumElements() == 0 || gridV_->getElement(0).controlVolume_ == nullptr))
    korv::fail("The node value '" + name + "' needs the active layers of a MORPHOLOGY > BEDMATERIAL block.");
}

void OutputNodeData::prepareValue(const Korvella::Node& node, std::size_t valueIdx) const {
  // The other quantities need no record, so callers may pass any index.
  if (!isGrainValue(valueIdx)) return;
  KORV_ASSERT(sedParams_ != nullptr, unit, "sedParams_ != nullptr");
  ElementV* element = node.getSedimentElement();
  KORV_ASSERT(element != nullptr, unit, "elementV != nullptr");
  // An existing record is kept, so repeated calls do not wipe its values. It has one entry more
  // than there are classes: entry 0 for the total and entry k + 1 for class k.
  if (!element->tmpVar_.fluxRecord_)
    element->tmpVar_.fluxRecord_ = std::make_unique<std::vector<double>>(numGrainClasses() + 1, 0.0);
}

double OutputNodeData::getValue(const Korvella::Node& node, std::size_t valueIdx, std::size_t component) const {
  switch (valueIdx) {
    case grain_size:
      return grainSize(node, component);
    case grain_bedload:
      return grainBedload(node, component);
    case z_node:
      return node.z;
    case deltaz:
      // Positive where the bed has risen above the control volume's initial elevation, negative
      // where it was eroded.
      return node.z - controlVolumeOf(node).getInitZ();
    case bedload_vec: {
      const Korvella::Vector2 q = nodalBedLoadVector(controlVolumeOf(node));
      return component == 0 ? q.x : q.y;
    }
    case sediment_sum: {
      KORV_ASSERT(sedParams_ != nullptr, unit, "sedParams_ != nullptr");
      const ElementV& element = controlVolumeOf(node);
      // The volume of solids without pores: with a factor of 0.6, a rise of 0.05 m and an area of
      // 20 m2 it is 0.6 m3.
      return sedParams_->getOneMinusPorosity() * (node.z - element.getInitZ()) * element.area_;
    }
    default:
      KORV_ASSERT(false, unit, "unhandled value type " + std::to_string(valueIdx));
      return 0.0;
  }
}

// With three classes, components 0 to 2 are the shares, 3 to 5 the characteristic diameters, 6 the
// mean diameter and 7 the layer thickness, eight in all.
double OutputNodeData::grainSize(const Korvella::Node& node, std::size_t component) const {
  const std::size_t n = numGrainClasses();
  KORV_ASSERT(component < n + grainSizeExtras, unit, "unexpected sub idx");
  const ElementV* element = node.getSedimentElement();
  KORV_ASSERT(element != nullptr, unit, "elementV != nullptr");
  const Korvella::BedloadContrVol& layer = element->getControlVolume();
  const Korvella::GrainMixture& mixture = layer.getMixture();
  // A single class makes up the whole layer, so its share is 100 without asking the mixture.
  if (component < n) return n == 1 ? 100.0 : 100.0 * mixture.at(component);
  const std::size_t extra = component - n;
  // The factor 1000 turns metres into the millimetres named in the labels.
  if (extra < 3) return 1000.0 * mixture.getCharacteristicDiameter(characteristicShares[extra]);
  if (extra == 3) return 1000.0 * mixture.getMeanDiameter();
  return layer.getThickness();
}

// Even components are balances and odd ones outflows, two per class: component 4 is the balance of
// class 2 and component 5 its outflow.
double OutputNodeData::grainBedload(const Korvella::Node& node, std::size_t component) const {
  const ElementV* element = node.getSedimentElement();
  KORV_ASSERT(element != nullptr, unit, "elementV != nullptr");
  const std::vector<double>* record = element->tmpVar_.fluxRecord_.get();
  KORV_ASSERT(record != nullptr, unit, "elementV->monitoring_ != nullptr");
  const std::size_t n = numGrainClasses();
  const std::size_t grainClass = component / 2;
  KORV_ASSERT(record->size() > 0, unit, "elementV->monitoring_->bedloadQi_.size() > 0");
  if (component % 2 == 0) {
    // With one class the total in entry 0 is also the class's balance.
    if (n == 1) return (*record)[0];
    KORV_ASSERT(record->size() > grainClass + 1, unit, "elementV->monitoring_->bedloadQi_.size() > grain_idx");
    return (*record)[grainClass + 1];
  }
  // What leaves the control volume: the direction is the total flux's, the amount the class's.
  double outflow = 0.0;
  // A positive edge flux runs from the left to the right element. A volume that is left of an edge
  // with 0.02 and right of one with -0.01 loses 0.03 in all; edges that bring material in are
  // skipped.
  for (std::size_t k = 0; k < element->getNumEdges(); ++k) {
    const EdgeV& edge = element->getEdge(k);
    const double total = edge.tmpVar_.bedloadQ_;
    const double flux = n == 1 ? total : edge.tmpVar_.classQ_.at(grainClass);
    if (edge.elemLft_ == element && total > 0.0) outflow += flux;
    else if (edge.elemRgt_ == element && total < 0.0) outflow -= flux;
  }
  return outflow;
}

// Gives 0 without sediment parameters, which makes diameterLabel fail its range check before the
// null pointer is used.
std::size_t OutputNodeData::numGrainClasses() const {
  return sedParams_ != nullptr ? sedParams_->getNumGrainClasses() : 0;
}

std::string OutputNodeData::diameterLabel(std::size_t grainClass) const {
  KORV_ASSERT(grainClass < numGrainClasses(), unit, "grain_idx < sedParams_->getNumGrainClasses()");
  std::ostringstream text;
  // The stream's default format drops trailing zeros, so a diameter of 0.0005 m becomes 0.5.
  text << sedParams_->getGrainDiameter(grainClass) * 1000.0;
  return text.str();
}

std::size_t OutputNodeData::getNumSubValues(std::size_t valueIdx) const {
  KORV_ASSERT(valueIdx <= sediment_sum, unit, "unhandled value index");
  if (isGrainValue(valueIdx)) {
    // One component, matching the single label nograin that getValueLabel gives in this case.
    if (sedParams_ == nullptr) return 1;
    return valueIdx == grain_size ? numGrainClasses() + grainSizeExtras : 2 * numGrainClasses();
  }
  return isVectorValue(valueIdx) ? 2 : 1;
}

std::string OutputNodeData::getValueLabel(std::size_t valueIdx, std::size_t component) const {
  KORV_ASSERT(valueIdx <= sediment_sum, unit, "unhandled value index");
  if (isGrainValue(valueIdx) && sedParams_ == nullptr) return "nograin";
  if (valueIdx == grain_size) {
    const std::size_t n = numGrainClasses();
    KORV_ASSERT(component < n + grainSizeExtras, unit, "unhandled and unexpected sub idx");
    return component < n ? diameterLabel(component) : grainSizeLabels[component - n];
  }
  // The integer division recovers the class from the pair, so components 2 and 3 both carry the
  // diameter of class 1.
  if (valueIdx == grain_bedload) return diameterLabel(component / 2) + (component % 2 == 0 ? "(Balance)" : "(Outflow)");
  if (isVectorValue(valueIdx)) return component == 0 ? "bedload_x" : "bedload_y";
  return getValueNames()[valueIdx];
}

std::string OutputNodeData::getValueName(std::size_t valueIdx) const {
  return isVectorValue(valueIdx) ? "bedload" : getValueLabel(valueIdx, 0);
}

}  // namespace KorvPlane
