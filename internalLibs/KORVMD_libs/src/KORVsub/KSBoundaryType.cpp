#include "KORVsub/KSBoundaryType.h"

#include "KORVsub/KSBoundaryRegion.h"
#include "KORVsub/KSFlowVariables.h"

#include "KORVroot/RetentionCurve.h"

#include "KorvException.h"

#include <algorithm>

namespace KORVsub {

namespace {

const int directions[numFaces][5] = {{3, 8, 9, 12, 13},    // East: the soil lies west
                                     {1, 7, 10, 11, 14},   // West
                                     {5, 7, 8, 9, 10},     // South (bottom)
                                     {6, 11, 12, 13, 14},  // North (top)
                                     {4, 9, 10, 13, 14},   // Front: the soil lies at smaller y
                                     {2, 7, 8, 11, 12}};   // Back

// reflections[d][axes]: d3q15::reflected(d, axes).
const struct ReflectionTable {
  ReflectionTable() {
    for (int d = 0; d < d3q15::numDirections; ++d)
      for (int axes = 0; axes < 8; ++axes) table[d][axes] = d3q15::reflected(d, axes);
  }
  const int* operator[](int d) const { return table[d]; }
  int table[d3q15::numDirections][8];
} reflections;

const LatticeNode* usableSource(const LatticeNode& node, int d) {
  const LatticeNode* source = node.neighbour[d];
  return source != nullptr && !source->solid ? source : nullptr;
}

const LatticeNode* innerNeighbour(Face face, const LatticeNode& node) {
  return node.neighbour[directions[face][0]];
}

// The first node of the soil that the face sends into, in the order of its directions.
const LatticeNode* soilReceiver(Face face, const LatticeNode& node) {
  for (int d : directions[face])
    if (const LatticeNode* to = usableSource(node, d)) return to;
  return nullptr;
}

class BoundaryBounceBack : public BoundaryType {
public:
  BoundaryBounceBack(const Lattice3DQ15& lattice, const Equilibrium3DQ15& equilibrium)
      : BoundaryType(BounceBack, lattice, equilibrium) {}
  void apply(Face face, const LatticeNode& node, const BoundaryRegion&, Array4D& f,
             const FlowVariables&) const override {
    closed(face, node, f);
  }
};

class BoundaryConstTheta : public BoundaryType {
public:
  BoundaryConstTheta(const Lattice3DQ15& lattice, const Equilibrium3DQ15& equilibrium)
      : BoundaryType(ConstTheta, lattice, equilibrium) {}
  void apply(Face face, const LatticeNode& node, const BoundaryRegion& region, Array4D& f,
             const FlowVariables&) const override {
    fixedState(face, node, f, region.value, node.retention->getPressureHead(region.value));
  }
};

class BoundaryConstPressure : public BoundaryType {
public:
  BoundaryConstPressure(const Lattice3DQ15& lattice, const Equilibrium3DQ15& equilibrium)
      : BoundaryType(ConstPressure, lattice, equilibrium) {}
  void apply(Face face, const LatticeNode& node, const BoundaryRegion& region, Array4D& f,
             const FlowVariables&) const override {
    fixedState(face, node, f, node.retention->getSaturation(region.value), region.value);
  }
};

// The value is a water level above the lattice's bottom plane; above it the face is closed.
class BoundaryHydrostaticPressure : public BoundaryType {
public:
  BoundaryHydrostaticPressure(const Lattice3DQ15& lattice, const Equilibrium3DQ15& equilibrium)
      : BoundaryType(HydrostaticPressure, lattice, equilibrium) {}
  void apply(Face face, const LatticeNode& node, const BoundaryRegion& region, Array4D& f,
             const FlowVariables&) const override {
    const double height = node.k * lattice_.getCellSize();
    if (region.value < height) return closed(face, node, f);
    const double p = region.value - height;
    fixedState(face, node, f, node.retention->getSaturation(p), p);
  }
};

// Closed while the soil beside it is unsaturated, held at saturation 1 and pressure head 0
// once it is saturated.
class BoundarySeepage : public BoundaryType {
public:
  BoundarySeepage(const Lattice3DQ15& lattice, const Equilibrium3DQ15& equilibrium)
      : BoundaryType(Seepage, lattice, equilibrium) {}
  void apply(Face face, const LatticeNode& node, const BoundaryRegion&, Array4D& f,
             const FlowVariables& flow) const override {
    const LatticeNode* inner = innerNeighbour(face, node);
    if (inner == nullptr) return;
    // At an edge of the lattice the inner neighbour is no soil: the soil the face sends into.
    const LatticeNode* soil = inner->solid ? soilReceiver(face, node) : inner;
    if (soil != nullptr && flow.theta_(soil->i, soil->j, soil->k) < seepageSaturation_)
      return closed(face, node, f);
    fixedState(face, node, f, seepageSaturation_, 0.0);
  }

private:
  static constexpr double seepageSaturation_ = 1.0;
};

class BoundaryZeroGradient : public BoundaryType {
public:
  BoundaryZeroGradient(const Lattice3DQ15& lattice, const Equilibrium3DQ15& equilibrium)
      : BoundaryType(ZeroGradient, lattice, equilibrium) {}
  void apply(Face face, const LatticeNode& node, const BoundaryRegion&, Array4D& f,
             const FlowVariables&) const override {
    zeroGradient(face, node, f);
  }
};

}  // namespace

const int (&faceDirections(Face face))[5] { return directions[face]; }

std::unique_ptr<BoundaryType> BoundaryType::create(int kind, const Lattice3DQ15& lattice,
                                                   const Equilibrium3DQ15& equilibrium) {
  switch (kind) {
    case BounceBack:
      return std::make_unique<BoundaryBounceBack>(lattice, equilibrium);
    case ConstTheta:
      return std::make_unique<BoundaryConstTheta>(lattice, equilibrium);
    case ConstPressure:
      return std::make_unique<BoundaryConstPressure>(lattice, equilibrium);
    case HydrostaticPressure:
      return std::make_unique<BoundaryHydrostaticPressure>(lattice, equilibrium);
    case Seepage:
      return std::make_unique<BoundarySeepage>(lattice, equilibrium);
    case ZeroGradient:
      return std::make_unique<BoundaryZeroGradient>(lattice, equilibrium);
  }
  KORV_ASSERT(false, "KORVsub/KSBoundaryType", "unknown boundary kind " + std::to_string(kind));
}

void BoundaryType::closed(Face face, const LatticeNode& node, Array4D& f) const {
  for (int d : directions[face]) closedDirection(d, node, f);
}

void closedDirection(int d, const LatticeNode& node, Array4D& f) {
  const int axes = node.reflection[d];
  if (axes == 0) return;
  unsigned from[3] = {node.i, node.j, node.k};
  for (int axis = 0; axis < 3; ++axis)
    if ((axes & d3q15::axisBit(axis)) != 0)
      from[axis] = static_cast<unsigned>(static_cast<int>(from[axis]) + d3q15::unitVector[d][axis]);
  f(d, node.i, node.j, node.k) = f(reflections[d][axes], from[0], from[1], from[2]);
}

void BoundaryType::fixedState(Face face, const LatticeNode& node, Array4D& f, double theta,
                              double p) const {
  if (innerNeighbour(face, node) == nullptr) return;
  for (int d : directions[face]) {
    const double equilibrium = equilibrium_.equilibriumValue(d, theta, p);
    const LatticeNode* source = usableSource(node, d);
    f(d, node.i, node.j, node.k) =
        source != nullptr
            ? 2.0 * equilibrium - f(d3q15::opposite[d], source->i, source->j, source->k)
            : equilibrium;
  }
}

// Zero gradient across the face: each population sent into the soil takes the value that its
// direction has at the soil node beside the boundary node, one node along the face's normal
// (the node it streams into, moved back along the face wherever that is soil too), so that a
// field that does not change across the face goes on unchanged. Taken from the node it streams
// into, a diagonal would bring in the values of the next layer or row along the face: beside a
// face that runs along a pressure gradient, the soil then carried more than Darcy's flux.
void BoundaryType::zeroGradient(Face face, const LatticeNode& node, Array4D& f) const {
  if (innerNeighbour(face, node) == nullptr) return;
  const int* normal = d3q15::unitVector[directions[face][0]];
  for (int d : directions[face]) {
    const LatticeNode* receiver = usableSource(node, d);
    if (receiver == nullptr) continue;
    unsigned at[3] = {receiver->i, receiver->j, receiver->k};
    for (int axis = 0; axis < 3; ++axis) {
      const int step = d3q15::unitVector[d][axis];
      if (normal[axis] != 0 || step == 0) continue;
      unsigned back[3] = {at[0], at[1], at[2]};
      back[axis] = static_cast<unsigned>(static_cast<int>(back[axis]) - step);
      if (!lattice_.node(back[0], back[1], back[2]).solid) std::copy(back, back + 3, at);
    }
    f(d, node.i, node.j, node.k) = f(d, at[0], at[1], at[2]);
  }
}

}  // namespace KORVsub
