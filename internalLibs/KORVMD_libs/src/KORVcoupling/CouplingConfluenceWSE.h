// CouplingConfluenceWSE (COUPLING type "confluence_wse"; its messages call it junction_wse):
// three river chains meeting at one point. The water surface at the confluence is taken as the
// mean of the three end elements' levels; each chain exchanges the discharge that would bring
// its end element to that level within the relaxation time "tau" (an outflow never more than
// the element holds), and the inflows and outflows are balanced to sum to zero. Flow may go any
// way, so it serves as a junction or a bifurcation. The connection boundaries at the three ends
// (coupling_connection) take the discharge as value 1 and the momentum flux Q^2/A at the common
// level as value 2 (none for a nearly dry end, nor for one that is dry at the common level).
#pragma once

#include "KORVcoupling/ChainJointCoupling.h"
#include "KORVcoupling/InterfaceEntity.h"

#include <array>

namespace Korvella {

class CouplingConfluenceWSE : public ChainJointCoupling {
public:
  CouplingConfluenceWSE(const KORVparse::IRcoupling& block, const SubDomainList& subDomains);
};

class CouplingConfluenceWSEHydr : public HydraulicEntity {
public:
  // The discharges and momentum fluxes of three end elements, positive into a chain's end
  // element at its upstream end and out of it at its downstream end, as the connection
  // boundaries take them.
  struct Exchange {
    std::array<double, 3> discharge;
    std::array<double, 3> momentum;
  };
  // What the three ends (downstream: whether the end is the chain's last element) exchange
  // within tau.
  static Exchange balance(const std::array<const ChainEnd*, 3>& ends,
                          const std::array<bool, 3>& downstream, double tau);

  CouplingConfluenceWSEHydr(const CouplingConfluenceWSE& coupling,
                            const KORVparse::IRcouplingsub& block);
  // Gated; the first two chains must be at the same time (a defect otherwise).
  void exchange(int level) override;

private:
  std::array<const ChainEnd*, 3> ends_{};
  double tau_;
};

}  // namespace Korvella
