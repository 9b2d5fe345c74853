// OutputNodeData: the value of a node quantity of the output catalogue
// (Korvella::OutputAllBaseInfo::nodeValueNames) at one mesh node, its column labels, its number
// of components and whether it is a vector; owned by the node histories and the whole-domain
// outputs.
//
// Offered are z_node (the node's elevation) and, with a bed-load grid, deltaz (the change of the
// node's control volume since the start), bedload_vec (the node's bed-load vector [m2/s],
// nodalBedLoadVector, which the last bed-load step built its edge rates from; written as
// "bedload"), and with the sediment parameters sediment_sum ((1 - porosity) deltaz area),
// grain_size (per grain class its share in the active layer [%], then d50, d85, d90 and the mean
// diameter [mm] and the layer's thickness [m]) and grain_bedload (per grain class the net
// bed-load inflow of the last step, "(Balance)", and the outflow over the control volume's
// edges, "(Outflow)" [m3/s]; the balance comes from the flux record that prepareValue gives the
// control volume).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Korvella {
struct Node;
}

namespace KorvPlane {

class GridV;
class SedParameters;

class OutputNodeData {
public:
  // The positions of the catalogue's node quantities.
  enum Type : std::size_t { grain_size = 0, grain_bedload = 1, z_node = 2, deltaz = 3, bedload_vec = 4, sediment_sum = 5 };

  OutputNodeData(const GridV* bedloadGrid, const SedParameters* sedimentParameters)
      : gridV_(bedloadGrid), sedParams_(sedimentParameters) {}

  static std::vector<std::string> getValueNames();
  // A quantity that needs what this model lacks (the bed-load grid, the sediment parameters,
  // the active layers) is an error naming it.
  void require(std::size_t valueIdx) const;
  // grain_size and grain_bedload: gives the node's control volume its flux record (zeros).
  void prepareValue(const Korvella::Node& node, std::size_t valueIdx) const;
  double getValue(const Korvella::Node& node, std::size_t valueIdx, std::size_t component) const;
  std::size_t getNumSubValues(std::size_t valueIdx) const;
  std::string getValueLabel(std::size_t valueIdx, std::size_t component) const;
  // The name a vector is written under ("bedload"), else the label of component 0.
  std::string getValueName(std::size_t valueIdx) const;
  static bool isVectorValue(std::size_t valueIdx) { return valueIdx == bedload_vec; }
  // Whether the quantity is a rate the step moves the bed by over its whole length
  // (OutputCommon::isStepRate): grain_bedload and bedload_vec, of the last bed-load step (a
  // morphological cycle's for all of its steps). Its integral is each step's value times the
  // step's length.
  static bool isStepRate(std::size_t valueIdx) { return valueIdx == grain_bedload || valueIdx == bedload_vec; }

private:
  std::size_t numGrainClasses() const;
  std::string diameterLabel(std::size_t grainClass) const;
  double grainSize(const Korvella::Node& node, std::size_t component) const;
  double grainBedload(const Korvella::Node& node, std::size_t component) const;

  const GridV* gridV_;
  const SedParameters* sedParams_;
};

}  // namespace KorvPlane
