// CouplingLateral (a COUPLING_LATERAL block): a river chain (korvchain) whose water overtops
// its dykes into a 2D plane beside it (korvplane) and flows back where the plane stands higher.
//
// The set-up finds the two regions (names compared without regard to case), takes the
// connections from the block's connection file or searches them (LateralSearch.h), prepares
// them (LateralConnections.h) and writes the reports (LateralReports.h). A search writes the
// connections found and then stops the run, so that the user checks them and starts again with
// the file; so does an empty connection file, and any fault of the set-up when the settings let
// the run go on (hasFailedSetUp). Otherwise the hydraulic entity (CouplingLateralHydr) moves
// the water over the weirs.
//
// With several lateral couplings in a run, the created file and the reports carry the chain's
// and the plane's names ("lateral_connections_stats_<chain>_<plane>.txt"), so that none
// replaces another's. The river and the plane wait for each other as the regions of a Riemann
// joint do: each advances only when the other may, so they run in the same pass of the Domain's
// loop and both apply every exchanged discharge over the same time. Faults are errors
// (level 1) that begin with "COUPLING_LATERAL block nr. <n>".
#pragma once

#include "KORVcoupling/CoupledChain.h"
#include "KORVcoupling/CoupledPlane.h"
#include "KORVcoupling/Coupling.h"
#include "KORVcoupling/LateralConnections.h"

#include <string>
#include <vector>

namespace KORVparse {
class IRcouplingLateral;
}

namespace Korvella {

class CouplingLateral : public Coupling {
public:
  CouplingLateral(const KORVparse::IRcouplingLateral& block, const SubDomainList& subDomains);

  // The larger level of the river and the plane.
  void updateTimeLevel() override;
  // The river may advance when the plane may, and the other way round.
  bool canAdvance(SubDomain* asking, double time, double dt, AskedSubDomains& asked) override;
  bool hasFailedSetUp() const override { return stopped_; }
  std::string getCreatedConnectionsFile() const override { return createdFile_; }

  const std::string& getBlockName() const { return blockName_; }
  const std::vector<LateralConnection>& getConnections() const { return connections_; }
  SubDomain& getRiverRegion() const { return *riverRegion_; }
  SubDomain& getPlaneRegion() const { return *planeRegion_; }
  CoupledChain& getRiver() const { return *river_; }
  CoupledPlane& getPlane() const { return *plane_; }

private:
  // False, after the error, when a region is missing or of another kind.
  bool findRegions(const KORVparse::IRcouplingLateral& block, const SubDomainList& subDomains);
  std::vector<LateralRecord> searchConnections(const KORVparse::IRcouplingLateral& block);
  std::vector<LateralRecord> readConnections(const KORVparse::IRcouplingLateral& block);
  // The name of a file the coupling writes, with the regions' names when it is not the only
  // lateral coupling of the run.
  std::string ownFileName(const std::string& stem, const std::string& extension) const;
  void error(const std::string& text) const;

  std::string blockName_;
  bool onlyLateralCoupling_;
  SubDomain* riverRegion_ = nullptr;
  SubDomain* planeRegion_ = nullptr;
  CoupledChain* river_ = nullptr;
  CoupledPlane* plane_ = nullptr;
  std::vector<LateralConnection> connections_;
  std::string createdFile_;
  bool stopped_ = false;
};

}  // namespace Korvella
