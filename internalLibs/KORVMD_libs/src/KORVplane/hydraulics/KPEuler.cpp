/*
 * Advances the depth and velocity of each cell by one explicit step from the fluxes already
 * computed on its edges. A parallel pass sums the fluxes and applies bed, friction and external
 * sources, always starting from the stored state of the step's start, so a cell can take the step
 * again. A shared atomic flag tells whether some depth fell below zero. If so, outflows are
 * limited and the cells concerned repeated, and a serial repair then takes missing water back from
 * neighbours.
 */
#include "KORVplane/hydraulics/KPEuler.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/ParallelLoop.h"
#include "KORVcore/Settings.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/hydraulics/KPSource.h"

#include "KorvException.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <vector>

namespace KorvPlane {

namespace {

// Largest speed a cell may keep, in m/s.
constexpr double speedLimit = 200.0;

// Takes the motion from a cell that is too shallow but leaves its depth, so that its water stays
// in the balance.
void stop(ConsVar& state, CellValues& values, std::size_t cell) {
  state.u_ = state.v_ = 0.0;
  values.fullyWet[cell] = 0;
}

void reportError(const std::string& text) { Korvella::getMessageReporter().report(1, text); }

void inform(const std::string& text) { Korvella::getMessageReporter().report(4, text); }

// A neighbour that drained a negative cell and still holds water.
struct Payer {
  double rate;  // outflow rate towards the neighbour [m3/s]
  FluxValues* flux;
  Element* cell;
  double volume;  // water it holds [m3]
  // Tells the sign of the edge's flux, which counts from the left cell to the right one.
  bool sinkIsLeft;
};

// Lowers the edge's flux by the volume taken back, so that fluxes and depths keep telling the same
// story: 0.5 m3/s less 0.2 m3 over 2 s leaves 0.4, stored as -0.4 where the sink is the right
// cell.
void reduceOutflow(Payer& payer, double volume, double dt) {
  const double rate = payer.rate - volume / dt;
  payer.flux->fluxH_ = payer.sinkIsLeft ? rate : -rate;
}

}  // namespace

void Euler::setWallFriction(std::unique_ptr<WallFriction> walls) {
  wallFriction_ = std::make_unique<Friction>(std::move(walls));
}

// Boundary cells use the friction with walls once setWallFriction has been called; until then they
// share the ordinary one.
inline const Friction& Euler::frictionOf(std::size_t c) const {
  return wallFriction_ != nullptr && grid_->getElement(c).isBoundary_ ? *wallFriction_ : friction_;
}

void Euler::updateElements(double dt) {
  failure_->guard([&] {
    waterMadeByRepair_ = 0.0;
    const double gravity = Korvella::getSettings().gravity;
    const int cells = static_cast<int>(grid_->getNumElements());
    const auto update = [&](std::size_t c, bool again) {
      updateElement(c, dt, gravity, again);
      // Written as a negated comparison so that a depth that is not a number raises the flag too.
      // Relaxed order is enough, as the flag carries no other data between threads.
      if (!(grid_->getCellState(c).h_ >= 0.0)) negativeDepth_.store(true, std::memory_order_relaxed);
    };
    Korvella::forEachIndex(0, cells, cellsPerChunk, [&](int i) { update(static_cast<std::size_t>(i), false); });
    // Rarely a cell falls below zero: then no cell lets out more than it holds (the outflows of
    // those that would scaled to that), and the cells beside a scaled edge take the step again.
    if (negativeDepth_.load(std::memory_order_relaxed) && limitOutflows(dt, OutflowStep::hydraulic, true))
      Korvella::forEachIndex(0, cells, cellsPerChunk, [&](int i) {
        const std::size_t c = static_cast<std::size_t>(i);
        // One scaled edge is enough, and the return keeps a cell with several of them from being
        // updated more than once.
        for (const Incidence* entry = grid_->incidenceBegin(c); entry != grid_->incidenceEnd(c); ++entry)
          if (scaledEdges_[entry->edge] != 0) return update(c, true);
      });
    // Reads and clears the flag together, so that the next step starts without it. If the second
    // pass has cured all cells, the repair only scans them and changes nothing.
    if (negativeDepth_.exchange(false, std::memory_order_relaxed)) correctNegativeDepths(dt);
  });
}

// Stores the cell's water volume and returns its wetted area. A missing fourth corner marks a
// triangle, which is computed directly and leaves the volumes array as passed; other cells go
// through the element.
inline double Euler::computeWaterVolume(std::size_t c, std::array<double, 4>& volumes) {
  const CellCorners& corners = grid_->getCellCorners(c);
  if (corners[3] == nullptr) {
    CellValues& values = grid_->getCellValues();
    double wettedArea = 0.0;
    const double volume = Triangle::waterVolume(*corners[0], *corners[1], *corners[2], values.start[c].wse_,
                                                values.area[c], wettedArea);
    if (volume >= 0.0) {
      values.waterVolume[c] = volume;
      return wettedArea;
    }
  }
  // A negative volume is a fault: the cell's own computation stores it and reports it.
  return grid_->getElement(c).computeWaterVolume(volumes);
}

void Euler::failNotFinite(std::size_t c, double h) const {
  std::ostringstream text;
  text << "The new depth of the element # " << grid_->getElement(c).getExternIdx() << " is no finite number: " << h
       << ".\nThe program is terminated abnormally.";
  reportError(text.str());
}

void Euler::failInfinite(std::size_t c, double h, double x, double y, double fh, double fx, double fy) const {
  std::ostringstream text;
  text << "The element # " << grid_->getElement(c).getExternIdx() << " has an infinite velocity!\nh = " << h
       << "\nu = " << x << "\nv = " << y << "\nFluxH = " << fh << "\nFluxU = " << fx << "\nFluxV = " << fy
       << "\nThe program is terminated abnormally.";
  reportError(text.str());
}

// The result is a rate, which the caller multiplies by dt; the record receives the same value.
Korvella::Vector2 Euler::computeInternalFriction(std::size_t c, double dt, MonitoringElement* record) {
  double x = 0.0, y = 0.0;
  internalFriction_.computeSource(grid_->getElement(c), hMin_, dt, x, y);
  if (record != nullptr) record->internalFrictionSource = {x, y};
  return {x, y};
}

// Works from the depth and water volume of the step's start, so the volume must have been computed
// before this call. The last argument is false when the cell takes the step again, which lets the
// sources tell a repeat from the first pass.
void Euler::addExternalSources(std::size_t c, double dt, bool again) {
  Element& cell = grid_->getElement(c);
  const double rate = cell.computeExternalSources(hMin_, dt, cell.startState().hOld_, cell.getLastWaterVolume(), !again);
  cell.consVar_.h_ += dt * rate;
  cell.recordExternalDischarge(rate);
}

void Euler::reportSpeedLimit(std::size_t c, double speed) {
  // Cells run in parallel; the exchange lets a single one of them see true and write the message.
  if (!speedLimitMessage_.exchange(false)) return;
  std::ostringstream text;
  text << "The velocity 'v= " << speed << " m/s' in the element # " << grid_->getElement(c).getExternIdx()
       << " exceeded the maximum velocity 'vmax=" << speedLimit
       << " m/s' and is set to this maximum. No more messages are shown. ";
  Korvella::getMessageReporter().report(2, text.str());
}

void Euler::updateElement(std::size_t c, double dt, double gravity, bool again) {
  ConsVar& s = grid_->getCellState(c);
  CellValues& values = grid_->getCellValues();
  const StartState& start = values.start[c];
  double fh = 0.0, fx = 0.0, fy = 0.0;
  for (const Incidence* entry = grid_->incidenceBegin(c); entry != grid_->incidenceEnd(c); ++entry) {
    if (!takesFluxAcross(start, grid_->neighbourState(*entry), hMin_)) continue;
    const FluxValues& flux = grid_->getEdgeFlux(entry->edge);
    // With the sign applied, inflow into the cell counts as positive.
    fh += entry->sign() * flux.fluxH_;
    fx += entry->sign() * flux.fluxX_;
    fy += entry->sign() * flux.fluxY_;
  }
  const std::uint8_t flags = values.flags[c];
  MonitoringElement* record =
      (flags & CellValues::hasBalanceRecord) != 0 ? grid_->getElement(c).getMonitoring() : nullptr;
  if (record != nullptr) {
    record->dischargeFluxes = fh;
    record->momentumFluxes = {fx, fy};
    // A cell dry at the step's start takes no source in it: none of its last wet step stays.
    record->bedSource = record->frictionSource = record->wallFrictionSource = record->internalFrictionSource = {};
  }
  const double inverseArea = values.inverseAreaOf(c);
  const double factor = dt * inverseArea;
  // With dt = 0.5 s, an area of 10 m2 and a net inflow of 2 m3/s the factor is 0.05 and the depth
  // rises by 0.1 m.
  s.h_ = start.hOld_ + factor * fh;
  if (!std::isfinite(s.h_)) failNotFinite(c, s.h_);
  const bool hasExternalSource = (flags & CellValues::hasExternalSources) != 0;
  // A shallow cell with an external source goes on, because the source may still wet it; the depth
  // is tested again after the source is added.
  if (s.h_ <= hMin_ && !hasExternalSource) return stop(s, values, c);
  double hu = start.hOld_ * start.uOld_ + factor * fx;
  double hv = start.hOld_ * start.vOld_ + factor * fy;
  std::array<double, 4> volumes{};
  double wettedArea = 0.0;  // of the water volume, computed wherever the partial wetting reads it
  // Bed and friction follow the state at the start, so a cell that is only wetted in this step
  // takes neither of them yet.
  if (start.hOld_ > hMin_) {
    double x = 0.0, y = 0.0;
    wettedArea = computeWaterVolume(c, volumes);
    Bed::computeForce(grid_->getElement(c), grid_->getCellCorners(c)[3] == nullptr, volumes, values.waterVolume[c],
                      inverseArea, values.bedSlopeX[c], values.bedSlopeY[c], gravity, x, y);
    hu -= dt * x;
    hv -= dt * y;
    if (record != nullptr) record->bedSource = {x, y};
    double k = 0.0, bedOnly = 0.0;
    frictionOf(c).computeCoefficient(grid_->getElement(c), start, values.frictionCoefficient[c], record != nullptr, k,
                                     bedOnly);
    // Friction is taken implicitly: the discharge is divided by 1 + dt k, so for k of zero or more
    // it can shrink but not reverse, however large dt is. A discharge of 2 with dt = 0.5 and k = 2
    // becomes 1.
    const double divisor = dt * k + 1.0;
    KORV_ASSERT(divisor != 0.0, "KORVplane/hydraulics/KPEuler", "");
    hu /= divisor;
    hv /= divisor;
    if (record != nullptr) {
      KORV_ASSERT(std::fabs(k) >= std::fabs(bedOnly), "KORVplane/hydraulics/KPEuler", "fabs(valueX) >= fabs(valueY)");
      // Uses the discharge after the division, so that dt times both recorded parts is just what
      // friction removed: 0.5 * 2 * 1 = 1 in a case where 2 became 1.
      record->frictionSource = Korvella::Vector2(hu, hv) * bedOnly;
      record->wallFrictionSource = Korvella::Vector2(hu, hv) * (k - bedOnly);
    }
    if (turbulence_) {
      const Korvella::Vector2 source = computeInternalFriction(c, dt, record);
      hu += dt * source.x;
      hv += dt * source.y;
    }
  } else if (hasExternalSource || partialWetting_) {
    // The water volume of the step's start, which the bed source gives a wet cell: a cell dry at
    // the start would else read the volume of the last step in which it was wet.
    wettedArea = computeWaterVolume(c, volumes);
  }
  if (!std::isfinite(hu) || !std::isfinite(hv)) failInfinite(c, s.h_, hu, hv, fh, fx, fy);
  if (hasExternalSource) {
    // Changes the depth while hu and hv stay, so added water slows the cell down.
    addExternalSources(c, dt, again);
    if (s.h_ <= hMin_) return stop(s, values, c);
  }
  const bool fullyWet = grid_->allCornersWet(c, values.centreElevation[c] + s.h_);
  values.fullyWet[c] = fullyWet ? 1 : 0;
  double divisor = s.h_;
  if (partialWetting_ && !fullyWet) {
    // Mean depth over the wetted part: 1 m3 on 4 m2 gives 0.25 m. If the cell's own depth is 0.1
    // m, the discharge is divided by 0.25, which avoids a far too high velocity at a wetting
    // front. Zero volume on zero area is not a number and falls back to the cell's depth.
    const double held = values.waterVolume[c] / wettedArea;
    divisor = std::max(s.h_, std::isnan(held) ? s.h_ : held);
  }
  double u = hu / divisor;
  double v = hv / divisor;
  if (!std::isfinite(u) || !std::isfinite(v)) failInfinite(c, s.h_, u, v, fh, fx, fy);
  // sqrt rounds correctly and keeps the order, so a square of at most speedLimit^2 (exact) has a
  // root of at most speedLimit: the root only where the limit may act.
  const double squaredSpeed = u * u + v * v;
  if (squaredSpeed > speedLimit * speedLimit) {
    const double speed = std::sqrt(squaredSpeed);
    if (speed > speedLimit) {
      reportSpeedLimit(c, speed);
      // One factor for both components keeps the direction: (240, 320) has speed 400 and becomes
      // (120, 160).
      u *= speedLimit / speed;
      v *= speedLimit / speed;
    }
  }
  // Sets tiny remainders to exactly zero, for each component by itself.
  s.u_ = std::fabs(u) < 1e-10 ? 0.0 : u;
  s.v_ = std::fabs(v) < 1e-10 ? 0.0 : v;
}

// Fills each cell below zero with water from the neighbours it flowed into, in proportion to those
// flows, and corrects the edge fluxes to match. It runs serially because a repair changes depths
// and fluxes that the repair of a later cell reads.
void Euler::correctNegativeDepths(double dt) {
  for (std::size_t c = 0; c < grid_->getNumElements(); ++c) {
    Element& sink = grid_->getElement(c);
    const double h = sink.consVar_.h_;
    if (!(h < 0.0 || std::isnan(h))) continue;
    // Negative, in m3: an area of 20 m2 at a depth of -0.01 m lacks 0.2 m3.
    const double deficit = sink.getArea() * h;
    {
      std::ostringstream text;
      text << "**********\nelement #" << sink.getExternIdx() << " with negativ water depth h=" << h
           << "we need to collect " << std::fabs(deficit) << "[m3] from the neighbours!";
      inform(text.str());
    }
    inform("looking for neighbouring elements that (1) took water out of our sink and (2) have some water left to "
           "fill our sink ...");
    std::vector<Payer> payers;
    for (std::size_t k = 0; k < sink.getNumEdges(); ++k) {
      Edge& edge = sink.getEdge(k);
      FluxValues* flux = &edge.getFluxValues();
      const bool sinkIsLeft = edge.leftCell() == &sink;
      Element* other = sinkIsLeft ? edge.rightCell() : edge.leftCell();
      const double rate = sinkIsLeft ? flux->fluxH_ : -flux->fluxH_;
      // Skips the outer boundary, which has no cell to pay, and edges that brought water in or
      // carried none.
      if (other == nullptr || !(rate > 0.0)) continue;
      const double volume = other->getArea() * other->consVar_.h_;
      if (!(volume > 0.0)) continue;
      payers.push_back({rate, flux, other, volume, sinkIsLeft});
      std::ostringstream text;
      text << "\tfound element: #" << other->getExternIdx() << ", dH=" << rate << "[m3/s], v=" << volume << "[m3]";
      inform(text.str());
    }
    inform("ok, let's do the collection:");
    double taken = 0.0;
    double total = 0.0;
    std::size_t able = 0;
    // Shares the open volume by outflow rate; a neighbour that cannot pay its share is emptied and
    // removed, and the rest share again until their number stays the same. To collect 3 m3 at
    // rates 1 and 2 with 0.5 and 10 m3 held, the shares are 1 and 2; the first gives its 0.5 and
    // leaves, and the second then faces 2.5, which it can pay.
    for (;;) {
      total = 0.0;
      for (const Payer& payer : payers) total += payer.rate;
      double pass = 0.0;
      std::size_t ablePass = 0;
      for (auto it = payers.begin(); it != payers.end();) {
        const double share = it->rate / total * std::fabs(taken + deficit);
        if (it->volume > share) {
          ++ablePass;
          ++it;
          continue;
        }
        it->cell->consVar_.h_ = 0.0;
        it->cell->setFullyWet(false);
        reduceOutflow(*it, it->volume, dt);
        pass += it->volume;
        std::ostringstream text;
        text << "\tfrom element #" << it->cell->getExternIdx() << " we needed " << share << "[m3], but only "
             << it->volume << "[m3] was available...remaining volume to fill the sink: "
             << std::fabs(deficit + taken + pass);
        inform(text.str());
        it = payers.erase(it);
      }
      // Added only after the pass, so that all neighbours in it are measured against the same open
      // volume.
      taken += pass;
      if (ablePass == able) break;
      able = ablePass;
    }
    double collected = taken;
    for (Payer& payer : payers) {
      // The last pass removed nobody who is still listed, so total fits these neighbours and their
      // parts add up to the open volume. Each part is below the volume held, so their depths stay
      // above zero.
      const double part = payer.rate / total * std::fabs(taken + deficit);
      ConsVar& state = payer.cell->consVar_;
      state.h_ -= part / payer.cell->getArea();
      payer.cell->setFullyWet(state.h_ > hMin_ &&
                              payer.cell->allNodesWet(payer.cell->getCenter().z + state.h_, 0.0));
      reduceOutflow(payer, part, dt);
      collected += part;
      std::ostringstream text;
      text << "\tfrom element #" << payer.cell->getExternIdx() << " we take back " << part
           << "[m3]...remaining volume to fill the sink: " << std::fabs(deficit + collected);
      inform(text.str());
    }
    const double remaining = deficit + collected;
    {
      std::ostringstream text;
      text << "\tremaining volume to fill the sink: " << std::fabs(remaining);
      inform(text.str());
    }
    // Raising the cell to zero below creates the water nobody could pay. With 0.2 m3 lacking and
    // 0.15 collected, 0.05 is added to the step's sum, which updateElements resets at its start.
    if (remaining < 0.0) waterMadeByRepair_ -= remaining;
    const double ratio = remaining / std::fabs(deficit);
    // Measured relative to the deficit, so that rounding alone is not reported as lost mass.
    if (ratio < -1e-15) {
      std::ostringstream text;
      text << "Mass conservation is not guaranteed! Negative water depth in element #" << sink.getExternIdx()
           << " (slope = " << std::hypot(sink.getBedSlopeX(), sink.getBedSlopeY()) << ")."
           << "\n\tmissing volume to compensate the overdraft:   " << std::fabs(remaining);
      Korvella::getMessageReporter().report(2, text.str());
    }
    KORV_ASSERT(!(ratio > 1e-15), "KORVplane/hydraulics/KPEuler", "Something went wrong with correcting the fluxes due to negativ depths ...\ntoo "
                                    "much water was collected in element #" +
                                        std::to_string(sink.getExternIdx()) + ": surplus of " +
                                        std::to_string(remaining) + "[m3]");
    // The collected volume has filled the deficit, so the cell ends exactly empty.
    sink.consVar_.h_ = 0.0;
    sink.setFullyWet(false);
  }
}

}  // namespace KorvPlane
