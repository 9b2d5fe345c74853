// SedCalc: the bed-load calculus of one plane region. It works on the bed-load grid (GridV):
// one control volume (ElementV) around every mesh node, joined by edges (EdgeV) that each lie
// in one hydraulic cell. Bed load is carried per grain class. In a bed-load step it
//
//   1. computes a bed-load vector per grain class at every corner of every wet cell, along the
//      flow, from the Shields value and the transport formula with the mixture of the corner's
//      active layer (computeNodalBedLoad; averageNodalBedLoad for cell-averaged fluxes),
//   2. turns them into a volume rate through every edge (the edges' SedimentFlux objects, one
//      shared by all inner edges),
//   3. reduces outgoing rates where they would erode below the fixed bed, below an intact
//      armour or beyond the active layer's material of a class (limitErosionToFixedBed),
//   4. moves the bed of every control volume by its net inflow / ((1 - porosity) area) and the
//      element source and suspension exchange, and with several classes sorts the active layer
//      and the sub-layers below it (updateBedElevations).
//
// Built once on the main thread after the sediment input (SedInput), which gives every cell
// its bed-load record and critical Shields values and every control volume its soil and active
// layer. The three step operations run their passes as parallel loops over the cells, control
// volumes or edges (chunks of cellsPerChunk or edgesPerChunk); what several of them add to one
// control volume or edge is kept per chunk and added after the loop in chunk order, and no two
// threads write one control volume or soil, so the results do not depend on the threads. A failure is kept (rethrowFailure raises it again) and
// raised by the operation itself.
#pragma once

#include "KORVcore/KorvVector.h"
#include "KORVcore/RegionFailure.h"
#include "KORVroot/TransportCapacity.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

namespace KORVparse {
class IRbedbndr2d;
class IRkorvplane;
class IRmorphextsrc2d;
class IRmorph2d;
}  // namespace KORVparse

namespace Korvella {
class BedFormsReductionFactor;
class BedloadContrVol;
class GrainMixture;
class SeriesList;
class SubDomain;
}

namespace KorvPlane {

class BalanceValuesIntegration;
class Boundary;
class CellSediment;
class ExternalSourceSed;
class Element;
class ElementV;
class Grid;
class GridV;
class SedimentBoundary;
class TransportLateral;
class SedimentCurvatureEffect;
class SedimentFlux;
class SedInput;
class SedParameters;
class SoilDescription;

// What the bed-load boundaries take from their sub-domain: the list their series join (the
// sub-domain evaluates it every step and owns its series), the end time of the run, the
// mixtures of the sediment input, the hydraulic boundaries and the sub-domain itself, with
// which the coupled kinds register. Without a series list or sediment input no BOUNDARY block
// can be made, without the sub-domain no coupled kind.
struct SedimentBoundaryServices {
  Korvella::SeriesList* series = nullptr;
  double endTime = 1e32;
  const SedInput* input = nullptr;
  const std::vector<std::unique_ptr<Boundary>>* hydraulicBoundaries = nullptr;  // for transport_capacity
  Korvella::SubDomain* subDomain = nullptr;
};

class SedCalc {
public:
  // frictionFromGrain: the FRICTION block's grain_size_friction is "yes".
  SedCalc(double minWaterDepth, Grid& grid, GridV& gridV, const KORVparse::IRkorvplane& input,
          const SedParameters& parameters, bool frictionFromGrain, const SedimentBoundaryServices& services = {});
  ~SedCalc();
  bool isImplicit() const { return false; }

  // From the hydraulic state to the edge rates of the step; dt the sediment time step [s], t
  // the time at the end of the step: computeBedLoadVectors, then computeEdgeRates.
  void computeBedLoadFluxes(double dt, double t);
  // The bed-load vectors at the cells' corners (the bends' radii first where due).
  void computeBedLoadVectors(double dt, double t);
  // The edges' rates from the vectors, over a step of dt.
  void computeEdgeRates(double dt);
  // The longest bed-load step over which the bed's waves cross at most courant times the size
  // (the square root of the area) of any cell, by the bed celerity 3 |q_b| / ((1 - p) h) of
  // each wet cell's last bed-load vectors (q_b their mean over its corners: bed load moving as
  // the cube of the velocity, a bed raised by dz takes dz / h of the depth and so speeds the
  // flow and its bed load up by 3 dz / h); infinite, and no cell, where nothing moves.
  struct StepLimit {
    double step = std::numeric_limits<double>::infinity();
    const Element* cell = nullptr;
    double celerity = 0.0;  // the cell's [m/s]
  };
  StepLimit bedCourantLimit(double courant) const;
  void limitErosionToFixedBed(double dt);
  // bedLoadStep: false in a step that only the suspended load moves the bed in.
  void updateBedElevations(double dt, bool bedLoadStep);
  // After the step loop: raises the first failure of its step operations.
  void rethrowFailure() { failure_.rethrow(); }
  bool hasFailed() const { return failure_.failed(); }

  const std::vector<std::unique_ptr<SedimentBoundary>>& getBoundaries() const { return boundaries_; }
  const std::vector<std::unique_ptr<ExternalSourceSed>>& getExternalSources() const { return externalSources_; }
  // The sediment balance its boundaries are registered with.
  BalanceValuesIntegration& getBalanceIntegration() const { return *balanceIntegration_; }
  double getShieldsFactor() const { return shieldsFactor_; }
  bool updatesD90() const { return updateD90_; }
  bool usesAveragedFlux() const { return averagedFlux_ != 0.0; }
  const std::vector<std::unique_ptr<Korvella::ThetaCriticalModificationInterface>>& getModifiers() const {
    return thetaCriticalModifiers_;
  }

