#include "KORVplane/boundaries/KPInnerStructureFluxes.h"

#include "KORVcore/Settings.h"
#include "KORVplane/boundaries/KPInnerStructures.h"
#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/hydraulics/KPExactRiemann.h"

#include <algorithm>
#include <cmath>

namespace KorvPlane {

namespace {

constexpr double exactTolerance = 1e-6;
// The depth of the dry region between two separating sides, relative to h_min.
constexpr double dryRegionDepth = 1e-15;
constexpr double stillTangential = 1e-15;

struct SideFlux {
  double mass = 0.0;
  Korvella::Vector2 momentum;
};

double positive(double x) { return std::max(0.0, x); }

// 1 / depth, none below h_min.
double inverseDepth(double depth, double hMin) { return depth < hMin || depth == 0.0 ? 0.0 : 1.0 / depth; }

// The hydrostatic term 0.5 g B of a level water surface over the edge's two nodes, the node
// depths cut at 0, and (where asked) the wetted fraction that goes with them.
double pressure(const Edge& edge, double level, double g, double* fraction = nullptr) {
  double meanSquareDepth = 0.0;
  const double f = edge.getWettedFraction(positive(level - edge.getFirstNode().z),
                                          positive(level - edge.getSecondNode().z), meanSquareDepth);
  if (fraction != nullptr) *fraction = f;
  return 0.5 * g * meanSquareDepth;
}

// The fluxes of an edge of the pair, beside a cell at the water level `level`, for the
// structure's discharge q per metre: the hydrostatic force, the advected momentum q^2 / depth
// along the normal and q times the cell's tangential velocity along the edge; mass q L f.
SideFlux sideFlux(const Edge& edge, double level, double q, double depth, double hMin, double g) {
  const StartState& cell = edge.leftCell()->startState();
  const Korvella::Vector2& n = edge.getNormal();
  double f = 1.0;
  const double m = pressure(edge, level, g, &f) + q * q * inverseDepth(depth, hMin);
  const double t = q * (n.x * cell.vOld_ - n.y * cell.uOld_);
  const double lf = edge.getLength() * f;
  return {q * lf, {(m * n.x - t * n.y) * lf, (m * n.y + t * n.x) * lf}};
}

// One side of the cut for the exact problem, in the frame of the active edge: dry (h_min deep,
// at rest) where its cell or its water over the sill is not above h_min.
NormalState cutSide(const Edge& active, const StartState& cell, double sill, double hMin, double g) {
  NormalState side;
  side.h = cell.wse_ - sill;
  if (hMin >= cell.hOld_ || hMin >= side.h) {
    side.h = hMin;
  } else {
    const double length = active.getLength();
    side.un = (cell.uOld_ * active.getDy() - cell.vOld_ * active.getDx()) / length;
    side.ut = (cell.vOld_ * active.getDy() + cell.uOld_ * active.getDx()) / length;
  }
  side.c = std::sqrt(g * side.h);
  return side;
}

// The tangential velocity at the cut in the dry cases: a side at rest along the edge gives way
// to the other one, a dry region carries none.
double dryTangential(const NormalState& l, const NormalState& r) {
  const double leftFront = l.un + 2.0 * l.c;
  const double rightFront = r.un - 2.0 * r.c;
  double ut = 0.0;
  if (std::fabs(r.ut) < stillTangential) ut = leftFront >= 0.0 ? l.ut : r.ut;
  if (std::fabs(l.ut) < stillTangential) ut = rightFront >= 0.0 ? l.ut : r.ut;
  if (std::fabs(l.ut) > stillTangential && std::fabs(r.ut) > stillTangential) {
    if (rightFront >= 0.0) ut = l.ut;
    if (rightFront < 0.0 && leftFront > 0.0) ut = 0.0;
    if (leftFront <= 0.0) ut = r.ut;
  }
  return ut;
}

// The wetted fraction of the sill edge (nodes at o and i) under the level.
double sillFraction(double level, double o, double i) {
  double fraction = 1.0;
  if (o <= level && level <= i)
    fraction = i == o ? 1.0 : (level - o) / (i - o);
  else if (i <= level && level <= o && i != o)
    fraction = (level - i) / (o - i);
  return std::fabs(fraction) > 1.0 ? 1.0 : fraction;
}

}  // namespace

void InnerPairFlux::storePair(Edge& active, double activeMass, const Korvella::Vector2& activeMomentum,
                              const Korvella::Vector2& partnerMomentum) {
  active.getFluxValues() = {activeMass, activeMomentum.x, activeMomentum.y};
  partner_->getFluxValues() = {-activeMass, partnerMomentum.x, partnerMomentum.y};
}

InnerGateFlux::InnerGateFlux(RiemSolver* riemannSolver, InnerGateBnd* owner)
    : InnerPairFlux(riemannSolver, owner), gate_(owner), law_(owner->getMy()) {}

void InnerGateFlux::computeFlux(Edge& edge, Reconstruction&, double hMin) {
  const double g = Korvella::getSettings().gravity;
  const double sill = std::max(edge.getMeanBedLevel(), partner_->getMeanBedLevel());
  const double upstream = edge.leftCell()->startState().wse_;
  const double downstream = partner_->leftCell()->startState().wse_;
  const double hUp = positive(upstream - sill);
  const double hDown = positive(downstream - sill);
  const double q = law_.getDischarge(gate_->getGateLevel() - sill, hUp, hDown);
  const SideFlux active = sideFlux(edge, upstream, q, hUp, hMin, g);
  storePair(edge, active.mass, active.momentum, sideFlux(*partner_, downstream, q, hDown, hMin, g).momentum);
}

void InnerExactFlux::computeFlux(Edge& edge, Reconstruction&, double hMin) {
  const double g = Korvella::getSettings().gravity;
  const Edge& sillEdge = edge.getMeanBedLevel() > partner_->getMeanBedLevel() ? edge : *partner_;
  const double sill = sillEdge.getMeanBedLevel();
  const NormalState l = cutSide(edge, edge.leftCell()->startState(), sill, hMin, g);
  const NormalState r = cutSide(edge, partner_->leftCell()->startState(), sill, hMin, g);
  const double dryDepth = dryRegionDepth * hMin;
  NormalState s = sampleExact(l, r, g, dryDepth, exactTolerance);
  if (opensDryRegion(l, r, dryDepth)) s.ut = dryTangential(l, r);

  const double level = sill + s.h;
  const double lambda = sillFraction(level, sillEdge.getFirstNode().z, sillEdge.getSecondNode().z);
  const double q = s.h * s.un;
  const double pActive = pressure(edge, level, g);
  const double pPartner = pressure(*partner_, level, g);
  const double advectedX = q * (s.un * edge.getDy() + s.ut * edge.getDx());
  const double advectedY = q * (s.ut * edge.getDy() - s.un * edge.getDx());
  storePair(edge, q * edge.getLength() * lambda,
      Korvella::Vector2(pActive * edge.getDy() + advectedX, advectedY - pActive * edge.getDx()) * lambda,
      Korvella::Vector2(pPartner * partner_->getDy() - advectedX, -advectedY - pPartner * partner_->getDx()) * lambda);
}

InnerWeirFlux::InnerWeirFlux(RiemSolver* riemannSolver, InnerWeirBnd* owner)
    : InnerPairFlux(riemannSolver, owner), weir_(owner) {}

void InnerWeirFlux::computeFlux(Edge& edge, Reconstruction&, double hMin) {
  const double g = Korvella::getSettings().gravity;
  const double crest = std::max({weir_->getCrest(), edge.getMeanBedLevel(), partner_->getMeanBedLevel()});
  const bool activeUpstream = edge.leftCell()->startState().wse_ > partner_->leftCell()->startState().wse_;
  const Edge& up = activeUpstream ? edge : *partner_;
  const Edge& down = activeUpstream ? *partner_ : edge;
  const StartState& upCell = up.leftCell()->startState();
  const double upLevel = upCell.wse_;
  const double downLevel = down.leftCell()->startState().wse_;
  // A cell without water feeds no weir, whatever the level of its bed.
  const double q = upCell.hOld_ > hMin ? weir_->getWeirLaw().getSubmergedDischarge(crest, upLevel, downLevel,
                                                                                   up.getMeanBedLevel(), hMin)
                                       : 0.0;
  const SideFlux upstream = sideFlux(up, upLevel, q, upLevel - up.getMeanBedLevel(), hMin, g);
  const SideFlux downstream = sideFlux(down, downLevel, 0.0, 0.0, hMin, g);
  if (activeUpstream)
    storePair(edge, upstream.mass, upstream.momentum, downstream.momentum);
  else
    storePair(edge, -upstream.mass, downstream.momentum, upstream.momentum);
}

InnerHQRelationFlux::InnerHQRelationFlux(RiemSolver* riemannSolver, InnerHQRelationBnd* owner)
    : InnerPairFlux(riemannSolver, owner), structure_(owner) {}

void InnerHQRelationFlux::computeFlux(Edge& edge, Reconstruction&, double hMin) {
  const double g = Korvella::getSettings().gravity;
  const double upstream = edge.leftCell()->startState().wse_;
  const double downstream = partner_->leftCell()->startState().wse_;
  const double q = structure_->getDischargePerMetre(upstream);
  const SideFlux active = sideFlux(edge, upstream, q, upstream - edge.getMeanBedLevel(), hMin, g);
  storePair(edge, active.mass, active.momentum,
            sideFlux(*partner_, downstream, q, downstream - partner_->getMeanBedLevel(), hMin, g).momentum);
}

}  // namespace KorvPlane
