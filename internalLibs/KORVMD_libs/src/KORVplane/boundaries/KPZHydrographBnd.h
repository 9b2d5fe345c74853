// ZHydrographBnd ("zhydrograph"): a prescribed water level across one string, held in a ghost
// cell beyond each edge and solved with the sub-domain's Riemann solver (ZHydrographFlux). Its
// series is the target level over time, given by the set-up. inflow_possible lets a target
// above the cell drive inflow; zero_velocity gives the ghost no velocity.
//
// ZHydrographBndCoupling ("coupling_zhydrograph") takes the target level (value 1) and the
// ghost's velocities (values 2 and 3) from a partner in a two-way coupling, or the level from
// the block's file in a one-way coupling, never admits inflow, and offers its outflow
// discharge, averaged over the coupling's average_steps. Before the partner's first values the
// level lies far below any bed and the velocities are 0.
#pragma once

#include "KORVcoupling/CouplingInterface.h"
#include "KORVcoupling/CouplingSeries.h"
#include "KORVplane/boundaries/KPBoundary.h"
#include "KORVcore/BoundarySerie.h"
#include "KORVplane/boundaries/KPGhostStateFluxes.h"

#include <memory>
#include <vector>

namespace KORVparse {
class IRbndr2d;
}

namespace KorvPlane {

class Grid;

class ZHydrographBnd : public Boundary {
public:
  ZHydrographBnd(double hMin, RiemSolver* riemannSolver, const Grid& grid, const KORVparse::IRbndr2d& block);
  void prepareStep() override;

  bool isCoupled() const { return coupled_; }
  // The ghost's velocities a partner sent (0 before its first values).
  double receivedVelocityX() const { return velocityOf(velocityX_); }
  double receivedVelocityY() const { return velocityOf(velocityY_); }

protected:
  static double velocityOf(const Korvella::BoundarySerie* serie);
  void forbidInflow();

  bool coupled_ = false;
  Korvella::BoundarySerie* velocityX_ = nullptr;  // coupled only; on the sub-domain's list
  Korvella::BoundarySerie* velocityY_ = nullptr;

private:
  std::vector<std::unique_ptr<ZHydrographFlux>> fluxes_;  // per edge of the string
};

class ZHydrographBndCoupling : public ZHydrographBnd, public Korvella::CouplingInterfaceHydr {
public:
  // The block's file rows, if any, become the target series (checked up to endTime).
  ZHydrographBndCoupling(double hMin, RiemSolver* riemannSolver, const Grid& grid, const KORVparse::IRbndr2d& block,
                         double endTime, Korvella::SeriesList& series);

  void updateInterface(Korvella::SubDomain* own) override { offered_.record(*own, discharge_); }
  int getNumSerieValues() const override { return offered_.size(); }
  void printCouplingSerie(const std::string&) override { offered_.print(getInterfaceName()); }
  // Two-way: the target must have no rows of its own (an error), it comes from the partner;
  // one-way: it must have the file's rows (an error without).
  void configureCoupling(bool twoWay, bool printSeries, int averageSteps, Korvella::SubDomain* own) override;
  double getCouplingValue1(double time) override { return offered_.valueAt(time); }
  void setCouplingValue1(double time, double level) override;
  void setCouplingValue2(double time, double u) override;
  void setCouplingValue3(double time, double v) override;
  // For a continued run: the offered discharges, the target levels and the two velocities.
  Korvella::KeptSeries keptSeries(Korvella::SubDomain* own) override;
  void takeUpSeries(const Korvella::KeptSeries& series) override;

private:
  Korvella::SeriesList& series_;  // the sub-domain's
  Korvella::OfferedDischarge offered_{"ZHydrographBndCoupling", false, true};
};

}  // namespace KorvPlane
