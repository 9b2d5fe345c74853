/*
 * Works out the flow through a gate on a structure edge and decides before each step whether that
 * edge gets the wall, the sill weir or the gate law. InnerGateBnd::update chooses from the
 * structure level that the last flux left on the edge. The chosen gate law then computes discharge
 * and momentum without a sign, and writeFluxes gives them their direction and stores the headwater
 * level for the next choice. Gate laws and sill weir start from the same block values, but only
 * the gate laws follow the series.
 */
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/hydraulics/KCInnerStructure.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVcore/StaticDefaults.h"
#include "KORVparse/chain/IRinnerbndr1d.h"
#include "physics/Gate.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace KorvChain {

using Korvella::getMessageReporter;

namespace {
double gravity() { return Korvella::getSettings().gravity; }

// Expects magnitudes and applies the direction here: with 101.2 on the left and 101.5 on the right
// the sides are reversed, and a discharge of 3 is stored as a mass flux of -3.
void writeFluxes(Edge& edge, const StructureSides& sides, double discharge, double momentum) {
  const double sign = sides.reversed ? -1.0 : 1.0;
  edge.tmpVar_.massFlux_ = sign * discharge;
  edge.tmpVar_.momentumFlux_ = sign * momentum;
  edge.tmpVar_.structureLevel_ = sides.zU;
}
}  // namespace

InnerGateFlux::InnerGateFlux(const InnerStructureParameters& parameters,
                             Korvella::BoundarySerie* levelSerie,
                             Korvella::BoundarySerie* widthSerie,
                             Korvella::BoundarySerie* sizeSerie)
    : parameters_(parameters), levelSerie_(levelSerie), widthSerie_(widthSerie),
      sizeSerie_(sizeSerie) {}

double InnerGateFlux::gateLevel() const { return valueOr(levelSerie_, parameters_.gateLevel); }
double InnerGateFlux::width() const { return valueOr(widthSerie_, parameters_.weir.width); }
double InnerGateFlux::gateSize() const { return valueOr(sizeSerie_, parameters_.gateSize); }

// A headwater at or below the sill is reported and yields 0; callers must test for that before
// they divide by the depth.
double InnerGateFlux::headwaterDepth(const StructureSides& sides, const char* levelName) const {
  const double bottom = parameters_.gateBottomLevel;
  if (sides.zU > bottom) return sides.zU - bottom;
  std::ostringstream text;
  text << "Inner gate boundary: wrong operation! " << levelName << " = " << sides.zU
       << "  bottomLevel_ = " << bottom;
  getMessageReporter().report(1, text.str());
  return 0.0;
}

InnerGate::InnerGate(const InnerStructureParameters& parameters,
                     Korvella::BoundarySerie* levelSerie, Korvella::BoundarySerie* widthSerie)
    : InnerGateFlux(parameters, levelSerie, widthSerie, nullptr) {}

void InnerGate::computeFlux(Edge& edge, const double&, const double&) {
  const StructureSides sides(edge);
  const double bottom = parameters_.gateBottomLevel;
  const double zG = gateLevel();
  const double b = width();
  const double hu = headwaterDepth(sides, "zU");
  const double hd =
      hu > 0.0 ? sides.zD - edge.elemRgt_->getCrossSection()->getGroundLevel() : 0.0;
  double discharge = 0.0;
  double momentum = 0.0;
  // The opening is measured from the sill, so a gate level of 102.0 over 101.5 gives a = 0.5. A
  // closed gate or a dry sill leaves both values at 0, and they are still written below so that no
  // flux of an earlier step stays on the edge.
  if (zG > bottom && hu > 0.0) {
    const double a = zG - bottom;
    const double mu = physics::gateCoefficient(parameters_.contraction, a, hu, hd);
    // Only the discharge uses the width narrowed by piers and abutments; the momentum divides by
    // the full width. With Q = 6, b = 4 and hu = 3 it is 36 / 12 = 3.
    discharge = physics::gateDischarge(mu, a, hu, gravity()) * parameters_.reducedWidth(b);
    if (b > 0.0) momentum = discharge * discharge / (b * hu);
  }
  writeFluxes(edge, sides, discharge, momentum);
  edge.elemLft_->tmpVar_.outputWaterLevel_ = 0.0;
}

