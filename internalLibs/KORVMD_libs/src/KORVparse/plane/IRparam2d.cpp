/*
 * Defines the numerical settings of the plane's hydraulics and turns them into members the solver
 * can read. The default texts serve twice: the reset converts them into the members, and the tag
 * definitions pass them on, so the two agree as long as both use the same constant. Most tags
 * write straight into their member while the block is read. The mode of the velocity update is the
 * exception: validate derives it from the tag's word, so it is final only after validate has run
 * without inherited errors.
 */
#include "KORVparse/plane/IRparam2d.h"

#include "KORVparse/tags/InputTagNumber.h"
#include "KORVparse/tags/InputTagString.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

namespace {

namespace defaults = Korvella::defaults::plane2d;

const std::string explicitScheme = "exp";
const std::string minimumWaterDepth = "0.05";
const std::string riemannTolerance = "1E-6";
const std::string maxAngleQuadrilateral = "45.0";
const std::string minAspectRatio = "0.06";
const std::string minAreaRatio = "0.05";
const std::string dynamicDepthOff = "off";
// Used both as the tag's documented default and as the word validate compares with, so the two
// cannot drift apart.
const std::string volumeOverArea = "volume_area";

}  // namespace

IRparam2d::IRparam2d(InputBlock* logicalParent)
    : InputBlock("PARAMETER", logicalParent, true, false) {
  // The members need their defaults before the tags are bound to their addresses. A tag that is
  // not given then leaves a usable value behind.
  resetMembers();
  defineTags();
}

IRparam2d::IRparam2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  defineTags();
}

void IRparam2d::resetMembers() {
  using KORVtools::toDouble;
  simulation_scheme_ = explicitScheme;
  riemann_solver_ = defaults::riemannSolver;
  minimum_water_depth_ = toDouble(minimumWaterDepth);
  riemann_tolerance_ = toDouble(riemannTolerance);
  // Mode 0 is the meaning of 'volume_area', the documented default of velocity_update_partial.
  velocity_update_mode_ = 0;
  geo_max_angle_quadrilateral_ = toDouble(maxAngleQuadrilateral);
  geo_min_aspect_ratio_ = toDouble(minAspectRatio);
  geo_min_area_ratio_ = toDouble(minAreaRatio);
  dynamic_depth_solver_ = dynamicDepthOff;
  dynamic_depth_solver_precision_ = toDouble(defaults::dynamicDepthSolverPrecision);
}

std::string IRparam2d::getShortDescription() const {
  return "This block contains general numerical parameters for the hydraulics of the 2D "
         "simulation, such as the type of the Riemann solver.";
}

std::string IRparam2d::getLongDescription() const {
  return "Every tag of this block has a default value, which applies when the tag is not "
         "given. Changing the hydraulic parameters can make a simulation faster and more "
         "stable or, in the worst case, make it collapse. The parameter changed most often is "
         "the minimum_water_depth, which prevents divisions by zero in nearly dry cells.";
}

