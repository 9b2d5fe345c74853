/*
 * Describes one cross section of a river chain: it binds the input tags to members, checks their
 * values and answers, slice by slice, which properties apply. validate() runs the inherited checks
 * first and then sums the error counts of the check functions, while warnings leave the sum alone.
 * The queries for the flowing, active, bottom and main channel parts and for friction go through
 * isSliceInRange(), which accepts coordinates or slice indexes. Soil works by spans instead: the
 * soil definitions map their ranges with getFirstSliceFrom() and getLastSliceUpTo(), and
 * getSoilIndexOfSlice() searches the result. Input counts nodes and slices from 1, the queries
 * count slices from 0.
 */
#include "KORVparse/chain/IRGeo1DCrossSection.h"

#include "KORVparse/tags/InputTagBoolean.h"
#include "KORVparse/tags/InputTagCondExclusive.h"
#include "KORVparse/tags/InputTagMultiple.h"
#include "KORVparse/tags/InputTagNodeCoordList.h"
#include "KORVparse/tags/InputTagNumber.h"
#include "KORVparse/tags/InputTagString.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>

namespace KORVparse {

namespace {

using KORVtools::toString;

const char* const nodeRangeText = "exact length coordinates of a defined node";
const char* const sliceRangeText =
    "Two slice indexes (starting from 1). The indexes supplied are included in the range. ";

std::string pairText(double first, double second) {
  return "(" + toString(first) + "," + toString(second) + ")";
}

std::string pairText(int first, int second) {
  return "(" + std::to_string(first) + "," + std::to_string(second) + ")";
}

// A pair of one type, exclusive with its twin of the other form.
template <typename T>
std::unique_ptr<InputTag> pairTag(const char* name, const char* twin, const char* description,
                                  const char* restriction, const char* unit, InputBlock* parent,
                                  std::vector<T>* member) {
  // The wrapper carries the name of the other form, so a property with two forms takes two calls
  // with name and twin swapped.
  return std::make_unique<InputTagCondExclusive>(
      std::make_unique<InputTagList<T>>(name, description, "", "", parent, false, false, member,
                                        restriction, std::vector<std::string>{}, unit,
                                        std::make_unique<CommaListParser<T>>(2, 0)),
      twin);
}

// A pair per occurrence, exclusive with its twin.
template <typename T>
std::unique_ptr<InputTag> pairsPerOccurrenceTag(const char* name, const char* twin,
                                                const char* description, const char* restriction,
                                                const char* unit, InputBlock* parent,
                                                std::vector<std::vector<T>>* member) {
  // The member receives one inner vector per occurrence of the tag, which lets validate() notice a
  // second flowing range.
  return std::make_unique<InputTagCondExclusive>(
      std::make_unique<InputTagMultiple<InputTagList<T>, std::vector<T>>>(
          name, description, "", "", parent, false, member,
          std::make_unique<CommaListParser<T>>(2, 0), restriction, std::vector<std::string>{},
          unit),
      twin);
}

}  // namespace

// Builds the definition of the block, which alone declares SOIL_DEF as a sub-block. The
// constructor for an actual block repeats the tags, the key tags and the links, because they refer
// to members of the object itself.
IRGeo1DCrossSection::IRGeo1DCrossSection(InputBlock* logicalParent)
    : Visitable("CROSS_SECTION", logicalParent, true, true) {
  defineTags();
  addLogicalBlock(std::make_unique<IRGeo1DCSSoilDef>(this));
  addKeyTagName("name");
  addKeyTagName("distance_coord");
  linkSubBlocks();
}

IRGeo1DCrossSection::IRGeo1DCrossSection(InputBlock* logicalMaster, InputBlock* actualParent)
    : Visitable(logicalMaster, actualParent) {
  defineTags();
  addKeyTagName("name");
  addKeyTagName("distance_coord");
  linkSubBlocks();
}

// Ties the SOIL_DEF blocks to soil_defs, the list in which each soil definition looks for overlaps
// and which getSoilIndexOfSlice() searches.
void IRGeo1DCrossSection::linkSubBlocks() { links_.list("SOIL_DEF", soil_defs, "soil_defs"); }

std::string IRGeo1DCrossSection::getShortDescription() const {
  return "Every element of the computational grid receives a cross section; neighbouring "
         "cross sections are separated by the difference of their distance_coord.<br/>"
         "A cross section needs at least its nodes (node_coords), its unique name and its "
         "distance coordinate. The node coordinates are local: the distance from the leftmost "
         "point, seen in flow direction, and the elevation.<br/>"
         "Further properties are given by ranges: either by node coordinates, which must "
         "correspond exactly to a node, or by slice indexes, a slice being the segment between "
         "two adjacent nodes (counted from 1).<br/>"
         "Friction: only Strickler values are valid input in 1D; convert Manning values with "
         "k_str = 1/n_manning. A default friction can be given in the FRICTION block of the "
         "command file and overridden by default_friction of the cross section, and "
         "friction_ranges or friction_slice_indexes can carry their own "
         "friction_coefficients.";
}

std::unique_ptr<InputBlock> IRGeo1DCrossSection::createActual(InputBlock* actualParent) {
  return makeActual<IRGeo1DCrossSection>(actualParent);
}

// A property that can be given by coordinates or by slice indexes has one member for each form.
// The member that stays empty tells the checks and queries which form was not used, so a new
// property of this kind needs both tags, both members and both checks in validate().
void IRGeo1DCrossSection::defineTags() {
  const ValueRange<double> unbounded = makeUnboundedRealRange();
  addLogicalTag(std::make_unique<InputTagString>("name", "Unique name of the cross section.", "",
                                                 "", this, true, false, initRestrictedValues(false),
                                                 &cs_name, nullptr));
  addLogicalTag(realTag("distance_coord",
                        "Position of the cross section along the river, counted from upstream to "
                        "downstream, in kilometres.",
                        "", "", this, &distance_coord, "[km]", unbounded, Presence::Mandatory));
  addLogicalTag(realTag("sternberg",
                        "Sternberg factor s of the reduction of volume by abrasion, "
                        "V = V0e**(s*Dx).",
                        "0.0", "0.0", this, &sternberg, "-", unbounded));
  addLogicalTag(realTag("reference_height", "Added to every node elevation on input.", "0.0", "0.0",
                        this, &reference_height, "[m]", unbounded));
  addLogicalTag(std::make_unique<InputTagList<double>>(
      "left_point_global_coords",
      "Global coordinates of the left end point of the cross-section line, its geographical "
      "reference point. Given together with orientation_angle for all cross sections, it places "
      "the river in plan for display and lets the interpolation of cross sections estimate "
      "curvatures. A lateral coupling (COUPLING_LATERAL) needs it for every connected cross "
      "section and its neighbours, with and without a connections file: its dyke points lie "
      "there.",
      "", "", this, false, false, &left_point_global_coords, "", std::vector<std::string>{}, "[m]",
      std::make_unique<CommaListParser<double>>(3, 0)));
  addLogicalTag(realTag("orientation_angle",
                        "In-plane angle of the cross-section line about its left point, counted "
                        "counter-clockwise; 0 is the direction of the vector (1,0).",
                        "0.0", "0.0", this, &orientation_angle, "[deg]",
                        makeRealRange(true, true, 0.0, true, true, 360.0)));
  // In each entry, [0] is the position and [1] the elevation. The range checks read the first and
  // the last entry as the ends of the section, so they rely on the order from left to right.
  addLogicalTag(std::make_unique<InputTagNodeCoordList>(
      "node_coords",
      "The nodes from left to right: distance from the left point, then absolute elevation.", "",
      "", this, true, false, &node_coords, "", "[m]"));
  addLogicalTag(std::make_unique<InputTagList<int>>(
      "interpolation_fixpoints",
      "Node numbers (from 1) that the interpolation links between neighbouring cross sections, "
      "so that slopes carry over into interpolated cross sections; the first and the last node "
      "always count.",
      "", "", this, false, false, &interpolation_fixpoints, "Node index (starting from 1).",
      std::vector<std::string>{}, "", std::make_unique<CommaListParser<int>>(0, 0)));
  addLogicalTag(std::make_unique<InputTagList<int>>(
      "soil_steps",
      "Slices (from 1) of zero width between the beds of two neighbouring soils, which belong "
      "to neither soil: the step where their beds part. Where two soils meet on one node, the "
      "model splits it into two nodes joined by such a slice; the topography restart writes "
      "both nodes and names the slice here, so that a run on the restart has the soils of the "
      "run that wrote it.",
      "", "", this, false, false, &soil_steps, "Slice index (starting from 1).",
      std::vector<std::string>{}, "", std::make_unique<CommaListParser<int>>(0, 0)));
  addLogicalTag(pairsPerOccurrenceTag<double>(
      "water_flow_range", "water_flow_slice_indexes",
      "The part of the cross section that carries flow: only it enters the momentum equation; "
      "the rest is storage in the continuity equation and takes no part in deposition and "
      "erosion. Without it the whole cross section flows.",
      "exact coordinates of a defined node", "[m]", this, &water_flow_range));
  addLogicalTag(pairsPerOccurrenceTag<int>("water_flow_slice_indexes", "water_flow_range",
                                           "The flowing part as slice indexes.", sliceRangeText, "",
                                           this, &water_flow_slice_indexes));
  addLogicalTag(pairTag<double>("main_channel_range", "main_channel_slice_indexes",
                                "Span of the main channel; everything left and right of it is "
                                "floodplain. Without it the whole cross section is main channel.",
                                nodeRangeText, "[m]", this, &main_channel_range));
  addLogicalTag(pairTag<double>("bottom_range", "bottom_slice_indexes",
                                "Span of the bottom, the zone where bed load is active.",
                                nodeRangeText, "[m]", this, &bottom_range));
  addLogicalTag(pairTag<int>("main_channel_slice_indexes", "main_channel_range",
                             "The main channel as slice indexes.", sliceRangeText, "", this,
                             &main_channel_slice_indexes));
  addLogicalTag(pairTag<int>("bottom_slice_indexes", "bottom_range", "The bottom as slice indexes.",
                             sliceRangeText, "", this, &bottom_slice_indexes));
  addLogicalTag(pairTag<double>(
      "active_range", "active_slice_indexes",
      "The active part of the cross section, from the left to the right dike. Without it the "
      "whole cross section is active and the first and the last node give the dike elevations.",
      nodeRangeText, "[m]", this, &active_range));
  addLogicalTag(pairTag<int>(
      "active_slice_indexes", "active_range", "The active part as slice indexes.",
      "Two slice indexes (starting from 1). The indexes supplied are included in the range.", "",
      this, &active_slice_indexes));
  addLogicalTag(realTag("bed_form_factor",
                        "Ripple factor: reduces the bottom shear stress by a constant factor for "
                        "bed forms; 1.0 means no influence.",
                        "1.0", "1.0", this, &bed_form_factor, "",
                        makeRealRange(true, false, 0.0, true, true, 1.0)));
  addLogicalTag(realTag("theta_critic",
                        "Local critical Shields parameter of this cross section; a negative value "
                        "means that the standard value of the bed-load PARAMETER block applies.",
                        "-1.0", "-1.0", this, &theta_critic, "",
                        makeRealRange(true, true, -1.0, true, true, 1.0)));
  // 0 would make the cross section frictionless.
  const ValueRange<double> positive = makeRealRange(true, false, 0.0, false, false, 0.0);
  addLogicalTag(realTag("friction_calibration_factor",
                        "Factor that modifies the friction locally for this cross section; it "
                        "must be greater than 0 (values up to 10 are usual).",
                        "1.0", "1.0", this, &friction_calibration_factor, "", positive));
  // This tag has no default value, so getFrictionOfSlice() asks whether it was written before it
  // uses the member.
  addLogicalTag(realTag("default_friction",
                        "Strickler value of every slice that no friction range covers; it "
                        "overrides the default friction of the command file's FRICTION block and "
                        "must be greater than 0.",
                        "", "", this, &default_friction, "", positive));
  // Coefficients and ranges are matched by position alone: the second coefficient belongs to the
  // second range, which is why checkFrictionCoefficients() insists on equal counts.
  addLogicalTag(std::make_unique<InputTagList<double>>(
      "friction_coefficients",
      "Strickler values (greater than 0), one for each pair of friction_ranges or "
      "friction_slice_indexes, in the same order.",
      "", "", this, false, false, &friction_coefficients, "", std::vector<std::string>{},
      "m^(1/3)/s", std::make_unique<CommaListParser<double>>(0, 0)));
  addLogicalTag(std::make_unique<InputTagCondExclusive>(
      std::make_unique<InputTagListOfList<double>>(
          "friction_ranges", "The ranges that receive the friction_coefficients.", "", "", this,
          false, false, &friction_ranges, nodeRangeText, "[m]"),
      "friction_slice_indexes"));
  addLogicalTag(std::make_unique<InputTagCondExclusive>(
      std::make_unique<InputTagListOfList<int>>(
          "friction_slice_indexes", "The friction ranges as slice indexes.", "", "", this, false,
          false, &friction_slice_indexes, sliceRangeText, ""),
      "friction_ranges"));
  addLogicalTag(std::make_unique<InputTagList<double>>(
      "table_fixed_points",
      "Water levels that the lookup tables of hydraulic properties must contain; used only when "
      "the command file asks for lookup tables (SECTION_COMPUTATION).",
      "", "", this, false, false, &table_fixed_points, "", std::vector<std::string>{}, "[m]",
      std::make_unique<CommaListParser<double>>(0, 0)));
  addLogicalTag(realTag("table_fixed_lower_limit",
                        "Lowest water surface elevation of the A(z) lookup table, instead of the "
                        "lowest node; meant for a deep lake whose volume takes no part in the "
                        "dynamics of the river.",
                        "", "", this, &table_fixed_lower_limit, "[m]", unbounded));
  addLogicalTag(std::make_unique<InputTagBoolean>(
      "interpolated",
      "Internal mark of a cross section made by interpolating two primary cross sections.", "no",
      "0", this, false, false, &interpolated));
}

// Returns the number of errors. An inherited error ends the validation at once, since the checks
// below index the nodes and getMinElevation() asserts that there are some. After that, a failed
// check does not stop the following ones, so that one run reports as much as possible.
int IRGeo1DCrossSection::validate() {
  int errors = InputBlock::validate();
  if (errors != 0) return errors;
  // The tag may occur several times, but only one flowing range is permitted. A second one counts
  // as an error, and the ranges are still checked one by one afterwards.
  if (!water_flow_range.empty()) {
    if (water_flow_range.size() > 1) {
      addError("Only one flow range is allowed in cross section: " + cs_name);
      ++errors;
    }
    // The return value is left out of the sum because it stands for a warning: a flowing area
    // narrower than the main channel does not fail the validation.
    checkFlowingAreaAgainstMainChannel(water_flow_range, main_channel_range,
                                       main_channel_slice_indexes);
    errors += checkCoordinateRanges("water_flow_range", water_flow_range);
  }
  // The comparison with the main channel reads only the first pair, so it runs only where there is
  // exactly one. It can warn but adds no error.
  if (!water_flow_slice_indexes.empty()) {
    if (water_flow_slice_indexes.size() > 1) {
      addError("Only one flow range is allowed");
      ++errors;
    } else {
      checkFlowingSlicesCoverMainChannel();
    }
    errors += checkSliceIndexRanges("water_flow_slice_indexes", water_flow_slice_indexes);
  }
  if (!friction_ranges.empty()) errors += checkCoordinateRanges("friction_ranges", friction_ranges);
  if (!friction_slice_indexes.empty())
    errors += checkSliceIndexRanges("friction_slice_indexes", friction_slice_indexes);
  // The guards on the single pairs matter: an empty vector means that the tag was not given, and
  // the check would report it as a pair with 0 numbers instead of 2.
  if (!main_channel_range.empty())
    errors += checkCoordinateRange("main_channel_range", main_channel_range);
  if (!main_channel_slice_indexes.empty())
    errors += checkSliceIndexRange("main_channel_slice_indexes", main_channel_slice_indexes);
  if (!bottom_range.empty()) errors += checkCoordinateRange("bottom_range", bottom_range);
  if (!bottom_slice_indexes.empty())
    errors += checkSliceIndexRange("bottom_slice_indexes", bottom_slice_indexes);
  if (!active_range.empty()) errors += checkCoordinateRange("active_range", active_range);
  if (!active_slice_indexes.empty())
    errors += checkSliceIndexRange("active_slice_indexes", active_slice_indexes);
  errors += checkTablePoints();
  errors += checkSoilSteps();
  errors += checkFrictionCoefficients();
  errors += checkTableLowerLimit();
  // The sum so far is handed over because checkFixpoints() tests the order of the fix points only
  // while nothing has failed. It returns its own errors alone, so they are added here once.
  return errors + checkFixpoints(errors);
}

// The fixed points of the lookup tables lie between the lowest and the highest node.
int IRGeo1DCrossSection::checkTablePoints() {
  int errors = 0;
  // Both limits are part of the permitted span. With nodes between 410.0 and 418.5, the point
  // 418.5 is accepted and 419.0 is reported as too high.
  const double minimum = getMinElevation();
  const double maximum = getMaxElevation();
  for (std::size_t k = 0; k < table_fixed_points.size(); ++k) {
    const double value = table_fixed_points[k];
    const std::string start =
        "The fixed point nr. " + std::to_string(k + 1) + " (" + toString(value) + ") is ";
    if (value < minimum) {
      addError(start + "below the lowest point of the cross section (" + toString(minimum) + ")");
      ++errors;
    }
    if (value > maximum) {
      addError(start + "above the highest point of the cross section (" + toString(maximum) + ")");
      ++errors;
    }
  }
  return errors;
}

// A soil step is a slice of the section whose two nodes lie at one position.
int IRGeo1DCrossSection::checkSoilSteps() {
  int errors = 0;
  for (std::size_t k = 0; k < soil_steps.size(); ++k) {
    // Slice numbers start at 1 while node_coords starts at 0, so slice 3 lies between the entries
    // 2 and 3: the number itself is the index of the right node and the number less 1 that of the
    // left node.
    const int slice = soil_steps[k];
    const std::string step = "The soil step nr. " + std::to_string(k + 1) + " (" +
                             std::to_string(slice) + ")";
    // This test has to come before the width is computed, since a number outside the slices would
    // index beyond node_coords. A step is accepted when its width is below the tolerance, so the
    // two nodes need not agree to the last digit.
    if (slice < 1 || slice > getNumSlices()) {
      addError(step + " is not within the slices [1," + std::to_string(getNumSlices()) + "].");
      ++errors;
    } else if (std::fabs(node_coords[slice][0] - node_coords[slice - 1][0]) >= tolerance) {
      addError(step + " is a slice of the width " +
               toString(node_coords[slice][0] - node_coords[slice - 1][0]) +
               ": a step between two soils has none.");
      ++errors;
    }
  }
  return errors;
}

// Every range form in use needs exactly one coefficient per range (the reader takes the
// coefficient at the range's position), and every coefficient must be a friction.
int IRGeo1DCrossSection::checkFrictionCoefficients() {
  int errors = 0;
  const std::size_t coefficients = friction_coefficients.size();
  // The slice form is counted where it is given, otherwise the coordinate form. Without either,
  // the count is 0, so coefficients that have no range to belong to are reported as well: 2
  // coefficients without a range give the message with 0 and 2.
  const std::size_t ranges =
      friction_slice_indexes.empty() ? friction_ranges.size() : friction_slice_indexes.size();
  if (ranges != coefficients) {
    addError("There are " + std::to_string(ranges) + " friction ranges defined and " +
             std::to_string(coefficients) +
             " coefficients. The number of coefficients and ranges must match.");
    ++errors;
  }
  // Runs even when the counts differ. The negated comparison rejects a NaN along with zero and
  // negative values, which a plain test for <= 0 would let through.
  for (std::size_t k = 0; k < coefficients; ++k)
    if (!(friction_coefficients[k] > 0.0)) {
      addError("The friction coefficient nr. " + std::to_string(k + 1) + " (" +
               toString(friction_coefficients[k]) + ") must be greater than 0.");
      ++errors;
    }
  return errors;
}

// A written lower limit of the lookup tables lies between the lowest and the highest node.
int IRGeo1DCrossSection::checkTableLowerLimit() {
  // The tag has no default value, so the member is compared with the nodes only where the limit
  // was written.
  if (getNumTagsNamed("table_fixed_lower_limit") == 0) return 0;
  int errors = 0;
  const double limit = table_fixed_lower_limit;
  if (limit < getMinElevation()) {
    addError("The 'table_fixed_lower_limit' (" + toString(limit) +
             ") is below the minimum elevation of the cross section (" +
             toString(getMinElevation()) + ") ");
    ++errors;
  }
  if (limit > getMaxElevation()) {
    addError("The 'table_fixed_lower_limit' (" + toString(limit) +
             ") is above the maximum elevation of the cross section (" +
             toString(getMaxElevation()) + "). This is surely wrong ...");
    ++errors;
  }
  return errors;
}

// Fix points lie on nodes (1 to N) and never decrease; without any, the first and the last
// node are used (and kept, so that a later validation finds them). They serve the grid editor's
// interpolation of new cross sections alone, which shows them; a section without them is valid
// and is not warned of.
int IRGeo1DCrossSection::checkFixpoints(int errorsSoFar) {
  int errors = 0;
  const int nodes = getNumNodes();
  for (std::size_t i = 0; i < interpolation_fixpoints.size(); ++i) {
    const int value = interpolation_fixpoints[i];
    if (value < 1 || value > nodes) {
      addError("The 'interpolation_fixpoint' nr. " + std::to_string(i + 1) + " (" +
               std::to_string(value) + ") is not within the valid range [1," +
               std::to_string(nodes) + "].");
      ++errors;
    }
  }
  if (interpolation_fixpoints.empty()) interpolation_fixpoints = {1, nodes};
  // The order is tested only when neither the earlier checks nor the loop above found an error.
  // The count returned leaves out errorsSoFar, which the caller already holds.
  if (errorsSoFar + errors != 0) return errors;
  // Equal neighbours pass: 1, 4, 4, 9 is accepted, while 1, 5, 4 is reported at nr. 2, the larger
  // of the two.
  for (std::size_t i = 0; i + 1 < interpolation_fixpoints.size(); ++i)
    if (interpolation_fixpoints[i] > interpolation_fixpoints[i + 1]) {
      addError("The 'interpolation_fixpoint' nr. " + std::to_string(i + 1) + " (" +
               std::to_string(interpolation_fixpoints[i]) +
               ") is invalid as he is larger than the following one.");
      ++errors;
    }
  return errors;
}

// Checks one pair of slice numbers counted from 1 and returns 1 at the first fault, so a pair adds
// at most one error. The size is tested first because all later steps, including the overlap test
// of checkRangeList(), read both values.
int IRGeo1DCrossSection::checkSliceIndexRange(const std::string& tag,
                                              const std::vector<int>& range) {
  if (range.size() != 2) {
    addError("The range of tag '" + tag + "' should consist of two numbers, but I found " +
             std::to_string(range.size()));
    return 1;
  }
  const std::string text = "The range " + pairText(range[0], range[1]) + " of tag '" + tag + "'";
  const std::string boundary = pairText(range[0], range[1]) + " of tag '" + tag + "'";
  // Equal values pass and name a single slice: (4,4) is slice 4 alone.
  if (range[1] < range[0]) {
    addError(text + " are not in ascending order");
    return 1;
  }
  // As the pair is known to be in order, testing the left value against 1 and the right value
  // against the number of slices covers both values. With 9 slices, (0,3) fails here and (4,10)
  // fails at the next test.
  if (range[0] < 1) {
    addError("The left boundary of the range " + boundary + " must be >= 1");
    return 1;
  }
  if (range[1] > getNumSlices()) {
    addError("The right boundary of the range " + boundary +
             " must be less or equal the number of slices (" + std::to_string(getNumSlices()) +
             ") in the cross section.");
    return 1;
  }
  return 0;
}

// A boundary inside the cross section must lie on a node; one beyond its ends only gives a
// warning. With nodes at 0, 5 and 12, the range (5,20) passes with a warning, while (5,8) is an
// error because 8 is no node. The soil definitions call this function too, so a change here also
// alters which soil ranges are accepted.
int IRGeo1DCrossSection::checkCoordinateRange(const std::string& tag,
                                              const std::vector<double>& range) {
  if (range.size() != 2) {
    addError("The range of tag '" + tag + "' should consist of two numbers, but I found " +
             std::to_string(range.size()));
    return 1;
  }
  const std::string boundary = pairText(range[0], range[1]) + " of tag '" + tag + "'";
  if (range[0] > range[1]) {
    addError("The range " + boundary + " are not in ascending order");
    return 1;
  }
  // Without nodes (reported as missing) there is nothing to compare with.
  if (node_coords.empty()) return 0;
  // The outer nodes stand for the extent of the section, which holds only while the nodes run from
  // left to right.
  const double first = node_coords.front()[0];
  const double last = node_coords.back()[0];
  if (range[0] < first)
    addWarning("The left boundary of the range " + boundary + " is not within the cross section ");
  if (range[1] > last)
    addWarning("The right boundary of the range " + boundary + " is not within the cross section ");
  // A value beyond the ends counts as matched, since the warning above has already dealt with it.
  // Any other value needs a node closer than the tolerance, so that rounded coordinates in the
  // input still find their node.
  const auto matches = [&](double value) {
    if (value < first || value > last) return true;
    return std::any_of(
        node_coords.begin(), node_coords.end(),
        [&](const std::vector<double>& node) { return std::fabs(node[0] - value) < tolerance; });
  };
  if (matches(range[0]) && matches(range[1])) return 0;
  // One message is given per range. When neither boundary matches, it names the left one.
  addError(std::string(matches(range[0]) ? "The right boundary" : "The left boundary") +
           " of the range " + boundary + " does not correspond to a node coordinate.");
  return 1;
}

namespace {

// Runs the single-pair check on every pair; when none failed, reports the first two pairs that
// intersect. Returns the number of errors.
template <typename T, typename SingleCheck>
int checkRangeList(IRGeo1DCrossSection& section, const std::string& tag,
                   const std::vector<std::vector<T>>& ranges, SingleCheck check) {
  int errors = 0;
  for (const std::vector<T>& range : ranges) errors += check(range);
  // The loop below reads two values from every range, so it may run only after each of them has
  // passed the single check, which includes the size.
  if (errors != 0) return errors;
  // Starting j behind i compares each two ranges once and no range with itself. The return at the
  // first hit limits the result to one error, however many ranges intersect.
  for (std::size_t i = 0; i < ranges.size(); ++i)
    for (std::size_t j = i + 1; j < ranges.size(); ++j)
      if (KORVtools::intervalsOverlap(ranges[i][0], ranges[i][1], ranges[j][0], ranges[j][1])) {
        section.addError("The range nr. " + std::to_string(i + 1) + " " +
                         pairText(ranges[i][0], ranges[i][1]) + " and " + std::to_string(j + 1) +
                         " " + pairText(ranges[j][0], ranges[j][1]) + " of tag '" + tag +
                         "' intersect.");
        return 1;
      }
  return 0;
}

}  // namespace

int IRGeo1DCrossSection::checkCoordinateRanges(const std::string& tag,
                                               const std::vector<std::vector<double>>& ranges) {
  // The lambda passes the tag name on to the single check, so that checkRangeList() can serve
  // coordinates and slice indexes alike.
  return checkRangeList(*this, tag, ranges, [&](const std::vector<double>& range) {
    return checkCoordinateRange(tag, range);
  });
}

int IRGeo1DCrossSection::checkSliceIndexRanges(const std::string& tag,
                                               const std::vector<std::vector<int>>& ranges) {
  return checkRangeList(*this, tag, ranges, [&](const std::vector<int>& range) {
    return checkSliceIndexRange(tag, range);
  });
}

// Returns 1 after the first warning, and 0 when the flowing range covers the main channel or there
// is nothing to compare. A flowing range from 10 to 60 with a main channel from 5 to 50 gives a
// warning, since the part from 5 to 10 would not flow. Only the first flowing range is looked at,
// and one without two values is left to checkCoordinateRanges(), which validate() calls next.
int IRGeo1DCrossSection::checkFlowingAreaAgainstMainChannel(
    const std::vector<std::vector<double>>& flowing, const std::vector<double>& mainChannel,
    const std::vector<int>& mainChannelSlices) {
  if (flowing.empty() || flowing.front().size() != 2) return 0;
  const double left = flowing.front()[0];
  const double right = flowing.front()[1];
  if (mainChannel.size() == 2) {
    const double mainLeft = mainChannel[0];
    const double mainRight = mainChannel[1];
    // A main channel boundary of exactly -1.0 takes no part in the comparison, here and on the
    // right side.
    if (left > mainLeft && mainLeft != -1.0) {
      addWarning("The left of flowing area " + toString(left) +
                 " should be on the left of the main channel " + toString(mainLeft) +
                 " in cross section " + cs_name);
      return 1;
    }
    if (mainRight > right && mainRight != -1.0) {
      addWarning("The right of flowing area " + toString(right) +
                 " should be on the right of the main channel " + toString(mainRight) +
                 " in cross section " + cs_name);
      return 1;
    }
    return 0;
  }
  // Slice c starts at node c-1 and slice d ends at node d; a pair naming no node is left to
  // the main channel's own check.
  if (mainChannelSlices.size() == 2 && mainChannelSlices[0] >= 1 &&
      mainChannelSlices[1] <= getNumSlices() && mainChannelSlices[0] <= mainChannelSlices[1]) {
    // The main channel (3,5) reaches from entry 2 to entry 5 of node_coords, which are the outer
    // nodes of three slices. The conditions above keep both indexes within the nodes.
    const double mainLeft = node_coords[mainChannelSlices[0] - 1][0];
    const double mainRight = node_coords[mainChannelSlices[1]][0];
    if (left > mainLeft) {
      addWarning("The left of flowing area " + toString(left) +
                 " should be on the left of the main channel" + toString(mainLeft));
      return 1;
    }
    if (mainRight > right) {
      addWarning("The right of flowing area " + toString(right) +
                 " must be on the right of the main channel " + toString(mainRight));
      return 1;
    }
  }
  return 0;
}

// A flowing pair of slice indexes should enclose every slice of the main channel.
void IRGeo1DCrossSection::checkFlowingSlicesCoverMainChannel() {
  // Needs at least one pair in the list, which validate() ensures before the call.
  const std::vector<int>& flowing = water_flow_slice_indexes.front();
  if (flowing.size() != 2) return;
  // Without a main channel, isSliceMainChannel() is true for each slice, so the flowing pair must
  // then span the whole section to avoid the warning. A flowing pair (2,5) covers the slices 1 to
  // 4 from 0; with a main channel (2,6), slice 5 triggers the message. The flowing pair has not
  // been checked against the number of slices yet, but its values are only compared here and never
  // used as an index.
  for (int slice = 0; slice < getNumSlices(); ++slice)
    if (isSliceMainChannel(slice) && (slice < flowing[0] - 1 || slice > flowing[1] - 1)) {
      addWarning("The flowing area should cover the whole main channel");
      return;
    }
}

// Goes through all nodes because the lowest point can lie anywhere in the section. There must be
// at least one node, as the search starts from the first.
double IRGeo1DCrossSection::getMinElevation() const {
  KORV_ASSERT(this->node_coords.size() > 0, "KORVparse/chain/IRGeo1DCrossSection", "");
  double minimum = node_coords.front()[1];
  for (const std::vector<double>& node : node_coords) minimum = std::min(minimum, node[1]);
  return minimum;
}

// Counterpart of getMinElevation() with the same precondition; the two give the limits for the
// lookup table checks.
double IRGeo1DCrossSection::getMaxElevation() const {
  KORV_ASSERT(this->node_coords.size() > 0, "KORVparse/chain/IRGeo1DCrossSection", "");
  double maximum = node_coords.front()[1];
  for (const std::vector<double>& node : node_coords) maximum = std::max(maximum, node[1]);
  return maximum;
}

// The first friction range that holds the slice decides, then the cross section's own
// default_friction, then the value handed in. With friction_slice_indexes (1,3) and (4,6) and the
// coefficients 30 and 35, slice 4 from 0 gets 35, while slice 6 lies in neither pair and gets a
// default.
double IRGeo1DCrossSection::getFrictionOfSlice(int sectionIdx,
                                               const double& defaultFriction) const {
  // A range without its coefficient (a run continued after validation errors) gives none.
  for (std::size_t k = 0; k < friction_ranges.size(); ++k)
    if (isSliceInRange(sectionIdx, friction_ranges[k], {}))
      return k < friction_coefficients.size() ? friction_coefficients[k] : defaultFriction;
  // Reached only when no coordinate range holds the slice. The empty first vector makes
  // isSliceInRange() decide by the slice indexes alone.
  for (std::size_t k = 0; k < friction_slice_indexes.size(); ++k)
    if (isSliceInRange(sectionIdx, {}, friction_slice_indexes[k]))
      return k < friction_coefficients.size() ? friction_coefficients[k] : defaultFriction;
  // Whether the tag was written decides, not its value, so an unset member cannot replace the
  // default handed in.
  if (getNumTagsNamed("default_friction") > 0) return default_friction;
  return defaultFriction;
}

// Without a flowing range the whole section flows. With one, a slice flows when some range
// contains it; if none of the ranges given has two values, no slice flows.
bool IRGeo1DCrossSection::isSliceFlowing(int ii) const {
  if (!water_flow_range.empty()) {
    // The coordinate test reads the node on each side of the slice, so ii and ii + 1 must both
    // exist and hold a position and an elevation.
    KORV_ASSERT(ii >= 0 && ii + 1 < getNumNodes(), "KORVparse/chain/IRGeo1DCrossSection",
                "ii + 1 < this->node_coords.size()");
    KORV_ASSERT(this->node_coords[ii].size() == 2, "KORVparse/chain/IRGeo1DCrossSection",
                "this->node_coords[" + std::to_string(ii) +
                    "].size() == 2 (=" + std::to_string(node_coords[ii].size()) + ")");
    KORV_ASSERT(this->node_coords[ii + 1].size() == 2, "KORVparse/chain/IRGeo1DCrossSection",
                "this->node_coords[" + std::to_string(ii) +
                    "+1].size() == 2 (=" + std::to_string(node_coords[ii + 1].size()) + ")");
    return std::any_of(water_flow_range.begin(), water_flow_range.end(),
                       [&](const std::vector<double>& range) {
                         // The size has to be tested first: isSliceInRange() treats a vector
                         // without two values as no restriction and would answer true for the
                         // slice.
                         return range.size() == 2 && isSliceInRange(ii, range, {});
                       });
  }
  if (!water_flow_slice_indexes.empty())
    return std::any_of(water_flow_slice_indexes.begin(), water_flow_slice_indexes.end(),
                       [&](const std::vector<int>& range) {
                         // Same guard as for the coordinates: without it, an incomplete pair would
                         // make every slice flow.
                         return range.size() == 2 && isSliceInRange(ii, {}, range);
                       });
  return true;
}

// Where neither form was given, the answer is true for each slice, which makes the whole section
// active.
bool IRGeo1DCrossSection::isSliceActive(int sectionIdx) const {
  return isSliceInRange(sectionIdx, active_range, active_slice_indexes);
}

// As with the active part, a section without a bottom pair counts as bottom over its whole width.
bool IRGeo1DCrossSection::isSliceBottom(int sectionIdx) const {
  return isSliceInRange(sectionIdx, bottom_range, bottom_slice_indexes);
}

bool IRGeo1DCrossSection::isSliceMainChannel(int sectionIdx) const {
  return isSliceInRange(sectionIdx, main_channel_range, main_channel_slice_indexes);
}

// A slice belongs to a coordinate range only when it lies in it entirely, with both its nodes
// inside or within the tolerance. With nodes at 0, 5 and 12, the range (0,5) holds slice 0 but not
// slice 1, whose right node is at 12. Coordinates take precedence over slice indexes when both are
// complete, and a vector without exactly two values counts as not given.
bool IRGeo1DCrossSection::isSliceInRange(int sectionIdx, const std::vector<double>& coordinates,
                                         const std::vector<int>& sliceIndexes) const {
  KORV_ASSERT(sectionIdx >= 0 && sectionIdx < getNumSlices(), "KORVparse/chain/IRGeo1DCrossSection",
              "sectionIdx < this->node_coords.size() - 1");
  if (coordinates.size() == 2)
    return node_coords[sectionIdx][0] >= coordinates[0] - tolerance &&
           node_coords[sectionIdx + 1][0] <= coordinates[1] + tolerance;
  // Both ends belong to the pair: (2,4) holds the slices 1, 2 and 3 from 0.
  if (sliceIndexes.size() == 2)
    return sliceIndexes[0] - 1 <= sectionIdx && sectionIdx <= sliceIndexes[1] - 1;
  // No complete pair means no restriction. The queries for the active part, the bottom and the
  // main channel rely on this for their default, so a change here would alter all three.
  return true;
}

// Finds the first slice whose left node lies at or behind the given position. A node has the same
// number as the slice to its right, so the node is returned as it is: with nodes at 0, 5 and 12,
// the position 5 gives slice 1 and any position before 0 gives slice 0.
int IRGeo1DCrossSection::getFirstSliceFrom(double left) const {
  for (int node = 0; node < getNumNodes(); ++node)
    if (node_coords[node][0] >= left - tolerance) return node;
  // One more than the last slice, which is also the result when only the last node fits. It is
  // larger than anything getLastSliceUpTo() returns, so the soil definition finds its span empty.
  return getNumSlices();
}

// Searches from the right, so the first hit is the last slice that ends at or before the given
// position. With nodes at 0, 5 and 12, the position 5 gives slice 0 and the position 20 gives
// slice 1.
int IRGeo1DCrossSection::getLastSliceUpTo(double right) const {
  for (int slice = getNumSlices() - 1; slice >= 0; --slice)
    if (node_coords[slice + 1][0] <= right + tolerance) return slice;
  // Lies before the first slice, so that a span ending here is empty whatever its beginning and
  // validRanges() refuses it.
  return -1;
}

// Takes the slice counted from 0 and returns the soil index of the first definition whose span
// contains it, or -1 where no soil is assigned. The order of soil_defs matters only if spans
// overlap, which the validation of the soil definitions reports as an error.
int IRGeo1DCrossSection::getSoilIndexOfSlice(int sectionIdx) const {
  for (std::size_t k = 0; k < soil_defs.size(); ++k) {
    const IRGeo1DCSSoilDef* soil = getSoilDef(k);
    // validRanges() must stay in front: the two getters read the pair without checking that it is
    // complete, and the short-circuit keeps them from being called on one that is not.
    if (soil->validRanges() && soil->getFirstSlice() <= sectionIdx &&
        sectionIdx <= soil->getLastSlice())
      return soil->index_;
  }
  return -1;
}

// soil_steps keeps the numbers of the input, counted from 1, so the query adds 1: a soil step 4 is
// found for slice 3.
bool IRGeo1DCrossSection::isSoilStep(int sectionIdx) const {
  return std::find(soil_steps.begin(), soil_steps.end(), sectionIdx + 1) != soil_steps.end();
}

IRGeo1DCSSoilDef* IRGeo1DCrossSection::getSoilDef(std::size_t ii) const {
  KORV_ASSERT(ii < soil_defs.size(), "KORVparse/chain/IRGeo1DCrossSection", "");
  return soil_defs[ii];
}

}  // namespace KORVparse