namespace {
// Sets crest and bottom level together because InnerWeir takes the higher of the two: gate level
// 3.0 and size 1.5 put both at 4.5. The "standard" type keeps the flap out of the critical branch,
// so it never leaves a headwater correction pending.
InnerStructureParameters flapOf(InnerStructureParameters parameters, double coefficient) {
  parameters.weir.coefficient = coefficient;
  parameters.weir.calculationType = "standard";
  parameters.weir.weirLevel = parameters.weir.bottomLevel =
      parameters.gateLevel + parameters.gateSize;
  return parameters;
}
}  // namespace

// The flap gets no level series, since its crest depends on gate level plus size; computeFlux
// passes it on through setCrest before each use.
InnerGateWithFlap::InnerGateWithFlap(const InnerStructureParameters& parameters,
                                     Korvella::BoundarySerie* levelSerie,
                                     Korvella::BoundarySerie* widthSerie,
                                     Korvella::BoundarySerie* sizeSerie, double flapCoefficient)
    : InnerGateFlux(parameters, levelSerie, widthSerie, sizeSerie),
      flap_(flapOf(parameters, flapCoefficient), nullptr, nullptr) {}

// The tailwater does not enter here. Being virtual, this is the one step the radial gate replaces,
// while computeFlux stays shared.
double InnerGateWithFlap::gateDischarge(double opening, double reducedWidth, double depth) const {
  const double mu = physics::freeGateCoefficient(parameters_.contraction, opening, depth);
  return physics::gateDischarge(mu, opening, depth, gravity()) * reducedWidth;
}

void InnerGateWithFlap::computeFlux(Edge& edge, const double& minWaterDepth, const double& dt) {
  const StructureSides sides(edge);
  const double zG = gateLevel();
  const double b = width();
  const double flapTop = zG + gateSize();
  const double hu = headwaterDepth(sides, "z0");
  const double a = std::max(zG - parameters_.gateBottomLevel, 0.0);
  double discharge = 0.0;
  double momentum = 0.0;
  // A closed gate can still be overtopped: with sill and gate level at 100 and a size of 2, a
  // headwater of 102.5 gives no flow below but a head of 0.5 on the flap.
  if (a > 0.0 || sides.zU > flapTop) {
    if (a > 0.0 && hu > 0.0) discharge = gateDischarge(a, parameters_.reducedWidth(b), hu);
    if (sides.zU > flapTop) {
      flap_.setCrest(flapTop);
      // The flap writes its own fluxes to the edge, so this call must come before writeFluxes,
      // which replaces them with the totals. getDischarge carries no direction sign and can be
      // added directly.
      flap_.computeFlux(edge, minWaterDepth, dt);
      discharge += flap_.getDischarge();
    }
    // A gate of no width (from its width file) passes neither water nor momentum.
    if (hu > 0.0 && b > 0.0) momentum = discharge * discharge / (b * hu);
  }
  writeFluxes(edge, sides, discharge, momentum);
  (clearsHeadwater_ ? *sides.headwater : *edge.elemLft_).tmpVar_.outputWaterLevel_ = 0.0;
}

InnerRadialGateWithFlap::InnerRadialGateWithFlap(const InnerStructureParameters& parameters,
                                                 Korvella::BoundarySerie* levelSerie,
                                                 Korvella::BoundarySerie* widthSerie,
                                                 Korvella::BoundarySerie* sizeSerie,
                                                 double flapCoefficient, const Law& law)
    : InnerGateWithFlap(parameters, levelSerie, widthSerie, sizeSerie, flapCoefficient),
      law_(law) {
  clearsHeadwater_ = true;
}

// Ignores the headwater depth and works with the energy head at the reference element. For a head
// of 4 and an opening of 1 the ratio is 0.25 and the depth passed on is 3.5. The early return
// keeps the ratio from dividing by zero, and the clamp acts once the opening exceeds twice the
// head.
double InnerRadialGateWithFlap::gateDischarge(double opening, double reducedWidth, double) const {
  const double head = parameters_.energyHead();
  if (head <= 0.0) return 0.0;
  const double mu = opening <= law_.margin ? law_.a2 * std::pow(opening / head, law_.b2)
                                           : law_.a1 * std::pow(opening / head, law_.b1);
  return physics::gateDischarge(mu, opening, std::max(head - opening / 2.0, 0.0), gravity()) * reducedWidth;
}