std::string IRparam2d::getExample() const {
  return "HYDRAULICS\n"
         "{\n"
         "   [...]\n"
         "   PARAMETER\n"
         "   {\n"
         "      simulation_scheme = exp\n"
         "      riemann_solver = exact\n"
         "      minimum_water_depth = 0.05\n"
         "      riemann_tolerance = 1E-6\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

// Returns the number of errors. The steps after the inherited checks run only when those found
// none, so they can rely on tags that were read and lie in their ranges.
int IRparam2d::validate() {
  const int errors = InputBlock::validate();
  if (errors > 0) return errors;
  // Set again here, and not only in resetMembers, so that a repeated check after the tag was
  // removed does not keep the mode of the earlier word.
  velocity_update_mode_ = 0;
  // Without the tag the mode stays 0. With it, 'volume_area' gives 0 and the other permitted word,
  // 'depth', gives 1.
  if (getNumTagsNamed("velocity_update_partial") == 1)
    velocity_update_mode_ =
        getTagNamed("velocity_update_partial", 0)->getRawValue() == volumeOverArea ? 0 : 1;
  // The range takes 0, but the plane divides by the depths of the cells it counts as wet, and
  // its inflow and h-Q boundaries build their section's tables on a depth above 0.
  if (minimum_water_depth_ == 0.0) {
    // The message quotes the default from the constant, so it follows a change of
    // minimumWaterDepth. The 0.01 m is plain text and does not.
    addError("minimum_water_depth = 0: a cell counts as dry below this depth, and the plane needs it above 0 (its "
             "velocities divide by the depth of every cell it counts as wet, its inflow and h-Q boundaries build the "
             "tables of their string on it). Please give a depth above 0: " + std::string(minimumWaterDepth) +
             " m is the default, 0.01 m the examples' value.");
    // The inherited count is 0 at this point, so this single error is the whole count.
    return 1;
  }
  return 0;
}

std::unique_ptr<InputBlock> IRparam2d::createActual(InputBlock* actualParent) {
  return makeActual<IRparam2d>(actualParent);
}

void IRparam2d::defineTags() {
  // Shared by the precision of the dynamic depths and the three mesh thresholds, whose tags
  // therefore set no limit of their own on the number.
  const ValueRange<double> unbounded = makeUnboundedRealRange();
  // The range excludes negative depths but lets 0 through. That one value is refused in validate,
  // where the message can explain the reason.
  addLogicalTag(realTag("minimum_water_depth",
                        "A cell holding less water than this depth counts as dry and exchanges "
                        "no flux until its depth exceeds the value. Larger values are more "
                        "stable and less accurate. The results file gives such a cell the Depth "
                        "0; the film it still holds, which the balance file counts and a "
                        "continued run takes up, is in held_depth beside every output "
                        "(/RESTART/CellsAll/held_depth of the region's _restart.h5 file).",
                        minimumWaterDepth, minimumWaterDepth, this, &minimum_water_depth_, "[m]",
                        notNegativeRealRange()));
  addLogicalTag(textTag("riemann_solver",
                        "Solver of the Riemann problem at the edges: 'exact', 'hll' or 'hllc'. "
                        "The exact solver is recommended.",
                        defaults::riemannSolver, defaults::riemannSolver, this, &riemann_solver_,
                        {"exact", "hll", "hllc"}));
  // The tolerance ends the iteration of the exact solver, so the tag is tied to that solver. The
  // range excludes 0, since successive depths must differ by less than the tolerance, and no
  // difference is less than 0.
  addLogicalTag(usedIf(
      realTag("riemann_tolerance",
              "The exact solver iterates the depth at the edge until two "
              "successive values differ by less than this tolerance.",
              "1.0e-6", riemannTolerance, this, &riemann_tolerance_, "[m]", positiveRealRange()),
      "riemann_solver", "exact"));
  addLogicalTag(textTag("simulation_scheme",
                        "Time integration: 'exp' is the explicit (Euler) scheme; no implicit 2D "
                        "scheme exists.",
                        explicitScheme, explicitScheme, this, &simulation_scheme_, {"exp"}));
  // The null pointer stands where other tags name their member: the word is stored in the tag
  // alone, and validate fetches it as raw text. A new word here also needs a case in validate,
  // which maps everything but 'volume_area' to mode 1.
  addLogicalTag(std::make_unique<InputTagStringStd>(
      "velocity_update_partial",
      "Velocity of partially wetted cells from their momentum: 'volume_area' divides by the "
      "water volume over the wetted area, 'depth' by the water depth, which can give "
      "unphysically high velocities.",
      volumeOverArea, "0", this, false, false, makeRestrictedValues(2, "volume_area", "depth"),
      nullptr));
  // The recommended text shown to the user is 'on', while the member starts as 'off', so a block
  // without this tag runs with the heights of the surfaces over the edge.
  addLogicalTag(textTag("dynamic_depth_solver",
                        "'on': per edge, the Riemann problem takes the two cells' own depths "
                        "where their water surfaces differ by more than their depths do (water "
                        "flowing down a slope), else the heights of their surfaces over the "
                        "edge (still water).",
                        "on", dynamicDepthOff, this, &dynamic_depth_solver_, {"off", "on"}));
  addLogicalTag(realTag("dynamic_depth_solver_precision",
                        "The dynamic depth choice applies only where the water-surface "
                        "difference of the two cells exceeds this value; used only with "
                        "dynamic_depth_solver 'on'. The default, 1e-6 m, lies above the "
                        "round-off of still water and below the level difference that a slope "
                        "gives between two cells; a larger value leaves gentle slopes to the "
                        "heights over the edges, across which flow on triangles all split by "
                        "the same diagonal turns aside.",
                        defaults::dynamicDepthSolverPrecision,
                        defaults::dynamicDepthSolverPrecision, this,
                        &dynamic_depth_solver_precision_, "[m]", unbounded));
  // This ratio and the aspect ratio below are lower limits, while the angle between them is an
  // upper limit. Raising a ratio makes the mesh checks stricter; raising the angle makes them more
  // lenient.
  addLogicalTag(realTag("geo_min_area_ratio",
                        "Smallest ratio of a cell's area to the mean cell area that the mesh "
                        "checks accept without a warning.",
                        "0.05", minAreaRatio, this, &geo_min_area_ratio_, "[-]", unbounded));
  addLogicalTag(realTag("geo_max_angle_quadrilateral",
                        "Largest angle between the plane normals of the two triangles of a "
                        "quadrilateral split along a break line that the mesh checks accept.",
                        "45", maxAngleQuadrilateral, this, &geo_max_angle_quadrilateral_, "[-]",
                        unbounded));
  addLogicalTag(realTag("geo_min_aspect_ratio",
                        "Smallest cell aspect ratio that the mesh checks accept without a "
                        "warning.",
                        "0.06", minAspectRatio, this, &geo_min_aspect_ratio_, "[-]", unbounded));
}

}  // namespace KORVparse
