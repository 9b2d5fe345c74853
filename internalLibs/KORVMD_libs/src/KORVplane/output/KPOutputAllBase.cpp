/*
 * Brings element and node quantities to one common set of output locations through a two-stage
 * cache. The constructor resolves the requested values, lays out and sizes the cache and computes
 * the area weights of the nodes. From then on each batch is a takeValues followed by a
 * convertValues with the same list, since the second works on the values and elevations the first
 * has copied. An empty rawCache_ entry marks a value that already lives at the output locations:
 * fillCache then writes straight into dataCache_ and convertValues passes it over. The node
 * weights are a shared scratch array, so two conversions of one object must not overlap.
 */
#include "KORVplane/output/KPOutputAllBase.h"

#include "KORVdatainfo/OutputAllBaseInfo.h"
#include "KORVplane/grid/KPGrid.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/output/KPOutputAllBase";
constexpr std::size_t wseIdx = OutputElementData::wse;
constexpr std::size_t depthIdx = OutputElementData::depth;

bool contains(const std::vector<std::size_t>& list, std::size_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// The members are initialized in the order the header declares them, not the order written here:
// balanceTerms_ has to stay declared before numElementValues_ and elementData_, which are built
// from it. The grid is used at once and must not be null.
OutputAllBase::OutputAllBase(const OutputAllSetup& setup)
    : OutputCommon(setup.grid, setup.bedloadGrid, setup.sedimentParameters, setup.startTime, setup.interval,
                   setup.minWaterDepth, setup.regionName, setup.prefix),
      nodeCentered_(setup.nodeCentered),
      numItems_(setup.nodeCentered ? setup.grid->getNumNodes() : setup.grid->getNumElements()),
      balanceTerms_(hasSourceTermOutput(setup.values)),
      numElementValues_(Korvella::OutputAllBaseInfo::elementValueNames(balanceTerms_).size()),
      elementData_(setup.grid, balanceTerms_),
      nodeData_(setup.bedloadGrid, setup.sedimentParameters),
      useWseThreshold_(setup.thresholdWse > -1000000.0),
      wseThreshold_(setup.thresholdWse) {
  setValues(setup.values);
  requireEach([this](std::size_t value) {
    // Node quantities follow the element quantities in the catalogue, so the subtraction gives
    // their own index: with 27 element quantities, value 29 is node quantity 2.
    if (isNodeValue(value)) return nodeData_.require(value - numElementValues_);
    for (std::size_t e = 0; e < grid_->getNumElements(); ++e) OutputElementData::require(value, grid_->getElement(e));
  });

  const std::size_t catalogue = getValueNames().size();
  // Positions are a running sum of the component counts: counts of 1, 2 and 1 give the starts 0, 1
  // and 3 and a total of 4. Values nobody requested get positions too, but their entries stay
  // empty.
  std::size_t positions = 0;
  for (std::size_t value = 0; value < catalogue; ++value) {
    numSubValues_.push_back(isNodeValue(value) ? nodeData_.getNumSubValues(value - numElementValues_)
                                               : elementData_.getNumComponents(value));
    cacheStart_.push_back(positions);
    positions += numSubValues_.back();
  }
  // A value both written and accumulated is to be taken and converted once per batch. Plain values
  // 5, 2 and accumulated values 2, 7, 2 give the needed list 2, 5, 7 and the accumulated list 2,
  // 7.
  neededValueIdx_ = valueIdx_;
  neededValueIdx_.insert(neededValueIdx_.end(), trackValueIdx_.begin(), trackValueIdx_.end());
  std::sort(neededValueIdx_.begin(), neededValueIdx_.end());
  neededValueIdx_.erase(std::unique(neededValueIdx_.begin(), neededValueIdx_.end()), neededValueIdx_.end());
  for (const std::size_t value : trackValueIdx_)
    if (!contains(trackOnlyIdx_, value)) trackOnlyIdx_.push_back(value);

  const std::size_t nodes = grid_->getNumNodes();
  const std::size_t elements = grid_->getNumElements();
  // The arrays get their full size here, so that a mesh too large for the memory fails at the
  // start with a message rather than at an output time.
  try {
    dataCache_.resize(positions);
    rawCache_.resize(positions);
    for (const std::size_t value : neededValueIdx_)
      for (std::size_t k = 0; k < numSubValues_[value]; ++k) {
        const std::size_t p = getCachePosition(value, k);
        dataCache_[p].assign(numItems_, 0.0);
        // The value is at home at the output locations and needs no raw copy. Otherwise the raw
        // entry is sized by the other location: elements for a node-centred output, nodes for an
        // element-centred one.
        if (isNodeValue(value) == nodeCentered_) continue;
        rawCache_[p].assign(nodeCentered_ ? elements : nodes, 0.0);
      }
    nodeZ_.assign(nodes, 0.0);
    elementZ_.assign(elements, 0.0);
    if (nodeCentered_) {
      elementAreaShares_.assign(elements, 0.0);
      nodeAreas_.assign(nodes, 0.0);
    }
  } catch (const std::bad_alloc&) {
    korv::fail("Could not allocate enough memory for my output stuff ...");
  } catch (const std::length_error&) {
    korv::fail("Could not allocate enough memory for my output stuff ...");
  }
  if (!nodeCentered_) return;
  for (std::size_t e = 0; e < elements; ++e) {
    const Element& element = grid_->getElement(e);
    // Each corner gets an equal part of the element's area: a quadrilateral of area 8 gives 2 to
    // each of its nodes.
    elementAreaShares_[e] = element.getArea() / static_cast<double>(element.getNumNodes());
    for (std::size_t k = 0; k < element.getNumNodes(); ++k)
      nodeAreas_[static_cast<std::size_t>(element.getNode(k).index)] += elementAreaShares_[e];
  }
  // These areas become divisors in elementsToNodes. The negated comparison also catches an area
  // that is not a number, which a plain "less than" would let through.
  for (std::size_t n = 0; n < nodes; ++n)
    if (!(nodeAreas_[n] > 1e-15))
      korv::fail("The node " + std::to_string(grid_->getNode(n).number) +
                 " of the mesh belongs to no element; a node_centered output needs an area at every node.");
  nodeWeights_ = nodeAreas_;
}

std::size_t OutputAllBase::getCachePosition(std::size_t value, std::size_t component) const {
  KORV_ASSERT(cacheStart_.size() > value, unit, "valueInCacheMap_.size() > value_idx");
  KORV_ASSERT(numSubValues_[value] > component, unit, "valueInCacheMap_[value_idx].size() > sub_idx");
  return cacheStart_[value] + component;
}

const std::vector<double>& OutputAllBase::getCacheEntry(std::size_t value, std::size_t component) const {
  const std::vector<double>& entry = dataCache_[getCachePosition(value, component)];
  // Empty means that the value was neither requested as a plain column nor accumulated.
  KORV_ASSERT(!entry.empty(), unit, "dataCache_[getCachePosition(value_idx, sub_idx)].size() > 0");
  return entry;
}

// Gives the result of the last convertValues whose list held the value; before the first one it is
// the 0 set at construction.
double OutputAllBase::getValue(std::size_t item, std::size_t value, std::size_t component) const {
  const std::vector<double>& entry = dataCache_[getCachePosition(value, component)];
  KORV_ASSERT(entry.size() > item, unit, "dataCache_[getCachePosition(value_idx, sub_idx)].size() > point_idx");
  return entry[item];
}

std::string OutputAllBase::getValueLabel(std::size_t value, std::size_t component) const {
  return isNodeValue(value) ? nodeData_.getValueLabel(value - numElementValues_, component)
                            : elementData_.getValueLabel(value, component);
}

std::vector<std::string> OutputAllBase::getValueNames() const {
  return Korvella::OutputAllBaseInfo::allValueNames(balanceTerms_);
}

bool OutputAllBase::isStepRate(std::size_t value) const {
  return isNodeValue(value) ? OutputNodeData::isStepRate(value - numElementValues_)
                            : OutputElementData::isStepRate(value);
}

void OutputAllBase::prepareValue(std::size_t value) {
  if (!isNodeValue(value)) return;
  for (std::size_t n = 0; n < grid_->getNumNodes(); ++n) nodeData_.prepareValue(grid_->getNode(n), value - numElementValues_);
}

std::string OutputAllBase::getValueName(std::size_t value) const {
  return isNodeValue(value) ? nodeData_.getValueName(value - numElementValues_) : elementData_.getValueName(value);
}

bool OutputAllBase::isVectorValue(std::size_t value) const {
  return isNodeValue(value) ? OutputNodeData::isVectorValue(value - numElementValues_)
                            : OutputElementData::isVectorValue(value);
}

std::vector<OutputAllBase::Column> OutputAllBase::plainColumns() const {
  std::vector<Column> columns;
  for (const std::size_t value : valueIdx_)
    for (std::size_t k = 0; k < numSubValues_[value]; ++k) columns.emplace_back(value, k);
  return columns;
}

int OutputAllBase::locationNumber(std::size_t i) const {
  return nodeCentered_ ? grid_->getNode(i).number : grid_->getElement(i).getExternIdx();
}

void OutputAllBase::locationPosition(std::size_t i, double& x, double& y, double& z) const {
  const Korvella::Node& point = nodeCentered_ ? grid_->getNode(i) : grid_->getElement(i).getCenter();
  x = point.x;
  y = point.y;
  z = nodeCentered_ ? nodeZ_[i] : elementZ_[i];
}

// The length of the target sets the loop: a raw entry is as long as the value's own location
// count, and so is a data entry filled directly. A value that was not requested has two empty
// entries, and nothing happens.
void OutputAllBase::fillCache(std::size_t value, std::size_t component) {
  const std::size_t p = getCachePosition(value, component);
  std::vector<double>& target = rawCache_[p].empty() ? dataCache_[p] : rawCache_[p];
  if (isNodeValue(value)) {
    for (std::size_t n = 0; n < target.size(); ++n)
      target[n] = nodeData_.getValue(grid_->getNode(n), value - numElementValues_, component);
  } else {
    for (std::size_t e = 0; e < target.size(); ++e)
      target[e] = elementData_.getValue(grid_->getElement(e), value, component);
  }
}

void OutputAllBase::takeValues(const std::vector<std::size_t>& list) {
  for (const std::size_t value : list)
    for (std::size_t k = 0; k < numSubValues_[value]; ++k) fillCache(value, k);
  // Elevations are copied whatever the list holds, as the conversions and locationPosition read
  // these copies while the model may already be moving its bed.
  for (std::size_t n = 0; n < nodeZ_.size(); ++n) nodeZ_[n] = grid_->getNode(n).z;
  for (std::size_t e = 0; e < elementZ_.size(); ++e) elementZ_[e] = grid_->getElement(e).getCenter().z;
}

void OutputAllBase::convertValues(const std::vector<std::size_t>& list) {
  for (const std::size_t value : list)
    for (std::size_t k = 0; k < numSubValues_[value]; ++k) {
      const std::size_t p = getCachePosition(value, k);
      if (rawCache_[p].empty()) continue;
      if (nodeCentered_)
        elementsToNodes(rawCache_[p], dataCache_[p], value);
      else
        nodesToElements(rawCache_[p], dataCache_[p]);
    }
  // Comes after the loop because it combines the finished node values of wse and depth, whichever
  // was converted first.
  if (nodeCentered_) correctNodeDepths(list);
}

void OutputAllBase::elementsToNodes(const std::vector<double>& raw, std::vector<double>& nodeValues,
                                    std::size_t value) {
  // Every value starts again from the full node areas, since the contributions of a value may
  // change the weights (wse counts wet elements only). Without this, one value's weights would
  // carry over to the next. For an ordinary quantity, shares 2 and 6 with values 1 and 3 give (2 +
  // 18) / 8 = 2.5.
  nodeWeights_ = nodeAreas_;
  std::fill(nodeValues.begin(), nodeValues.end(), 0.0);
  for (std::size_t e = 0; e < raw.size(); ++e) {
    const Element& element = grid_->getElement(e);
    for (std::size_t k = 0; k < element.getNumNodes(); ++k) {
      const auto n = static_cast<std::size_t>(element.getNode(k).index);
      nodeValues[n] += OutputElementData::addNodeContribution(value, raw[e], elementAreaShares_[e], nodeWeights_[n],
                                                              elementZ_[e], minWaterDepth_);
    }
  }
  // A node can be left without weight, for instance for wse when all its elements are dry. It gets
  // -1e32 instead of a division by zero, and finishNodeValues sees that mark next.
  for (std::size_t n = 0; n < nodeValues.size(); ++n)
    nodeValues[n] = std::fabs(nodeWeights_[n]) > 1e-15 ? nodeValues[n] / nodeWeights_[n] : -1e32;
  OutputElementData::finishNodeValues(value, nodeValues, nodeWeights_, nodeZ_, minWaterDepth_);
}

// The corners count equally, without area weights: 1, 2 and 6 at a triangle's nodes give 3.
void OutputAllBase::nodesToElements(const std::vector<double>& raw, std::vector<double>& elementValues) const {
  for (std::size_t e = 0; e < elementValues.size(); ++e) {
    const Element& element = grid_->getElement(e);
    double sum = 0.0;
    for (std::size_t k = 0; k < element.getNumNodes(); ++k) sum += raw[static_cast<std::size_t>(element.getNode(k).index)];
    elementValues[e] = sum / static_cast<double>(element.getNumNodes());
  }
}

void OutputAllBase::correctNodeDepths(const std::vector<std::size_t>& list) {
  if (!contains(list, wseIdx)) return;
  std::vector<double>& wse = dataCache_[getCachePosition(wseIdx, 0)];
  std::vector<double>* depth = contains(list, depthIdx) ? &dataCache_[getCachePosition(depthIdx, 0)] : nullptr;
  for (std::size_t n = 0; n < wse.size(); ++n) {
    const double z = nodeZ_[n];
    // The depth has to be taken before wse is replaced. With z = 4, wse = 4 and a threshold of 0
    // the depth is 0 and wse becomes 0; in the other order the depth would come out as -4.
    if (depth != nullptr) (*depth)[n] = wse[n] - z;
    if (useWseThreshold_ && z >= wse[n]) wse[n] = wseThreshold_;
  }
}

}  // namespace KorvPlane
