/*
 * Computes the mass and momentum flux through the edge of a weir or a gate. Setup chooses for
 * level and width between a series and a constant; computeFlux then reads their present values and
 * writes the flux into the edge. A gate owns a weir for its sill and hands the calculation to it
 * when the water does not reach the gate's lower edge. A downstream level, where one is set,
 * reduces the result. Discharge and flow area stay in the object for getDerivation, which
 * therefore needs a computeFlux before it.
 */
#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/hydraulics/KCBoundary.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVparse/chain/IRbndr1d.h"
#include "KorvException.h"
#include "physics/Gate.h"
#include "physics/Weir.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace KorvChain {

using Korvella::getMessageReporter;

namespace {
// Placeholder names: a block whose file name equals one of these counts as having no file, and its
// constant is used.
const char* const noLevelFile = "unspecified_levelfile.txt";
const char* const noWidthFile = "unspecified_widthfile.txt";

Korvella::BoundarySerie* levelSerieOf(const std::string& kind, const std::string& file,
                                      const Korvella::SerieTable& table, BoundarySetup& setup) {
  const std::string what = kind == "Weir" ? "weir" : "gate";
  const std::string noFile = noLevelFile;
  return chooseSerie(setup, {file, noFile, table, kind + ": controller activated.",
                             kind + ": using " + what + " level file",
                             kind + ": using constant " + what + " level"});
}

// The empty controller message switches off the first branch of chooseSerie, so a controller moves
// the level but not the width.
Korvella::BoundarySerie* widthSerieOf(const std::string& kind, const std::string& file,
                                      const Korvella::SerieTable& table, BoundarySetup& setup) {
  const std::string what = kind == "Weir" ? "weir" : "gate";
  const std::string noFile = noWidthFile;
  return chooseSerie(setup, {file, noFile, table, "", kind + ": using " + what + " width file",
                             kind + ": using constant " + what + " width"});
}

WeirParameters parametersOf(const KORVparse::IRbndr1d& block) {
  WeirParameters parameters;
  parameters.weirLevel = block.weir_level;
  parameters.width = block.width;
  parameters.bottomLevel = block.weir_bottom_level;
  parameters.embankmentSlope = block.embankement_slope;
  parameters.coefficient = block.weir_my;
  parameters.calculationType = block.calculation_type;
  parameters.numPiers = block.num_piers;
  parameters.cPier = block.c_pier;
  parameters.cAbutments = block.c_abutments;
  parameters.zweirFacA = block.zweir_fac_a;
  parameters.zweirFacB = block.zweir_fac_b;
  return parameters;
}

void setFluxes(Edge& edge, double mass, double momentum) {
  edge.tmpVar_.massFlux_ = mass;
  edge.tmpVar_.momentumFlux_ = momentum;
}
}  // namespace

// The controller goes before the file, and the file before the constant. Null stands for the
// constant, which computeFlux then supplies through valueOr.
Korvella::BoundarySerie* chooseSerie(BoundarySetup& setup, const SerieChoice& choice) {
  if (!choice.controllerMessage.empty() && setup.controlledSerie != nullptr) {
    getMessageReporter().report(3, choice.controllerMessage);
    return setup.series.borrow(setup.controlledSerie);
  }
  if (choice.file != choice.noFile) {
    getMessageReporter().report(3, choice.fileMessage);
    return setup.addSerie(choice.table, choice.file);
  }
  getMessageReporter().report(3, choice.constantMessage);
  return nullptr;
}

// The series collection takes ownership; weirs and gates keep only the plain pointer, so the
// collection must outlive them.
Korvella::BoundarySerie* BoundarySetup::addSerie(const Korvella::SerieTable& table, const std::string& file) {
  return series.add(
      std::make_unique<Korvella::BoundarySerie>(table, true, endTime, boundary + ", series file '" + file + "'"));
}

Weir::Weir(const KORVparse::IRbndr1d& block, BoundarySetup& setup)
    : parameters_(parametersOf(block)),
      levelSerie_(levelSerieOf("Weir", block.weir_level_file, block.weir_level_serie, setup)),
      widthSerie_(widthSerieOf("Weir", block.width_file, block.width_serie, setup)) {
  weirCalc_ = std::make_unique<Korvella::WeirCalc>(parameters_.coefficient);
}

// Creates no weirCalc_, so a weir built this way must not be given a downstream level: the
// submergence branch asserts on it.
Weir::Weir(const WeirParameters& parameters, Korvella::BoundarySerie* levelSerie,
           Korvella::BoundarySerie* widthSerie)
    : parameters_(parameters), levelSerie_(levelSerie), widthSerie_(widthSerie) {}

