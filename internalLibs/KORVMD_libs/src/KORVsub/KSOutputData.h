// OutputData: the quantities the subsurface outputs write, by index and name, and their value at
// a lattice node:
//
//   0 hlb             pressure head [m]                    -100 at an inactive node
//   1 theta           effective saturation [-]             -100 at an inactive node
//   2 lambda          relaxation factor                    -100 at an inactive node
//   3 velocity_x      Darcy flux along x [m/s]             0 at an inactive node
//   4 velocity_y      Darcy flux along y [m/s]             0 at an inactive node
//   5 velocity_total  magnitude of the Darcy flux [m/s]    0 at an inactive node
//   6 wse             seepage level: the local z [m] at which the pressure head crosses the
//                     soil's entry head between the node and the one below, else -100
//   7 velocity        the Darcy flux as a vector           (0, 0, 0) at an inactive node
#pragma once

#include "KORVsub/KSFlowVariables.h"
#include "KORVsub/KSLattice.h"

#include <string>

namespace KORVsub {

class OutputData {
public:
  enum Quantity { Hlb, Theta, Lambda, VelocityX, VelocityY, VelocityTotal, Wse, Velocity };
  static constexpr int numQuantities = 8;

  OutputData(const Lattice3DQ15& lattice, const FlowVariables& flow);

  // The index of a name; an unknown name is an error (level 1) and counts as hlb when the run
  // goes on.
  static int getQuantityIndex(const std::string& name);
  // The name of an index; empty for an index outside the table.
  static std::string getQuantityName(int index);
  static bool isWse(int index) { return index == Wse; }
  static bool isVector(int index) { return index == Velocity; }

  // A scalar quantity at a node; 0 for the vector and any index outside the table.
  double getValue(int index, unsigned i, unsigned j, unsigned k) const;
  // The vector quantity at a node; other indices leave x, y, z as they are.
  void getVector(int index, unsigned i, unsigned j, unsigned k, double& x, double& y,
                 double& z) const;

private:
  double seepageLevel(unsigned i, unsigned j, unsigned k) const;

  const Lattice3DQ15& lattice_;
  const FlowVariables& flow_;
};

}  // namespace KORVsub
