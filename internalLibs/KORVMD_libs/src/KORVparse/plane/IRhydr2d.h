// IRhydr2d: the HYDRAULICS block of a KORVPLANE_2D region (mandatory, single, no tags): the
// hydraulics of one plane. It keeps typed links to its sub-blocks, which the 2D sub-domain
// follows: param_ptr (PARAMETER), friction_ptr (FRICTION), ic_ptr (INITIAL), src_ptr (SOURCE,
// null without one), turbulence_ptr (TURBULENCE_MODEL, null without one), and in file order
// bndr_ptrV (BOUNDARY) and innerbndr_ptrV (INNER_BOUNDARY). Its validation checks the boundaries as
// a set (no two on one string), and it finds boundaries, inner boundaries and external sources by
// name for the controllers.
#pragma once

#include "KORVparse/plane/IRbndr2d.h"
#include "KORVparse/plane/IRfriction2d.h"
#include "KORVparse/plane/IRic2d.h"
#include "KORVparse/plane/IRinnerboundary2d.h"
#include "KORVparse/plane/IRparam2d.h"
#include "KORVparse/plane/IRsrc2d.h"
#include "KORVparse/plane/IRturbulence2d.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <vector>

namespace KORVparse {

class IRkorvplane;

class IRhydr2d : public LinkedBlock {
public:
  explicit IRhydr2d(InputBlock* logicalParent);
  // The actual block; its parent must be an IRkorvplane.
  IRhydr2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getExample() const override;
  // The inherited checks; on a subtree without errors, then a warning without boundaries and
  // an error for every pair of boundaries, and of inner boundaries, that share a string, and a
  // warning when the PARAMETER's minimum_water_depth lies above every depth the initial state
  // and the boundaries give (IRhydr2dChecks.cpp).
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  // Look-ups by name (exact comparison). A name that finds nothing, or two external sources,
  // throws KorvException, whose report the controller checks take as their error.
  // The first BOUNDARY of that string_name: "boundary <name> does not exist.".
  IRbndr2d* getBoundary(const std::string& name) const;
  // The first INNER_BOUNDARY of that string_name1: "inner boundary <name> does not exist.".
  IRinnerboundary2d* getInnerBoundary(const std::string& name) const;
  // The EXTERNAL_SOURCE of that name; null without a match or without a SOURCE block. Two
  // matches: "The source named <name> is not unique!".
  IRextsrc2d* getExternalSource(const std::string& name) const;

  // Whether a "hydrograph" BOUNDARY with a dynamic slope exists, which a dynamic-slope h-Q
  // boundary needs.
  bool hasDynamicHydrograph() const;

  std::vector<IRbndr2d*> bndr_ptrV;                // not owned, in file order
  std::vector<IRinnerboundary2d*> innerbndr_ptrV;  // not owned, in file order
  IRic2d* ic_ptr = nullptr;
  IRsrc2d* src_ptr = nullptr;
  IRfriction2d* friction_ptr = nullptr;
  IRparam2d* param_ptr = nullptr;
  IRturbulence2d* turbulence_ptr = nullptr;
  IRkorvplane* parent_ = nullptr;  // the actual KORVPLANE_2D block; null in the definition

private:
  void linkSubBlocks();
  void warnOfAMinimumDepthAboveEveryDepth();
  // Refuses an open BOUNDARY on a string of an INNER_BOUNDARY, whose structure takes the sides of
  // the string each step, naming the rim strings left as walls (IRhydr2dChecks.cpp). The number
  // of errors.
  int refuseABoundaryOnAStructure();
};

}  // namespace KORVparse
