// Inner structures: a weir or a gate on an inner edge of a river chain (INNER_BOUNDARY block).
// A structure boundary (InnerWeirBnd, InnerGateBnd) is updated by the sub-domain before each
// hydraulic step: it refreshes its levels from its series and puts the fitting flux on the
// edge, the structure law while water can pass, else a wall. The flux laws act in both
// directions, from the higher to the lower water level (discharge and momentum flux negative
// towards upstream):
//
//   InnerWeir                Poleni over the crest, submerged by the tailwater, the width
//                            narrowed by piers and abutments; "critical" takes the flow area
//                            from the critical depth and corrects the headwater level
//   InnerGate                sluice gate, free or submerged outflow under the gate
//   InnerGateWithFlap        free outflow under the gate plus a weir over the flap on top
//   InnerRadialGateWithFlap  the same with the radial gate's coefficient law
//
// A critical weir's corrected headwater level is written after the parallel loop over the
// inner edges (HydCalc::addAfterEdgeFluxes), so the neighbouring edge never reads it half-way
// and the result does not depend on the threads. A crest above the headwater, or piers and
// abutments that close the whole width, pass no water.
#pragma once

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/hydraulics/KCBoundary.h"
#include "KORVchain/hydraulics/KCFlux.h"

#include <memory>
#include <string>

namespace KORVparse {
class IRinnerboundary1d;
}

namespace KorvChain {

class Grid;
class HydCalc;

// What an inner structure needs of its river when it is made: the series list with the
// controller's series of the structure (by its cross_section_name_1), the walls' sources, the
// grid (for the reference element) and the calculus (for the headwater correction).
struct InnerStructureSetup {
  BoundarySetup& series;
  BoundarySources& wallSources;
  Grid& grid;
  HydCalc& calculus;
};

// The parent of the structure boundaries: update chooses the edge's flux for the next step.
class Boundary {
public:
  virtual ~Boundary() = default;
  virtual void update() = 0;

protected:
  // The current value of the level series; 0 without one.
  double getSerieValue() const;
  Korvella::BoundarySerie* serie_ = nullptr;
};

// What the flux laws share: the constant values of the block, its reference element and the
// series that may replace the constant level and width.
struct InnerStructureParameters {
  WeirParameters weir;
  double gateLevel = 0.0;
  double gateBottomLevel = 0.0;
  double gateSize = 0.0;
  double contraction = 0.62;
  Element* reference = nullptr;  // of the energy head E

  // E = v^2 / 2g + depth at the reference element.
  double energyHead() const;
  // b - 2 (piers c_pier + c_abutments) E; 0 when piers and abutments close the whole width.
  double reducedWidth(double width) const;
};

// The two sides of a structure edge this step: the higher level is the headwater.
struct StructureSides {
  explicit StructureSides(const Edge& edge);
  Element* headwater;
  double zU;
  double zD;
  bool reversed;  // towards upstream (zL < zR)
};

class InnerWeir : public Flux {
public:
  InnerWeir(const InnerStructureParameters& parameters, Korvella::BoundarySerie* levelSerie,
            Korvella::BoundarySerie* widthSerie);
  void computeFlux(Edge& edge, const double& minWaterDepth, const double& dt) override;
  bool isBoundary() const override { return true; }
  // Writes the corrected headwater level of this step's critical computation, if any.
  void applyHeadwaterLevel();
  // Lets the calculus call applyHeadwaterLevel after each loop over the inner edges.
  void followFluxLoop(HydCalc& calculus);

