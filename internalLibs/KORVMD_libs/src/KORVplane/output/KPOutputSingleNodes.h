// OutputSingleNodes: the history of node quantities at chosen mesh nodes, labelled by their
// mesh-file numbers: "<prefix>_nd_<number>_th.dat" or "<prefix>_nd_<first>_to_nd_<last>_combined_th.dat".
// The quantities are those of OutputNodeData.
#pragma once

#include "KORVplane/grid/KPStrings.h"
#include "KORVplane/output/KPOutputNodeData.h"
#include "KORVplane/output/KPOutputSingleHistory.h"

#include <memory>

namespace KorvPlane {

class OutputSingleNodes : public OutputSingleHistory {
public:
  // Takes the nodes over; an empty node list and a quantity that needs what the model lacks
  // (OutputNodeData::require) are errors.
  OutputSingleNodes(Grid* grid, GridV* bedloadGrid, const SedParameters* sedimentParameters, double startTime,
                    double interval, std::string prefix, bool combined, int flushInterval,
                    std::unique_ptr<NodeString> nodes, const std::vector<std::string>& values);

  std::size_t getNumItems() const override { return nodeString_->size(); }
  void prepareValue(std::size_t value) override;
  double getValue(std::size_t item, std::size_t value, std::size_t component) const override;
  std::size_t getNumSubValues(std::size_t value) const override { return data_.getNumSubValues(value); }
  std::string getValueLabel(std::size_t value, std::size_t component) const override {
    return data_.getValueLabel(value, component);
  }
  std::vector<std::string> getValueNames() const override { return OutputNodeData::getValueNames(); }
  bool isStepRate(std::size_t value) const override { return OutputNodeData::isStepRate(value); }
  std::string getItemLabel(std::size_t item) const override;
  std::string getTypeLabel() const override;

private:
  std::unique_ptr<NodeString> nodeString_;
  OutputNodeData data_;
};

}  // namespace KorvPlane
