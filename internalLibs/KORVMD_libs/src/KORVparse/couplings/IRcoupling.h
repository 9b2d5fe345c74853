// IRcoupling: a COUPLING block inside COUPLINGS (optional, repeatable): one coupling between
// regions, its kind (`type`), the coupled regions, the exchange options and the quantity
// blocks HYDRAULICS, BEDLOAD, SUSPENSION and SUBSURFACE (IRcouplingsub), at least one of them.
// The Domain creates the coupling kind from type; the coupling reads the region names of its
// kind, the options and the quantity blocks through the four links.
#pragma once

#include "KORVparse/couplings/IRcouplingsub.h"
#include "KORVparse/tree/LinkedBlock.h"

namespace KORVparse {

struct CouplingInterface;
struct NamedRegion;

class IRcoupling : public LinkedBlock {
public:
  explicit IRcoupling(InputBlock* logicalParent);
  IRcoupling(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks, then: at least one quantity block, every region the kind reads named
  // in the DOMAIN, every interface named in its region and coupled by no earlier COUPLING.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRcouplingsub* couplinghyd_ptr = nullptr;          // not owned
  IRcouplingsub* couplingbed_ptr = nullptr;          // not owned
  IRcouplingsub* couplingsusp_ptr = nullptr;         // not owned
  IRcouplingsub* coupling_subsurface_ptr = nullptr;  // not owned
  std::string type;
  bool twoWayCoupling = false;
  bool printSeries = false;
  double espilon = 1e-6;  // the sequential coupling's time tolerance
  std::string upstreamSubdomain;
  std::string upstreamSubdomain1;
  std::string upstreamSubdomain2;
  std::string downstreamSubdomain;
  std::string downstreamSubdomain1;
  std::string downstreamSubdomain2;
  std::string externalSubdomain;
  std::string korvellaSubdomain;
  std::string check;  // exactly "no" switches the sequential coupling's advance check off
  int iterExchange = 1;
  double factorBifurcation = 0.5;
  double momentumFactorUp = 1.0;
  double momentumFactorDown = 1.0;
  int averageSteps = 1;
  double tau = 10.0;

private:
  // An interface that a quantity block names for a region of the kind.
  struct CoupledInterface {
    std::string region;    // as the region tag gives it
    std::string quantity;  // "HYDRAULICS", "BEDLOAD", ...
    std::string tag;       // "upstream_interface", ...
    std::string name;
  };
  std::vector<CoupledInterface> coupledInterfaces() const;

  void linkSubBlocks();
  void reset();
  int checkRegionsAndInterfaces();
  // An error for each interface that an earlier COUPLING of the COUPLINGS block couples for the
  // same region and quantity already; the number of errors.
  int refuseAnInterfaceCoupledTwice();
  // The interface the tag names, a block of the region: an error unless its type is a coupled
  // one (KORV_EXTERN regions excepted); the number of errors.
  int checkCoupledType(const NamedRegion& region, const std::string& quantity, const std::string& tag,
                       const CouplingInterface& named, bool sediment);
};

}  // namespace KORVparse