// In the critical calculation this also changes the element's own water level, so whoever needs
// the level from before must take it earlier. The time step is not used.
void Weir::computeFlux(Edge& edge, const double& minWaterDepth, const double&) {
  Element& element = *edge.elemLft_;
  Tables& tables = element.getCrossSection()->getTables();
  const double z = tables.waterLevel_;
  const double g = Korvella::getSettings().gravity;

  // The approach velocity is that of the next element upstream, not of the one at the weir.
  // Without such an element, or with a dry one, it stays 0 and the head is the water depth over
  // the crest alone.
  double v = 0.0;
  const Element* upstream = element.getEdge(0)->elemLft_;
  if (upstream != nullptr && upstream->consVar_.area_ > 0.0) {
    v = upstream->consVar_.discharge_ / upstream->consVar_.area_;
  } else {
    std::ostringstream text;
    text << "KORVCHAIN: check weir bottom level = " << parameters_.bottomLevel;
    getMessageReporter().report(3, text.str());
  }
  const double b = valueOr(widthSerie_, parameters_.width);
  // A level series can lower the crest no further than the weir's bottom level.
  const double crest = std::max(parameters_.bottomLevel, valueOr(levelSerie_, parameters_.weirLevel));
  crestCheck_ = crest + minWaterDepth;

  const double h = z - crest;
  if (h <= 0.0) {
    setFluxes(edge, 0.0, 0.0);
    element.tmpVar_.outputWaterLevel_ = 0.0;
    lastMassFlux_ = lastMomentumFlux_ = 0.0;
    return;
  }
  // With v = 2, g = 9.81 and h = 0.9 the head is 4 / 19.62 + 0.9 = 1.104 and the critical depth
  // two thirds of it, 0.736.
  const double head = v * v / (2.0 * g) + h;
  const double criticalDepth = 2.0 / 3.0 * head;
  const double criticalLevel = crest + criticalDepth;
  // The loss of width grows with the head: 10 wide, 2 piers of 0.02, abutments 0.1 and head 1
  // leave 10 - 2 * (0.04 + 0.1) * 1 = 9.72. A high enough head can thus bring it to zero or below.
  const double reducedWidth =
      b - 2.0 * (parameters_.numPiers * parameters_.cPier + parameters_.cAbutments) * head;
  if (reducedWidth <= 0.0) {
    // Piers and abutments close the whole crest: nothing passes.
    if (!closedWarned_)
      getMessageReporter().report(2, "KORVCHAIN: the piers and abutments of the weir close its "
                                     "whole width; the weir passes no water.");
    // Keeps the warning to one per weir object, as this branch may be reached at every step.
    closedWarned_ = true;
    discharge_ = flowArea_ = 0.0;
    setFluxes(edge, 0.0, 0.0);
    element.tmpVar_.outputWaterLevel_ = criticalLevel;
    lastMassFlux_ = lastMomentumFlux_ = 0.0;
    return;
  }

  const double s = parameters_.embankmentSlope;
  double depth = h;
  double upstreamLevel = z;
  if (parameters_.calculationType == "critical") {
    // The factor A + B * critical depth places the element's new level between known points: 0
    // gives the critical level, 1 leaves z as it was. From here on the critical level also serves
    // as the upstream level in the comparison with the downstream one.
    depth = criticalDepth;
    tables.waterLevel_ =
        criticalLevel + (parameters_.zweirFacA + parameters_.zweirFacB * criticalDepth) * (z - criticalLevel);
    upstreamLevel = criticalLevel;
  }
  // A trapezoid with side slopes s, height over length: depth 0.6, s = 2 and width 9 give 0.36 / 2
  // + 5.4 = 5.58.
  flowArea_ = depth * depth / s + reducedWidth * depth;
  edge.tmpVar_.structureLevel_ = upstreamLevel;

  // Uses h from before the level was corrected. The velocity head enters only through the reduced
  // width.
  discharge_ = reducedWidth * physics::poleniDischarge(parameters_.coefficient, h, g);
  setFluxes(edge, discharge_, discharge_ * discharge_ / flowArea_);

  if (downstreamLevel_ != nullptr && depth > 0.0) {
    getMessageReporter().report(3, "KORVCHAIN: corrflux");
    const double downstream = downstreamLevel_->getNewValue();
    // Water passes only while the upstream level is the higher one; at equal or higher downstream
    // level the flux is zero, not reversed.
    if (upstreamLevel > downstream) {
      KORV_ASSERT(weirCalc_ != nullptr, "KORVchain/hydraulics/KCWeir",
                  "assignment of weirCalc_ undefined");
      discharge_ *= weirCalc_->getSubmergenceFactor(crest, upstreamLevel, downstream, minWaterDepth);
      setFluxes(edge, discharge_, discharge_ * discharge_ / flowArea_);
    } else {
      discharge_ = 0.0;
      setFluxes(edge, 0.0, 0.0);
    }
  }
  element.tmpVar_.outputWaterLevel_ = criticalLevel;
  lastMassFlux_ = edge.tmpVar_.massFlux_;
  lastMomentumFlux_ = edge.tmpVar_.momentumFlux_;
}

