// The bed-load flux of one bed-load edge (EdgeV): every bed-load step it writes the edge's
// solid volume rate [m3/s] in total (tmpVar_.bedloadQ_) and per grain class, positive from the
// edge's left into its right control volume (out of the domain at the boundary).
//
//   BedLoadFlux          inner edges: the normal components of the nodal vectors that the
//                        edge's cell computed at the two control volumes, upwind weighted
//   BedLoadFluxAveraged  inner edges with use_cell_averaged_bedload_flux "on": the same with
//                        the area-averaged vectors of the two control volumes
//   SedimentWallFlux     nothing crosses
//   DummySedimentFlux    the edge is written by its partner's flux
//
// With limit_bedload_wetted on an inner edge carries bed load only between two wetted control
// volumes of which neither is blocked; the flux pass has zeroed it before.
#pragma once

namespace KorvPlane {

class EdgeV;
class SedParameters;

class SedimentFlux {
public:
  explicit SedimentFlux(const SedParameters& parameters) : sedParameters_(parameters) {}
  virtual ~SedimentFlux() = default;
  // dt: the sediment time step [s]; minWaterDepth [m].
  virtual void computeFlux(EdgeV& edge, double dt, double minWaterDepth) = 0;

protected:
  // Whether an inner edge may carry bed load under limit_bedload_wetted.
  bool mayCarry(const EdgeV& edge) const;

  const SedParameters& sedParameters_;
};

class BedLoadFlux : public SedimentFlux {
public:
  using SedimentFlux::SedimentFlux;
  void computeFlux(EdgeV& edge, double dt, double minWaterDepth) override;
};

class BedLoadFluxAveraged : public SedimentFlux {
public:
  using SedimentFlux::SedimentFlux;
  void computeFlux(EdgeV& edge, double dt, double minWaterDepth) override;
};

class SedimentWallFlux : public SedimentFlux {
public:
  using SedimentFlux::SedimentFlux;
  void computeFlux(EdgeV& edge, double dt, double minWaterDepth) override;
};

class DummySedimentFlux : public SedimentFlux {
public:
  using SedimentFlux::SedimentFlux;
  void computeFlux(EdgeV&, double, double) override {}
};

// The upwind weight of the two sides' normal components qa (left) and qb (right): m on the
// upstream side, where d, the left total's normal component, says the load goes.
inline double upwindWeighted(double m, double d, double qa, double qb) {
  return d > 0.0 ? m * qa + (1.0 - m) * qb : m * qb + (1.0 - m) * qa;
}

}  // namespace KorvPlane
