// IRhydr1d: the HYDRAULICS block of a KORVCHAIN_1D region (mandatory, single, no tags): the
// flow computation of one river chain. It keeps typed links to its sub-blocks, which the
// river-chain model follows: param_ptr (PARAMETER), friction_ptr (FRICTION), ic_ptr (INITIAL),
// src_ptr (SOURCE, null without one), and in file order bndr_ptrV (BOUNDARY) and
// innerbndr_ptrV (INNER_BOUNDARY). It checks that the chain has an upstream and a downstream
// boundary, and finds boundaries, sources and inner boundaries by name for the controllers.
#pragma once

#include "KORVparse/chain/IRbndr1d.h"
#include "KORVparse/chain/IRfriction1d.h"
#include "KORVparse/chain/IRic1d.h"
#include "KORVparse/chain/IRinnerbndr1d.h"
#include "KORVparse/chain/IRparam1d.h"
#include "KORVparse/chain/IRsrc1d.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <vector>

namespace KORVparse {

class IRcalc1d;

class IRhydr1d : public LinkedBlock {
public:
  explicit IRhydr1d(InputBlock* logicalParent);
  IRhydr1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getExample() const override;
  // The inherited checks; on a subtree without errors, then: an upstream and a downstream
  // boundary.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  // The only block of that name (exact); null when there is none. A name that two blocks carry
  // fails with the KorvException "The boundary named <name> is not unique!" (resp. "inner
  // boundary", "source"), which the controller checks catch and report. Inner boundaries are named
  // by their cross_section_name_1.
  IRbndr1d* getBoundaryByName(const std::string& name) const;
  IRextsrc1d* getSourceByName(const std::string& name) const;
  IRinnerboundary1d* getInnerBoundaryByName(const std::string& name) const;

  IRcalc1d* parent_ = nullptr;  // the actual KORVCHAIN_1D block; null in the definition
  IRic1d* ic_ptr = nullptr;     // the links do not own
  IRsrc1d* src_ptr = nullptr;
  IRfriction1d* friction_ptr = nullptr;
  IRparam1d* param_ptr = nullptr;
  std::vector<IRbndr1d*> bndr_ptrV;
  std::vector<IRinnerboundary1d*> innerbndr_ptrV;

private:
  void linkSubBlocks();
  // A minimum_water_depth above every depth the initial state and the boundaries give
  // (IRhydr1dChecks.cpp).
  void warnOfAMinimumDepthAboveEveryDepth();
  // Warns of a backwater curve whose start level WSE_out lies below the bed of the last cross
  // section of the order (a depth, or a level of another datum).
  void warnOfABackwaterStartBelowTheBed();
  // Warns of a backwater curve whose discharge q_out lies more than backwaterInflowRatio times
  // above or below what the upstream hydrographs bring at the region's start (a chain without
  // sources or coupled ends).
  void warnOfABackwaterDischargeOffTheInflow();
  // Refuses a weir, gate or zero gradient at the upstream end, which the run cannot compute there
  // (naming the swap with a hydrograph downstream), and a weir on a chain of one cross section.
  // Warns of an h-Q relation upstream, and of a hydrograph downstream (a prescribed outflow, a
  // withdrawal) where nothing brings water in upstream. A level upstream (a reservoir) with a
  // withdrawal downstream is sound. The number of errors.
  int checkTheEndsOfTheBoundaries();
};

// A backwater discharge this many times above or below the inflow at the start is warned about.
inline constexpr double backwaterInflowRatio = 5.0;

}  // namespace KORVparse
