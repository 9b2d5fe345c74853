// Gate: the discharge per metre of width under a sluice gate (m2/s), free or submerged. The
// opening a and the depths are measured from the gate's sill. With my < 0 the coefficient
// follows the contraction of the jet, Cc = 1 / (1 + 0.64 sqrt(1 - r^2)) with r = a / h0, and a
// submerged outflow is reduced; otherwise the discharge is my a sqrt(2 g h0). A closed gate or
// an empty upstream side (a <= 0 or h0 <= 0) lets nothing through. Free of state: threads may
// share one.
#pragma once

namespace KorvPlane {

class Gate {
public:
  explicit Gate(double my) : my_(my), automatic_(my < 0.0) {}
  virtual ~Gate() = default;

  // The discharge of the contracted depth hc.
  double computeDischarge(double opening, double upstreamDepth, double contractedDepth) const;
  double getFreeDischarge(double opening, double upstreamDepth) const;
  // With the downstream depth: 0 unless the upstream depth is higher; reduced beyond the
  // conjugate depth of the contracted jet.
  double getDischarge(double opening, double upstreamDepth, double downstreamDepth) const;

private:
  double contraction(double opening, double upstreamDepth) const;

  double my_;
  bool automatic_;
};

}  // namespace KorvPlane
