#include "KORVplane/output/KPOutputNodeData.h"

#include "KORVdatainfo/OutputAllBaseInfo.h"
#include "KORVplane/bedload/KPElementV.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KorvException.h"

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/output/KPOutputNodeData";

const ElementV& controlVolumeOf(const Korvella::Node& node) {
  const ElementV* element = node.getSedimentElement();
  KORV_ASSERT(element != nullptr, unit, "element != nullptr");
  return *element;
}

}  // namespace

std::vector<std::string> OutputNodeData::getValueNames() { return Korvella::OutputAllBaseInfo::nodeValueNames(); }

bool OutputNodeData::isAvailable(std::size_t valueIdx) {
  return valueIdx == z_node || valueIdx == deltaz || valueIdx == bedload_vec || valueIdx == sediment_sum;
}

void OutputNodeData::require(std::size_t valueIdx) const {
  if (valueIdx == z_node) return;
  const std::string name = getValueNames().at(valueIdx);
  if (gridV_ == nullptr) korv::fail("The node value '" + name + "' needs the bed-load grid of a MORPHOLOGY block.");
  if (valueIdx == sediment_sum && sedParams_ == nullptr)
    korv::fail("The node value '" + name + "' needs the sediment parameters of a MORPHOLOGY block.");
}

double OutputNodeData::getValue(const Korvella::Node& node, std::size_t valueIdx, std::size_t component) const {
  switch (valueIdx) {
    case z_node:
      return node.z;
    case deltaz:
      return node.z - controlVolumeOf(node).getInitZ();
    case bedload_vec: {
      double x = 0.0, y = 0.0;
      controlVolumeOf(node).computeBedLoadVector(x, y);
      return component == 0 ? x : y;
    }
    case sediment_sum: {
      KORV_ASSERT(sedParams_ != nullptr, unit, "sedParams_ != nullptr");
      const ElementV& element = controlVolumeOf(node);
      return sedParams_->getOneMinusPorosity() * (node.z - element.getInitZ()) * element.area_;
    }
    default:
      KORV_ASSERT(false, unit, "unhandled value type " + std::to_string(valueIdx));
      return 0.0;
  }
}

std::size_t OutputNodeData::getNumSubValues(std::size_t valueIdx) const {
  KORV_ASSERT(valueIdx <= sediment_sum, unit, "unhandled value index");
  return isVectorValue(valueIdx) ? 2 : 1;
}

std::string OutputNodeData::getValueLabel(std::size_t valueIdx, std::size_t component) const {
  KORV_ASSERT(valueIdx <= sediment_sum, unit, "unhandled value index");
  if (isVectorValue(valueIdx)) return component == 0 ? "bedload_x" : "bedload_y";
  return getValueNames()[valueIdx];
}

std::string OutputNodeData::getValueName(std::size_t valueIdx) const {
  return isVectorValue(valueIdx) ? "bedload" : getValueLabel(valueIdx, 0);
}

}  // namespace KorvPlane
