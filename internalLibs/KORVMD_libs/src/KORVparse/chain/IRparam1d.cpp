/*
 * Holds the numerical settings of a river chain's hydraulics and checks that they suit the
 * geometry format of the same region. The constructors define the tags and link the single
 * SECTION_COMPUTATION block to sect_comp_ptr. Most of the logic is in validate, which leaves this
 * block to read the region's GEOMETRY block, so the surrounding input tree must already be built
 * when it runs.
 */
#include "KORVparse/chain/IRparam1d.h"

#include "KORVparse/chain/IRgeom1d.h"
#include "KORVparse/chain/IRhydr1d.h"
#include "KORVparse/tags/InputTagBoolean.h"
#include "KORVparse/tags/InputTagNumber.h"
#include "KORVparse/tags/InputTagString.h"

namespace KORVparse {

IRparam1d::IRparam1d(InputBlock* logicalParent)
    : LinkedBlock("PARAMETER", logicalParent, true, false) {
  defineTags();
  addLogicalBlock(std::make_unique<IRsect_comp1d>(this));
  linkSubBlocks();
}

IRparam1d::IRparam1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  // Set only for an actual block; the definition keeps the null from the class declaration.
  parent_ = actualParentAs<IRhydr1d>(*this);
  defineTags();
  linkSubBlocks();
}

void IRparam1d::linkSubBlocks() {
  links_.single("SECTION_COMPUTATION", sect_comp_ptr, "sect_comp_ptr");
}

std::string IRparam1d::getShortDescription() const {
  return "This block contains general numerical parameters for hydraulic simulations.";
}

std::string IRparam1d::getLongDescription() const {
  return "This block contains general numerical parameters for hydraulic simulations, such as "
         "the mininum water depth and the rieman solver. ";
}

std::string IRparam1d::getExample() const {
  return "HYDRAULICS\n"
         "{\n"
         "   [...]\n"
         "   PARAMETER\n"
         "   {\n"
         "      minimum_water_depth = 0.0001\n"
         "   }\n"
         "   [...]\n"
         "}\n"
         "\n"
         "\n"
         "\n"
         "HYDRAULICS\n"
         "{\n"
         "   [...]\n"
         "   PARAMETER\n"
         "   {\n"
         "      simulation_scheme = explicit\n"
         "      minimum_water_depth = 0.001\n"
         "      riemann_solver = roe\n"
         "   }\n"
         "}\n";
}

int IRparam1d::validate() {
  // The count is kept and not returned at once, so the user sees the geometry problems in the same
  // run; every return below includes it.
  const int errors = InputBlock::validate();
  // The path climbs from PARAMETER to HYDRAULICS and on to the region, then goes down to its
  // GEOMETRY block. It breaks if this block is moved to another level.
  InputBlock* geometry = getBlockByPath("../../GEOMETRY");
  if (geometry == nullptr) {
    addError("No GEOMETRY-Block was found. Please complete the input file.");
    return errors + 1;
  }
  // Reads the text as entered. The tag count is tested first because a GEOMETRY block without a
  // type can still reach this point; the empty text then matches neither 'hecras' nor 'korvella'.
  const std::string type = geometry->getNumTagsNamed("type") > 0
                               ? geometry->getTagNamed("type", 0)->getRawValue()
                               : std::string();
  const bool hasSectionComputation = getNumBlocksNamed("SECTION_COMPUTATION") > 0;
  // Both sources of section values are allowed together here, so this is a warning and the error
  // count is returned unchanged.
  if (type == IRgeom1d::retiredFormat && hasSectionComputation) {
    addWarning("The SECTION_COMPUTATION block is combined with the geometry format '" + type +
               "', which can define the same information in its own geometry file. "
               "Section-computation values defined there override those of the command file.");
    return errors;
  }
  // For these two formats the block is required, and its absence adds one error: with two
  // inherited errors the result is 3.
  if ((type == "hecras" || type == "korvella") && !hasSectionComputation) {
    addError(
        "SECTION_COMPUTATION block has not been defined. When using 'hecras' or 'korvelma' "
        "as geometry input type, the SECTION_COMPUTATION is mandatory");
    return errors + 1;
  }
  return errors;
}

std::unique_ptr<InputBlock> IRparam1d::createActual(InputBlock* actualParent) {
  return makeActual<IRparam1d>(actualParent);
}

void IRparam1d::defineTags() {
  // The lower limit 0 is excluded, so a depth of exactly 0 is refused although the member starts
  // at 0.0.
  addLogicalTag(std::make_unique<InputTagNumber<double>>(
      "minimum_water_depth",
      "Water depth below which the channel counts as dry: the flow is computed only where the "
      "depth exceeds it. A small value, which may be lowered as long as no numerical problems "
      "occur.",
      "", "", this, true, false, initRestrictedValues(false), &minimum_water_depth_,
      makeRealRange(true, false, 0.0, false, false, 0.0), "[m]", makeUnboundedRealRange()));
  // The default 'yes' agrees with the member's start value of true; change them together.
  addLogicalTag(std::make_unique<InputTagBoolean>(
      "stretch_boundary_elem",
      "'yes' doubles the length of the boundary elements in the time-step determination: they "
      "are only half as long in flow direction as inner elements and would otherwise dominate "
      "the time step. With a controller, a two-way coupling or a grid of only a few elements "
      "this may lead to stability issues.",
      "yes", "yes", this, false, false, &stretch_boundary_elem_));
  // The leading 3 is the number of words that follow it, so adding a solver means raising it as
  // well. The same holds for the 1 in the next tag.
  addLogicalTag(std::make_unique<InputTagString>(
      "riemann_solver",
      "Solver of the Riemann problem: the approximate solvers of Roe ('roe') or of Harten, Lax "
      "and van Leer ('hll'), or an upwind solver ('upwind').",
      "roe", "roe", this, false, false, makeRestrictedValues(3, "roe", "upwind", "hll"),
      &riemann_solver_, nullptr));
  addLogicalTag(std::make_unique<InputTagString>(
      "simulation_scheme",
      "Scheme of the time integration. Explicit time integration is the only available scheme; "
      "for implicit integration use an earlier version of the program.",
      "explicit", "explicit", this, false, false, makeRestrictedValues(1, "explicit"),
      &simulation_scheme_, nullptr));
}

}  // namespace KORVparse
