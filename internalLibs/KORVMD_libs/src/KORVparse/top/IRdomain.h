// IRdomain: the DOMAIN block, second top-level block of a KRC command file (mandatory,
// single): the whole computation area with its regions (KORVCHAIN_1D, KORVPLANE_2D, KORVSUB,
// KORV_EXTERN), couplings, controllers, physical properties and parallel settings.
//
// It keeps a typed link or list per sub-block keyword, which the engine reads, adds a
// PHYSICAL_PROPERTIES block with its defaults when the input has none, and checks what spans
// the regions: region names unique across all kinds, at least one computing region, restart
// intervals with a common time within the run (a warning, OutputIntervals.h).
#pragma once

#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/couplings/IRcouplings.h"
#include "KORVparse/couplings/IRkorvextern.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/subsurface/IRkorvSub.h"
#include "KORVparse/top/IRcontroller.h"
#include "KORVparse/top/IRparallel.h"
#include "KORVparse/top/IRphysprop.h"
#include "KORVparse/top/OutputIntervals.h"
#include "KORVparse/tree/LinkedBlock.h"

namespace KORVparse {

class IRdomain : public LinkedBlock {
public:
  explicit IRdomain(InputBlock* logicalParent);
  IRdomain(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The generic validation; when that finds no error, the region checks and the banner of a
  // reserved area name (DomainBanner.h).
  int validate() override;
  // Adds PHYSICAL_PROPERTIES when absent, then fills the defaults of the whole subtree.
  void addDefaultTags() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  // The first region block of that kind whose region name equals the name exactly; none when
  // there is none.
  IRcalc1d* findChainBlock(const std::string& regionName) const;
  IRkorvplane* findPlaneBlock(const std::string& regionName) const;
  // True when a MANIPULATED_VARIABLE of a CONTROLLER block names exactly that region and that
  // object (a 1D boundary or source name, an inner boundary's first cross section).
  bool isControlledObject(const std::string& regionName, const std::string& objectName) const;

  std::string areaName;  // multiregion
  IRphysprop* pp_ptr = nullptr;
  std::vector<IRcalc1d*> cr1d_ptrV;
  std::vector<IRkorvplane*> cr2d_ptrV;
  std::vector<IRkorvSub*> sub_ptrV;
  std::vector<IRkorvextern*> extern_ptrV;
  IRparallel* parallel_ptr = nullptr;
  IRcouplings* couplings_ptr = nullptr;
  std::vector<IRcontroller*> ctrl_ptrV;

private:
  void linkSubBlocks();
  // Adds an error for every region name used before, across all region kinds.
  void checkRegionNames();
  // The restart interval and end of every region that writes restarts during its run.
  std::vector<RegionRestarts> regionRestarts() const;

  // The summary validates a block more than once; the banner shows at the first time only.
  bool bannerShown_ = false;
};

}  // namespace KORVparse