  double getDischarge() const { return discharge_; }
  // The flap of a gate: a standard weir whose crest follows the flap's top.
  void setCrest(double level);

private:
  InnerStructureParameters parameters_;
  std::unique_ptr<Korvella::WeirCalc> weirCalc_;
  Korvella::BoundarySerie* levelSerie_;
  Korvella::BoundarySerie* widthSerie_;
  double discharge_ = 0.0;
  double flowArea_ = 0.0;
  double criticalLevel_ = 0.0;
  Tables* pendingSection_ = nullptr;  // whose level the critical computation corrects
  double pendingLevel_ = 0.0;
};

// Shared by the three gates: the opening a = gate level - bottom, the widths and sides.
class InnerGateFlux : public Flux {
public:
  bool isBoundary() const override { return true; }

protected:
  InnerGateFlux(const InnerStructureParameters& parameters, Korvella::BoundarySerie* levelSerie,
                Korvella::BoundarySerie* widthSerie, Korvella::BoundarySerie* sizeSerie);
  double gateLevel() const;
  double width() const;
  double gateSize() const;
  // The headwater depth over the sill; an error naming the levels when there is none.
  double headwaterDepth(const StructureSides& sides, const char* levelName) const;

  InnerStructureParameters parameters_;
  Korvella::BoundarySerie* levelSerie_;
  Korvella::BoundarySerie* widthSerie_;
  Korvella::BoundarySerie* sizeSerie_;
};

class InnerGate : public InnerGateFlux {
public:
  InnerGate(const InnerStructureParameters& parameters, Korvella::BoundarySerie* levelSerie,
            Korvella::BoundarySerie* widthSerie);
  void computeFlux(Edge& edge, const double& minWaterDepth, const double& dt) override;
};

class InnerGateWithFlap : public InnerGateFlux {
public:
  // The flap: a standard weir of the block's gate_my on top of the gate.
  InnerGateWithFlap(const InnerStructureParameters& parameters,
                    Korvella::BoundarySerie* levelSerie, Korvella::BoundarySerie* widthSerie,
                    Korvella::BoundarySerie* sizeSerie, double flapCoefficient);
  void computeFlux(Edge& edge, const double& minWaterDepth, const double& dt) override;

protected:
  // Q under the gate of opening a and reduced width b' for the headwater depth h_u.
  virtual double gateDischarge(double opening, double reducedWidth, double depth) const;
  InnerWeir flap_;
  bool clearsHeadwater_ = false;  // of the output level: the headwater element, else the left
};

class InnerRadialGateWithFlap : public InnerGateWithFlap {
public:
  // a1, b1 above the margin opening, a2, b2 up to it.
  struct Law {
    double a1, b1, a2, b2, margin;
  };
  InnerRadialGateWithFlap(const InnerStructureParameters& parameters,
                          Korvella::BoundarySerie* levelSerie,
                          Korvella::BoundarySerie* widthSerie,
                          Korvella::BoundarySerie* sizeSerie, double flapCoefficient,
                          const Law& law);

private:
  double gateDischarge(double opening, double reducedWidth, double depth) const override;
  Law law_;
};

// A weir on an inner edge: the weir law while the headwater (the higher of the two levels)
// is above the crest, else a wall. The constructor reports where its level and width come from.
class InnerWeirBnd : public Boundary {
public:
  InnerWeirBnd(const KORVparse::IRinnerboundary1d& block, Edge& edge,
               InnerStructureSetup& setup);
  void update() override;

private:
  double weirLevel_;
  Edge& edge_;
  std::unique_ptr<Wall> wall_;
  std::unique_ptr<InnerWeir> weir_;
};

// A gate on an inner edge: the wall while the level at the structure (at first the
// headwater's) is at or below the sill, the sill weir while it is below the gate, the gate law above.
class InnerGateBnd : public Boundary {
public:
  InnerGateBnd(const KORVparse::IRinnerboundary1d& block, Edge& edge,
               InnerStructureSetup& setup);
  void update() override;

private:
  double gateLevel_;
  double gateBottomLevel_;
  Edge& edge_;
  std::unique_ptr<Wall> wall_;
  std::unique_ptr<InnerWeir> weir_;
  std::unique_ptr<Flux> gate_;  // none after an unknown gate type
};

// The constant values of an INNER_BOUNDARY block; the reference element found in the grid.
InnerStructureParameters innerStructureParametersOf(const KORVparse::IRinnerboundary1d& block,
                                                    Grid& grid);

}  // namespace KorvChain
