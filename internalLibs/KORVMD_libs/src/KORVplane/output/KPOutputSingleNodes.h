// OutputSingleNodes: the history of node quantities at chosen mesh nodes, labelled by their
// mesh-file numbers: "<prefix>_nd_<number>_th.dat" or "<prefix>_nd_<first>_to_nd_<last>_combined_th.dat".
// Offered are z_node (the node's elevation) and, with a bed-load grid, deltaz (the change of
// the bed since the start); the grain and bed-load quantities need the sediment model, which
// this build does not run, and are refused.
#pragma once

#include "KORVplane/grid/KPStrings.h"
#include "KORVplane/output/KPOutputSingleHistory.h"

#include <memory>

namespace KorvPlane {

class OutputSingleNodes : public OutputSingleHistory {
public:
  // Takes the nodes over; an empty node list and a quantity this build cannot give are errors.
  OutputSingleNodes(Grid* grid, GridV* bedloadGrid, double startTime, double interval, std::string prefix,
                    bool combined, int flushInterval, std::unique_ptr<NodeString> nodes,
                    const std::vector<std::string>& values);

  std::size_t getNumItems() const override { return nodeString_->size(); }
  void prepareValue(std::size_t) override {}
  double getValue(std::size_t item, std::size_t value, std::size_t component) const override;
  std::size_t getNumSubValues(std::size_t) const override { return 1; }
  std::string getValueLabel(std::size_t value, std::size_t) const override;
  std::vector<std::string> getValueNames() const override;
  std::string getItemLabel(std::size_t item) const override;
  std::string getTypeLabel() const override;

private:
  std::unique_ptr<NodeString> nodeString_;
};

}  // namespace KorvPlane