namespace {
namespace defaults = Korvella::defaults::chain1d;

std::unique_ptr<Flux> gateFluxOf(const KORVparse::IRinnerboundary1d& block,
                                 const InnerStructureParameters& parameters,
                                 Korvella::BoundarySerie* level, Korvella::BoundarySerie* width,
                                 Korvella::BoundarySerie* size) {
  const std::string& type = block.gate_type_;
  if (type == "sluice_gate") return std::make_unique<InnerGate>(parameters, level, width);
  if (type == "gate_with_flap")
    return std::make_unique<InnerGateWithFlap>(parameters, level, width, size, block.gate_my_);
  if (type == "radial_gate_with_flap")
    return std::make_unique<InnerRadialGateWithFlap>(
        parameters, level, width, size, block.gate_my_,
        InnerRadialGateWithFlap::Law{block.a1_, block.b1_, block.a2_, block.b2_, block.margin_});
  getMessageReporter().report(1, "inner gate boundary : undefined gate type!");
  return nullptr;
}
}  // namespace

InnerGateBnd::InnerGateBnd(const KORVparse::IRinnerboundary1d& block, Edge& edge,
                           InnerStructureSetup& setup)
    : gateLevel_(block.gate_level_), gateBottomLevel_(block.gate_bottom_level_), edge_(edge) {
  const std::string gate = "Inner gate [" + block.cross_section_name_1_;
  // Must be chosen before the gate law is built, because both share it: update reads it to pick
  // the flux, the law to find its opening.
  serie_ = chooseSerie(setup.series,
                       {block.gate_level_file_, defaults::boundaryWeirLevelFile,
                        block.gate_level_serie_, gate + "] : controller activated.",
                        gate + "] : using gate level file.", gate + "] : using constant gate level"});
  Korvella::BoundarySerie* width = chooseSerie(
      setup.series, {block.width_file_, defaults::boundaryWidthFile, block.width_serie_, "",
                     gate + "] : using gate width file.", gate + "] : using constant gate width"});
  // The size file counts as given when the block holds its tag.
  const std::string noSizeFile =
      block.getNumTagsNamed("gate_size_file") > 0 ? std::string() : block.gate_size_file_;
  Korvella::BoundarySerie* size = chooseSerie(
      setup.series, {block.gate_size_file_, noSizeFile, block.gate_size_serie_, "",
                     gate + "] : using gate size file.", gate + "] : using constant gate size"});
  wall_ = std::make_unique<Wall>(setup.wallSources, "internal");
  const InnerStructureParameters parameters = innerStructureParametersOf(block, setup.grid);
  gate_ = gateFluxOf(block, parameters, serie_, width, size);
  // The weir gets its own copy, so the gate law's parameters stay as they are. A negative weir
  // level counts as not given: -1 with a gate bottom of 101.5 becomes 101.5.
  InnerStructureParameters sill = parameters;
  if (sill.weir.weirLevel < 0.0) sill.weir.weirLevel = gateBottomLevel_;
  weir_ = std::make_unique<InnerWeir>(sill, nullptr, nullptr);
  // Without this a critical sill weir would compute its corrected headwater level but never write
  // it to the cross section.
  weir_->followFluxLoop(setup.calculus);
}

// With a sill at 100 and the gate at 102, a level of 99.8 gives the wall, 101 or exactly 102 the
// sill weir, and 102.3 the gate law.
void InnerGateBnd::update() {
  if (serie_ != nullptr) gateLevel_ = getSerieValue();
  const double upstream = StructureSides(edge_).zU;
  double level = edge_.tmpVar_.structureLevel_;
  // Zero is taken as no level stored yet, so the headwater decides.
  if (level == 0.0) level = upstream;
  if (level <= gateBottomLevel_) {
    edge_.setFlux(wall_.get());
    // Stores the current headwater so that the next update can leave the wall once the water has
    // risen above the sill.
    edge_.tmpVar_.structureLevel_ = upstream;
  } else if (level <= gateLevel_) {
    edge_.setFlux(weir_.get());
  } else if (level > gateLevel_) {
    // Without a gate law (unknown gate type) the sill weir stays.
    edge_.setFlux(gate_ != nullptr ? gate_.get() : weir_.get());
  } else {
    // Reached only when a level is NaN, as every comparison is then false; the edge keeps the flux
    // it had.
    getMessageReporter().report(1, "InnerGate boundary: undefined operation!");
  }
}

}  // namespace KorvChain
