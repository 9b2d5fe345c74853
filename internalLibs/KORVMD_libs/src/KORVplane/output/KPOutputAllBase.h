// OutputAllBase: the parent of the whole-domain outputs of a plane sub-domain, which write the
// requested quantities at every node ("node_centered") or every element ("element_centered") of
// the mesh once per output time: the files of OutputAllBaseFile (ascii, vtk, sms, shape) and the
// packets of OutputAllNetwork.
//
// A value is addressed by its index in OutputAllBaseInfo::allValueNames: the element quantities
// (OutputElementData, 27 or, with the balance terms, 33) followed by the six node quantities
// (OutputNodeData). Each component of each catalogue value has a cache position; only the
// requested ones (plain and accumulated) hold data, sized once at construction.
//
// An output time has two halves. takeValues, on the thread of the step, copies the requested
// values from the model at their own locations and the bed elevations of nodes and element
// centres, so that everything written for one time belongs to that time while the bed moves.
// convertValues, on whichever thread writes, brings them to the output locations: element
// values to a node as the area-weighted mean of its elements (for wse only the wet ones), node
// values to an element as the mean of its corners; at nodes the depth then becomes wse minus
// the node's elevation, and with threshold_wse a dry node's wse becomes the threshold.
#pragma once

#include "KORVplane/output/KPOutputCommon.h"
#include "KORVplane/output/KPOutputElementData.h"
#include "KORVplane/output/KPOutputNodeData.h"

#include <string>
#include <utility>
#include <vector>

namespace KorvPlane {

// What a whole-domain output is made of; the sub-domain fills it from a SPECIAL_OUTPUT block.
struct OutputAllSetup {
  Grid* grid = nullptr;
  GridV* bedloadGrid = nullptr;
  const SedParameters* sedimentParameters = nullptr;
  double startTime = 0.0;
  double interval = 0.0;
  double minWaterDepth = 0.01;
  std::string regionName;
  std::string prefix;
  bool nodeCentered = false;
  std::vector<std::string> values;
  double thresholdWse = -1000000.0;  // at or below: no threshold
};

class OutputAllBase : public OutputCommon {
public:
  // Parses the values; a name the catalogue lacks, a quantity the model cannot give,
  // and a node in no element (node-centred) are errors.
  explicit OutputAllBase(const OutputAllSetup& setup);

  std::size_t getNumItems() const override { return numItems_; }
  // A node value's records (OutputNodeData::prepareValue) at every node.
  void prepareValue(std::size_t value) override;
  // The converted value at an output location.
  double getValue(std::size_t item, std::size_t value, std::size_t component) const override;
  std::size_t getNumSubValues(std::size_t value) const override { return numSubValues_.at(value); }
  std::string getValueLabel(std::size_t value, std::size_t component) const override;
  std::vector<std::string> getValueNames() const override;
  // The step rates of the element and node quantities (OutputElementData::isStepRate,
  // OutputNodeData::isStepRate), also averaged to the other location.
  bool isStepRate(std::size_t value) const override;
  // The name of a value as a whole (a vector's files are named by it: velocity, bedload).
  std::string getValueName(std::size_t value) const;
  bool isVectorValue(std::size_t value) const;
  bool isNodeCentered() const { return nodeCentered_; }

  // One plain column: a value and one of its components, in request order.
  using Column = std::pair<std::size_t, std::size_t>;
  std::vector<Column> plainColumns() const;

protected:
  // The converted values of one component at every output location.
  const std::vector<double>& getCacheEntry(std::size_t value, std::size_t component) const;
  // The simulation side of an output time, for the values of the list.
  void takeValues(const std::vector<std::size_t>& list);
  // The writing side: the values of the list at the output locations.
  void convertValues(const std::vector<std::size_t>& list);

  // The mesh-file number of output location i, its position (z: the bed at the taken time).
  int locationNumber(std::size_t i) const;
  void locationPosition(std::size_t i, double& x, double& y, double& z) const;
  // The bed elevations taken with the values: per node, per element centre.
  const std::vector<double>& nodeElevations() const { return nodeZ_; }
  const std::vector<double>& elementElevations() const { return elementZ_; }

  bool nodeCentered_;
  std::size_t numItems_;
  // The plain and accumulated values together, ascending, each once; the accumulated ones in
  // request order, each once.
  std::vector<std::size_t> neededValueIdx_;
  std::vector<std::size_t> trackOnlyIdx_;

private:
  std::size_t getCachePosition(std::size_t value, std::size_t component) const;
  bool isNodeValue(std::size_t value) const { return value >= numElementValues_; }
  void fillCache(std::size_t value, std::size_t component);
  void elementsToNodes(const std::vector<double>& raw, std::vector<double>& nodeValues, std::size_t value);
  void nodesToElements(const std::vector<double>& raw, std::vector<double>& elementValues) const;
  void correctNodeDepths(const std::vector<std::size_t>& list);

  bool balanceTerms_;
  std::size_t numElementValues_;
  OutputElementData elementData_;
  OutputNodeData nodeData_;
  std::vector<std::size_t> numSubValues_;
  std::vector<std::size_t> cacheStart_;  // per catalogue value: the position of component 0
  std::vector<std::vector<double>> rawCache_;   // at the value's own location, when that differs
  std::vector<std::vector<double>> dataCache_;  // at the output locations
  std::vector<double> elementAreaShares_;       // node-centred: area / number of corners
  std::vector<double> nodeAreas_;
  std::vector<double> nodeWeights_;
  std::vector<double> nodeZ_;
  std::vector<double> elementZ_;
  bool useWseThreshold_;
  double wseThreshold_;
};

}  // namespace KorvPlane