// The first value is the flow velocity Q / A, with 0 for an area of zero; the second is left as
// the caller passed it.
void Weir::getDerivation(Edge&, double, double& first, double&) {
  first = flowArea_ == 0.0 ? 0.0 : discharge_ / flowArea_;
}

// A crest that moved by more than 0.0005 since the last call cuts the step: new 10 and old 5 give
// 0.6 * 5 = 3. A smaller movement lets the step grow by 5 percent at most, here to 5.25, and a
// crest at rest leaves the new step alone.
double Weir::checkNewTimeStep(double& newDt, double& oldDt) {
  const double change = std::fabs(crestCheck_ - crestCheckBefore_);
  crestCheckBefore_ = crestCheck_;
  if (change > 0.0005) return 0.6 * std::min(newDt, oldDt);
  if (change > 1e-15) return std::min(newDt, 1.05 * oldDt);
  return newDt;
}

Gate::Gate(const KORVparse::IRbndr1d& block, BoundarySetup& setup)
    : gateLevel_(block.gate_level), gateBottomLevel_(block.gate_bottom_level), width_(block.width),
      levelSerie_(levelSerieOf("Gate", block.gate_level_file, block.gate_level_serie, setup)),
      widthSerie_(widthSerieOf("Gate", block.width_file, block.width_serie, setup)),
      contraction_(block.contraction_factor) {
  // The gate above the water: flow over the sill as over a rectangular weir of the gate's
  // width, with the block's weir coefficient and calculation type.
  WeirParameters sill;
  sill.weirLevel = gateBottomLevel_;
  sill.bottomLevel = gateBottomLevel_;
  sill.width = width_;
  sill.coefficient = block.weir_my;
  sill.calculationType = block.calculation_type;
  // The sill shares the gate's width series but gets no level series, because only the gate moves.
  // Submergence is applied in Gate::computeFlux for both kinds of flow.
  weir_ = std::make_unique<Weir>(sill, nullptr, widthSerie_);
}

void Gate::computeFlux(Edge& edge, const double& minWaterDepth, const double& dt) {
  const double gateLevel = valueOr(levelSerie_, gateLevel_);
  const double b = valueOr(widthSerie_, width_);
  const Element& element = edge.elemLft_ != nullptr ? *edge.elemLft_ : *edge.elemRgt_;
  // A copy, so the downstream comparison below still uses this level when the sill calculation has
  // changed the one in the tables.
  const double z = element.getCrossSection()->getTables().waterLevel_;
  // A gate level of 1.5 over a bottom of 1.0 opens 0.5. A head of 2 is then flow under the gate, a
  // head of 0.4 flow over the sill, and a closed gate or too little water gives no flux.
  const double opening = gateLevel - gateBottomLevel_;
  flowArea_ = opening * b;
  const double head = z - gateBottomLevel_;
  if (minWaterDepth > head || opening <= 0.0) {
    discharge_ = 0.0;
    setFluxes(edge, 0.0, 0.0);
  } else {
    if (head > opening) {
      const double mu = physics::freeGateCoefficient(contraction_, opening, head);
      discharge_ = physics::gateDischarge(mu, opening, head, Korvella::getSettings().gravity) * b;
      // The momentum flux is formed with the full depth b * head, while getDerivation uses the
      // area of the opening kept in flowArea_.
      setFluxes(edge, discharge_, discharge_ * discharge_ / (b * head));
    } else {
      weir_->computeFlux(edge, minWaterDepth, dt);
      discharge_ = weir_->getDischarge();
      flowArea_ = weir_->getFlowArea();
    }
    if (downstreamLevel_ != nullptr) {
      reduceByDownstreamLevel(downstreamLevel_->getNewValue() - z, head, edge.tmpVar_.massFlux_,
                              edge.tmpVar_.momentumFlux_);
      // The reduction works on the edge's fluxes, so the discharge is read back to keep
      // getDerivation in line with them.
      discharge_ = edge.tmpVar_.massFlux_;
    }
  }
  lastMassFlux_ = edge.tmpVar_.massFlux_;
  lastMomentumFlux_ = edge.tmpVar_.momentumFlux_;
}

void Gate::getDerivation(Edge&, double, double& first, double&) {
  first = flowArea_ == 0.0 ? 0.0 : discharge_ / flowArea_;
}

}  // namespace KorvChain