  // The step's parts (public for the tests of each); time for messages.
  void computeNodalBedLoad(double time);
  void averageNodalBedLoad();
  // The active layer's new mixture after the bed moved (several grain classes): H0 and b0 the
  // active layer's thickness and bottom before, H1 its thickness after, d = dt / ((1 - p) A).
  void updateControlVolumeMixture(ElementV& element, double H0, double H1, double b0, double d, double dt);
  // Negative fractions become 0; fractions that do not sum to 1 are divided by their sum, or
  // all become 0 when that is not above 1e-15.
  static void normaliseFractions(Korvella::GrainMixture& fractions);

  // The sorting below the active layer after the bed moved from the stored elevation to the
  // node's (also used by the gravitational transport): t the active layer's new fractions.
  void takeFromSubLayers(ElementV& element, double H0, double H1, double b0, const std::vector<double>& t);
  void depositIntoTopLayer(ElementV& element, double H0, double H1, const std::vector<double>& t);

private:
  void initWorkingStorage();
  void initBedLoadTransport(const KORVparse::IRkorvplane& input, const SedimentBoundaryServices& services);
  void initBedForms(const KORVparse::IRmorph2d& morphology);
  void initUpwindFactors(const KORVparse::IRmorph2d& morphology);
  void initTransportFormulas(const KORVparse::IRkorvplane& input);
  void createBedLoadFluxes(const KORVparse::IRmorph2d& morphology);
  // The lateral-slope and curvature deviations of the DIRECTION blocks' material indices, then
  // the interior flags of the radius objects (markCurvatureInterior).
  void initLateralTransport(const KORVparse::IRmorph2d& morphology);
  void markCurvatureInterior();
  // A class's bed-load vector q (capacity c, Shields value theta) turned by the cell's lateral
  // deviations; t the transverse direction downslope, leftDown whether that is left of the flow.
  Korvella::Vector2 deviate(const CellSediment& sediment, Korvella::Vector2 q, double c, double h, double theta,
                            std::size_t classIndex, const Korvella::Vector2& t, bool leftDown,
                            double transverseSlope) const;
  // The bed-load grid's edge strings of the STRINGDEF blocks (the first of a name holds), then
  // one boundary per BEDLOAD > BOUNDARY block.
  void createEdgeVStrings(const KORVparse::IRkorvplane& input);
  void createBoundaries(const KORVparse::IRkorvplane& input, const SedimentBoundaryServices& services);
  void createBoundary(const KORVparse::IRbedbndr2d& block, const SedimentBoundaryServices& services);
  // One weir or open boundary per BEDLOAD > INNER_BOUNDARY block, after the boundaries; in no
  // balance list.
  void createInnerBoundaries(const KORVparse::IRkorvplane& input, const SedimentBoundaryServices& services);
  // One source per MORPHOLOGY > SOURCE > EXTERNAL_SOURCE block.
  void createExternalSources(const KORVparse::IRkorvplane& input, const SedimentBoundaryServices& services);
  void createExternalSource(const KORVparse::IRmorphextsrc2d& block, const SedimentBoundaryServices& services);

  // What a chunk of the nodal pass found at the control volumes of its cells' corners, which
  // other chunks share: applied after the pass.
  struct ImmobileClass {
    Korvella::BedloadContrVol* volume;
    int classIndex;
  };
  struct NodalFindings {
    std::vector<ImmobileClass> immobile;
    std::vector<SoilDescription*> brokenArmours;
  };
  void cellBedLoad(Element& cell, double time, NodalFindings& findings);
  // The share of its outgoing rates that a control volume keeps under the erosion limits, into
  // its keptShare_ (of the total with one class, per class with several).
  void findKeptShares(ElementV& element, double dt) const;
  // The wetted mark of a control volume (a fully wet cell around it whose surface stands above
  // the minimum depth over the node) and its blocked mark (a partly wet cell of at least the
  // minimum depth around it); the marks are cleared by the bed update.
  void markWetting(ElementV& element) const;
  // Whether the flow breaks the soil's armour.
  static bool armourBreaks(const SoilDescription& soil, double theta, double thetaCritical, double tau,
                           double diameter);
  void createNewLayer(ElementV& element);
  // Closes an operation: a failure of its passes is raised.
  void finish();

  const SedParameters& sedParameters_;
  double minWaterDepth_;
  Grid& grid_;
  GridV& gridV_;
  bool frictionFromGrain_;
  double shieldsFactor_;
  bool updateD90_ = false;
  std::unique_ptr<BalanceValuesIntegration> balanceIntegration_;
  std::vector<std::unique_ptr<SedimentBoundary>> boundaries_;
  std::vector<std::unique_ptr<ExternalSourceSed>> externalSources_;
  double averagedFlux_ = 1.0;
  bool rotateLateral_ = true;
  std::unique_ptr<SedimentCurvatureEffect> curvatureEffectWSE_;  // of the dynamic radii by the water surface
  std::unique_ptr<SedimentCurvatureEffect> curvatureEffectVEL_;  // by the velocity vectors
  std::vector<std::unique_ptr<Korvella::ThetaCriticalModificationInterface>> thetaCriticalModifiers_;
  std::unique_ptr<Korvella::TransportCapacity> formula_;  // of every cell
  std::vector<std::unique_ptr<Korvella::BedFormsReductionFactor>> bedForms_;  // the cells point at them
  std::vector<std::unique_ptr<TransportLateral>> lateralSlopes_;             // one per DIRECTION block
  std::unique_ptr<SedimentFlux> innerFlux_;  // shared by the inner edges
  Korvella::RegionFailure failure_;
};

}  // namespace KorvPlane
