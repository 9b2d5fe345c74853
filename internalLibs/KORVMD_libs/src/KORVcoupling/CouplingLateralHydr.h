// CouplingLateralHydr: the water a lateral coupling moves over the weirs of its connections.
//
// Each connection has a lateral inflow in the river's element and a source in the plane's cell
// behind the mesh side. At every exchange the river's level at the side (interpolated between
// the connection's cross section and its neighbour) meets the cell's level (none while the cell
// is not fully wet, lies below the side's mean bed or is shallower than the plane's minimum
// depth); both are damped with the levels of the last exchange (a plane level only downward).
// Water flows from the higher level over the weir of the side: KORVroot's WeirCalc with its
// crest at the mean of the lowest crest and the highest one reached, over the part of the side
// whose crest lies below the water, free or (suppressed_overfall) reduced by the lower level,
// times factor_adjust. The two sources get the discharge with opposite signs, stamped with the
// river's time; they apply it from then on over the same steps (CouplingLateral.h).
//
// What a cell gives to the river is capped at half the water it holds over the time to the next
// exchange (bounded by the longer step of the two regions), so its depth stays positive and the
// plane takes out what the river gets.
//
// With print_series, the discharges into the river and (negative) into the plane, summed over
// the connections, are printed as they come into "lateral_exchange_in_1D_<n>.txt" and
// "lateral_exchange_out_1D_<n>.txt" in the working folder, one row per exchange. At the end the
// entity also says how many of its connections carried water at some exchange (a warning when
// none did).
//
// The damped levels of the last exchange, which connections carried water and the latest rows
// of the two printed series are kept in the river's restarts (KeptSeries.h, under "coupling:"
// and the block's name), so that a continued run damps its first exchange as the uninterrupted
// one did and goes on with the series files (BoundarySerie::printSerie).
#pragma once

#include "KORVcoupling/Coupling.h"
#include "KORVcoupling/CouplingLateral.h"

#include "KORVroot/WeirCalc.h"

#include <memory>
#include <string>
#include <vector>

namespace Korvella {

class BoundarySerie;
class CouplingInterfaceHydr;

class CouplingLateralHydr : public CouplingEntity, public KeptState {
public:
  // Makes and configures the sources of every connection.
  CouplingLateralHydr(const CouplingLateral& coupling, const KORVparse::IRcouplingLateral& block);
  ~CouplingLateralHydr() override;

  // With print_series, the files of the two series begin.
  void beginSeries() override { printSeries(); }
  // The count of connections that carried water, then the series files end (with
  // print_series); the kept state is released to the river (SubDomain::releaseKeptState).
  void writeSeries() override;
  // Gated (Coupling::opensAt).
  void exchange(int level) override;
  // Its sources are no named interfaces.
  bool usesInterface(const std::string&) const override { return false; }
  void checkInterfaces() override {}

  // Per connection (x: its index) the damped river level, the damped plane level and whether it
  // carried water (1 or 0), then with print_series the latest rows of the two series; a restart
  // of another count of connections is an error. A restart without the series' rows (printed in
  // neither run, or in one of them only) starts the series anew.
  KeptSeries keptSeries() const override;
  void takeUpSeries(const KeptSeries& series, const std::string& source) override;

private:
  // The two series' print: their files begin, or (called again) end.
  void printSeries();
  // The discharge over the weir of a connection between the higher and the lower level.
  double overflow(const LateralConnection& connection, double high, double low) const;

  const CouplingLateral& coupling_;
  std::string stateKey_;
  WeirCalc weir_;
  double factorAdjust_;
  double dampingFactor_;
  bool suppressedOverfall_;
  std::vector<CouplingInterfaceHydr*> riverSources_;  // the river's and the plane's, not owned
  std::vector<CouplingInterfaceHydr*> planeSources_;
  std::vector<double> previousRiverLevels_;
  std::vector<double> previousPlaneLevels_;
  std::vector<bool> exchanged_;  // per connection: water passed at some exchange
  std::unique_ptr<BoundarySerie> inflow_;  // with print_series only
  std::unique_ptr<BoundarySerie> outflow_;
};

}  // namespace Korvella
