/*
 * Computes the flow over a weir on a structure edge and supplies what the gates share with it: the
 * two sides of the edge, the energy head, the narrowed width and the values taken from the block.
 * InnerWeirBnd::update picks weir or wall from the higher water level, and InnerWeir::computeFlux
 * then writes signed fluxes to the edge. A critical weir also holds back a corrected headwater
 * level, which applyHeadwaterLevel stores once the loop over the inner edges is done.
 */
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/hydraulics/KCCalculus.h"
#include "KORVchain/hydraulics/KCInnerStructure.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVcore/StaticDefaults.h"
#include "KORVparse/chain/IRinnerbndr1d.h"
#include "physics/Weir.h"

#include <algorithm>
#include <cmath>

namespace KorvChain {

namespace {
// Reads the same table field that applyHeadwaterLevel overwrites, which is why that write has to
// wait until no edge is still reading.
double levelOf(const Element& element) {
  return element.getCrossSection()->getTables().waterLevel_;
}
}  // namespace

double Boundary::getSerieValue() const { return serie_ != nullptr ? serie_->getNewValue() : 0.0; }

StructureSides::StructureSides(const Edge& edge) {
  const double zL = levelOf(*edge.elemLft_);
  const double zR = levelOf(*edge.elemRgt_);
  // Equal levels count as not reversed, so the left element is then the headwater.
  reversed = zL < zR;
  headwater = reversed ? edge.elemRgt_ : edge.elemLft_;
  zU = reversed ? zR : zL;
  zD = reversed ? zL : zR;
}

// An element without area gets velocity 0 instead of a division by zero. With Q = 20, A = 10 and a
// depth of 3, v is 2 and E about 3.2 for g = 9.81.
double InnerStructureParameters::energyHead() const {
  const ConsVar& state = reference->consVar_;
  const double v = state.area_ > 0.0 ? state.discharge_ / state.area_ : 0.0;
  const CrossSection& section = *reference->getCrossSection();
  return v * v / (2.0 * Korvella::getSettings().gravity) + levelOf(*reference) -
         section.getGroundLevel();
}

// For a width of 10, two piers of 0.01, abutments of 0.1 and E = 3 the loss is 2 * 0.12 * 3 =
// 0.72, which leaves 9.28.
double InnerStructureParameters::reducedWidth(double width) const {
  return std::max(width - 2.0 * (weir.numPiers * weir.cPier + weir.cAbutments) * energyHead(),
                  0.0);
}

InnerWeir::InnerWeir(const InnerStructureParameters& parameters,
                     Korvella::BoundarySerie* levelSerie, Korvella::BoundarySerie* widthSerie)
    : parameters_(parameters),
      weirCalc_(std::make_unique<Korvella::WeirCalc>(parameters.weir.coefficient)),
      levelSerie_(levelSerie), widthSerie_(widthSerie) {}

// Both levels move together; otherwise the maximum in computeFlux would hold the crest at the old
// bottom level when the flap is lowered.
void InnerWeir::setCrest(double level) { parameters_.weir.weirLevel = parameters_.weir.bottomLevel = level; }

void InnerWeir::computeFlux(Edge& edge, const double& minWaterDepth, const double&) {
  const WeirParameters& weir = parameters_.weir;
  const StructureSides sides(edge);
  // A series cannot lower the crest below the weir's bottom level.
  const double crest = std::max(weir.bottomLevel, valueOr(levelSerie_, weir.weirLevel));
  const double head = sides.zU - crest;
  const double width = parameters_.reducedWidth(valueOr(widthSerie_, weir.width));
  edge.tmpVar_.structureLevel_ = sides.zU;
  discharge_ = 0.0;
  double momentum = 0.0;
  // A crest above the headwater, or piers and abutments over the whole width: no water.
  if (head > 0.0 && width > 0.0) {
    const double s = weir.embankmentSlope;
    if (weir.calculationType == "critical") {
      // The depth comes from the reference element, not from the headwater. With a crest of 100
      // and a reference level of 101.5 it is 1.0 and the critical level 101.0; a reference below
      // the crest gives 0, hence the area check before the momentum division.
      const double depth = std::max(2.0 / 3.0 * (levelOf(*parameters_.reference) - crest), 0.0);
      criticalLevel_ = crest + depth;
      flowArea_ = depth * depth / s + width * depth;
      pendingSection_ = &sides.headwater->getCrossSection()->getTables();
      // Places the new level between critical level and headwater: at 101.0 and 101.5, with a
      // depth of 1, zweirFacA = 0.1 and zweirFacB = 0.2, it is 101.0 + 0.3 * 0.5 = 101.15.
      pendingLevel_ = criticalLevel_ + (weir.zweirFacA + weir.zweirFacB * depth) *
                                           (sides.zU - criticalLevel_);
      edge.tmpVar_.structureLevel_ = criticalLevel_;
    } else {
      flowArea_ = head * head / s + width * head;
    }
    const double submergence =
        weirCalc_->getSubmergenceFactor(crest, sides.zU, sides.zD, minWaterDepth);
    discharge_ = submergence * width *
                 physics::poleniDischarge(weir.coefficient, head, Korvella::getSettings().gravity);
    if (flowArea_ > 0.0) momentum = discharge_ * discharge_ / flowArea_;
  }
  const double sign = sides.reversed ? -1.0 : 1.0;
  edge.tmpVar_.massFlux_ = sign * discharge_;
  edge.tmpVar_.momentumFlux_ = sign * momentum;
  // For a weir that is not critical this member keeps its initial 0, so 0 is written.
  edge.elemLft_->tmpVar_.outputWaterLevel_ = criticalLevel_;
}

// Clearing the pointer makes each correction count once; a later loop in which this weir computes
// nothing critical then changes no level.
void InnerWeir::applyHeadwaterLevel() {
  if (pendingSection_ == nullptr) return;
  pendingSection_->waterLevel_ = pendingLevel_;
  pendingSection_ = nullptr;
}

InnerStructureParameters innerStructureParametersOf(const KORVparse::IRinnerboundary1d& block,
                                                    Grid& grid) {
  InnerStructureParameters parameters;
  WeirParameters& weir = parameters.weir;
  weir.weirLevel = block.weir_level_;
  weir.width = block.width_;
  weir.bottomLevel = block.weir_bottom_level_;
  weir.embankmentSlope = block.embankement_slope_;
  weir.coefficient = block.weir_my_;
  weir.calculationType = block.calculation_type_;
  weir.numPiers = block.num_piers_;
  weir.cPier = block.c_pier_;
  weir.cAbutments = block.c_abutments_;
  weir.zweirFacA = block.zweir_fac_a_;
  weir.zweirFacB = block.zweir_fac_b_;
  parameters.gateLevel = block.gate_level_;
  parameters.gateBottomLevel = block.gate_bottom_level_;
  parameters.gateSize = block.gate_size_;
  parameters.contraction = block.contraction_factor_;
  // Only the address is kept, so the grid's element must outlive the parameters and stay in place.
  parameters.reference = &grid.getElementByName(block.ehead_reference_location_);
  return parameters;
}

void InnerWeir::followFluxLoop(HydCalc& calculus) {
  // The callback holds a bare pointer to this weir, which must therefore stay at its address for
  // as long as the calculus may run it.
  calculus.addAfterEdgeFluxes([this] { applyHeadwaterLevel(); });
}

namespace {
namespace defaults = Korvella::defaults::chain1d;
}  // namespace

InnerWeirBnd::InnerWeirBnd(const KORVparse::IRinnerboundary1d& block, Edge& edge,
                           InnerStructureSetup& setup)
    : weirLevel_(block.weir_level_), edge_(edge) {
  serie_ = chooseSerie(setup.series,
                       {block.weir_level_file_, defaults::boundaryWeirLevelFile,
                        block.weir_level_serie_, "Inner weir: controller activated.",
                        "Inner weir: using weir level file", "Inner weir: using constant weir level"});
  Korvella::BoundarySerie* width =
      chooseSerie(setup.series, {block.width_file_, defaults::boundaryWidthFile, block.width_serie_,
                                 "", "Inner weir: using weir width file",
                                 "Inner weir: using constant weir width"});
  wall_ = std::make_unique<Wall>(setup.wallSources, "internal");
  weir_ = std::make_unique<InnerWeir>(innerStructureParametersOf(block, setup.grid), serie_, width);
  weir_->followFluxLoop(setup.calculus);
}

// Compares with the weir level alone. If the bottom level is higher, say 100.4 against a weir
// level of 100 and water at 100.2, the weir is chosen but finds no head and passes nothing.
void InnerWeirBnd::update() {
  const double z = StructureSides(edge_).zU;
  if (serie_ != nullptr) weirLevel_ = getSerieValue();
  if (z > weirLevel_)
    edge_.setFlux(weir_.get());
  else
    edge_.setFlux(wall_.get());
}

}  // namespace KorvChain
