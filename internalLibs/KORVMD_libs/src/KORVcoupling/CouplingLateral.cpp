/*
 * Sets up the exchange of water between a river chain and a plane beside it. The constructor finds
 * both regions, obtains connection records by search or from the block, prepares the connections
 * from them and writes the reports. Only if nothing has set stopped_ by then does it create the
 * hydraulic entity and attach itself to the regions. Both sources deliver the same kind of record,
 * so the preparation does not depend on where the records came from.
 */
#include "KORVcoupling/CouplingLateral.h"

#include "KORVcoupling/CouplingLateralHydr.h"
#include "KORVcoupling/LateralReports.h"
#include "KORVcoupling/LateralSearch.h"
#include "KORVcoupling/RegionCoupling.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVparse/couplings/IRcouplingLateral.h"
#include "KORVparse/couplings/IRcouplings.h"

#include <algorithm>

namespace Korvella {

namespace {

// The COUPLING_LATERAL blocks of the block's COUPLINGS block.
std::vector<KORVparse::IRcouplingLateral*> lateralBlocksBeside(
    const KORVparse::IRcouplingLateral& block) {
  // A parent of another type, or none, gives an empty list, which the callers accept.
  const auto* couplings = dynamic_cast<const KORVparse::IRcouplings*>(block.getActualParent());
  return couplings != nullptr ? couplings->couplingLateral_ptrV
                              : std::vector<KORVparse::IRcouplingLateral*>{};
}

// "COUPLING_LATERAL block nr. <n>", n counting those blocks of the COUPLINGS block from 1.
std::string lateralBlockName(const KORVparse::IRcouplingLateral& block) {
  const std::vector<KORVparse::IRcouplingLateral*> blocks = lateralBlocksBeside(block);
  // The block is found by its address, not its content, so two blocks with equal input still get
  // different numbers; one that is not in the list is called "nr. ?".
  const auto found = std::find(blocks.begin(), blocks.end(), &block);
  return "COUPLING_LATERAL block nr. " +
         (found != blocks.end() ? std::to_string(found - blocks.begin() + 1) : std::string("?"));
}

}  // namespace

CouplingLateral::CouplingLateral(const KORVparse::IRcouplingLateral& block,
                                 const SubDomainList& subDomains)
    : blockName_(lateralBlockName(block)),
      onlyLateralCoupling_(lateralBlocksBeside(block).size() < 2) {
  printSeries_ = block.printSeries;
  // Everything below dereferences river_ and plane_, so a failed search for the regions ends the
  // set-up here, before any file is written.
  if (!findRegions(block, subDomains)) {
    stopped_ = true;
    return;
  }
  LateralSetUp setUp{blockName_, block.connectionsFilename, block.weirFromDyke1D};
  const std::vector<LateralRecord> records =
      block.connectionsAutomatic ? searchConnections(block) : readConnections(block);
  // Must follow searchConnections, which sets createdFile_; the set-up then refers to the file
  // just written instead of the one named in the block.
  if (block.connectionsAutomatic) setUp.connectionFile = createdFile_;
  getMessageReporter().report(4, "Lateral coupling: the connections are prepared...");
  bool failed = false;
  connections_ = prepareConnections(records, *river_, *plane_, setUp, failed);
  // Keeps a stop already set by the search or by an empty connection list, even when the
  // preparation itself succeeds.
  stopped_ = stopped_ || failed;
  // Both reports are written before the stop is acted on, so they are also there after a search or
  // a failed preparation.
  writeConnectionTable(resolvePath(ownFileName("lateral_connections_stats", ".txt"), ""),
                       connections_, *river_);
  writeConnectionShapefile(resolvePath(ownFileName("lateral_connections_stats", ""), ""),
                           connections_, *river_);
  // A stopped coupling is never attached to the regions and has no entity, so it exchanges
  // nothing.
  if (stopped_) return;
  hydraulicEntity_ = std::make_unique<CouplingLateralHydr>(*this, block);
  riverRegion_->attachCoupling(this);
  planeRegion_->attachCoupling(this);
}

bool CouplingLateral::findRegions(const KORVparse::IRcouplingLateral& block,
                                  const SubDomainList& subDomains) {
  // The order of the names gives the order of the result: the river first, then the plane.
  const std::vector<SubDomain*> regions =
      findNamedSubDomains(subDomains, {block.korvchain, block.korvplane}, true);
  riverRegion_ = regions[0];
  planeRegion_ = regions[1];
  if (riverRegion_ == nullptr) {
    error("A lateral coupling has no KorvChain subdomain defined: 'korvchain = " +
          block.korvchain + "' names no region (the regions: " + regionNames(subDomains) +
          ").\nPlease check the definition of the coupling.\nProgram can not continue.");
    return false;
  }
  if (planeRegion_ == nullptr) {
    error("A lateral coupling has no KorvPlane subdomain defined: 'korvplane = " +
          block.korvplane + "' names no region (the regions: " + regionNames(subDomains) +
          ").\nPlease check the definition of the coupling.\nProgram can not continue.");
    return false;
  }
  // A region found by name may still be of another kind; the cast then gives null, and the error
  // below names the region at fault.
  river_ = dynamic_cast<CoupledChain*>(riverRegion_);
  plane_ = dynamic_cast<CoupledPlane*>(planeRegion_);
  if (river_ == nullptr)
    error("The region '" + riverRegion_->getSubDomainName() +
          "' of korvchain is no KORVCHAIN_1D region: a lateral coupling joins a river chain "
          "with a 2D plane.");
  else if (plane_ == nullptr)
    error("The region '" + planeRegion_->getSubDomainName() +
          "' of korvplane is no KORVPLANE_2D region: a lateral coupling joins a river chain "
          "with a 2D plane.");
  return river_ != nullptr && plane_ != nullptr;
}

std::vector<LateralRecord> CouplingLateral::searchConnections(
    const KORVparse::IRcouplingLateral& block) {
  getMessageReporter().report(
      3, "Couplings between 1D and 2D domain for lateral coupling are automatically created...");
  // The run never goes on: the user checks the file first.
  stopped_ = true;
  const std::vector<FoundConnection> found = findConnections(
      *river_, *plane_, block.connectionsDistance, block.connectionsIndex, blockName_);
  createdFile_ = ownFileName("lateral_connections_created", ".dat");
  writeFoundConnections(resolvePath(createdFile_, ""), found, *river_, *plane_);
  std::vector<LateralRecord> records;
  for (const FoundConnection& connection : found) {
    // The search yields side indices of the plane, while a record holds the numbers of the side's
    // two end nodes, as the connection file does.
    const PlaneSide side = plane_->getSide(connection.sideIndex);
    records.push_back({connection.section, connection.side, side.first->number,
                       side.second->number});
  }
  getMessageReporter().report(3, "Creation of lateral connections finished.");
  return records;
}

std::vector<LateralRecord> CouplingLateral::readConnections(
    const KORVparse::IRcouplingLateral& block) {
  std::vector<LateralRecord> records;
  for (const KORVparse::LateralConnection& connection : block.connections)
    records.push_back({static_cast<std::size_t>(connection.crossSectionIndex),
                       connection.dykeSide, connection.nodeId1, connection.nodeId2});
  // Reporting does not end the set-up: the constructor continues with no records and leaves once
  // the reports are written.
  if (records.empty()) {
    stopped_ = true;
    error("No connections are defined between the sub-domains: the connection file '" +
          block.connectionsFilename +
          "' holds none.\nLateral coupling is not possible, please correct the input.");
  }
  return records;
}

// A lone coupling writes "lateral_connections_stats.txt"; beside others, with regions R and P, it
// writes "lateral_connections_stats_R_P.txt". Both regions must have been found before this is
// called.
std::string CouplingLateral::ownFileName(const std::string& stem,
                                         const std::string& extension) const {
  if (onlyLateralCoupling_) return stem + extension;
  return stem + "_" + riverRegion_->getSubDomainName() + "_" + planeRegion_->getSubDomainName() +
         extension;
}

void CouplingLateral::updateTimeLevel() {
  // With the river at level 2 and the plane at level 5, the coupling takes level 5.
  timeLevel_ = std::max(riverRegion_->getTimeLevel(), planeRegion_->getTimeLevel());
}

bool CouplingLateral::canAdvance(SubDomain* asking, double time, double dt,
                                 AskedSubDomains& asked) {
  // Whichever region asks, the answer is that of its counterpart, and asked travels along since
  // that one may ask back.
  return mayAllAdvance({asking == riverRegion_ ? planeRegion_ : riverRegion_}, time, dt, asked);
}

// Only reports; callers set stopped_ or return false themselves to end the set-up.
void CouplingLateral::error(const std::string& text) const {
  getMessageReporter().report(1, blockName_ + ": " + text);
}

}  // namespace Korvella
