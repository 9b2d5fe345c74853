#include "KORVsub/KSBoundaryType.h"

#include "KORVsub/KSBoundaryRegion.h"
#include "KORVsub/KSFlowVariables.h"

#include "KORVroot/RetentionCurve.h"

#include "KorvException.h"

namespace KORVsub {

namespace {

const int directions[numFaces][5] = {{3, 8, 9, 12, 13},    // East: the soil lies west
                                     {1, 7, 10, 11, 14},   // West
                                     {5, 7, 8, 9, 10},     // South (bottom)
                                     {6, 11, 12, 13, 14},  // North (top)
                                     {4, 9, 10, 13, 14},   // Front: the soil lies at smaller y
                                     {2, 7, 8, 11, 12}};   // Back

const LatticeNode* usableSource(const LatticeNode& node, int d) {
  const LatticeNode* source = node.neighbour[d];
  return source != nullptr && !source->solid ? source : nullptr;
}

const LatticeNode* innerNeighbour(Face face, const LatticeNode& node) {
  return node.neighbour[directions[face][0]];
}

class BoundaryBounceBack : public BoundaryType {
public:
  BoundaryBounceBack(const Lattice3DQ15& lattice, const Equilibrium3DQ15& equilibrium)
      : BoundaryType(BounceBack, lattice, equilibrium) {}
  void apply(Face face, const LatticeNode& node, const BoundaryRegion&, Array4D& f,
             const FlowVariables&) const override {
    bounceBack(face, node, f);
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
    if (region.value < height) return bounceBack(face, node, f);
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
    if (flow.theta_(inner->i, inner->j, inner->k) < seepageSaturation_ && !inner->solid)
      return bounceBack(face, node, f);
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

void BoundaryType::bounceBack(Face face, const LatticeNode& node, Array4D& f) const {
  if (innerNeighbour(face, node) == nullptr) return;
  for (int d : directions[face])
    if (const LatticeNode* source = usableSource(node, d))
      f(d, node.i, node.j, node.k) = f(d3q15::opposite[d], source->i, source->j, source->k);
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

void BoundaryType::zeroGradient(Face face, const LatticeNode& node, Array4D& f) const {
  if (innerNeighbour(face, node) == nullptr) return;
  for (int d : directions[face])
    if (const LatticeNode* source = usableSource(node, d))
      f(d, node.i, node.j, node.k) = f(d, source->i, source->j, source->k);
}

}  // namespace KORVsub
