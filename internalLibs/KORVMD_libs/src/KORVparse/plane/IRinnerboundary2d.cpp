/*
 * Declares the tags of a structure that links two strings inside a 2D mesh, a weir, a gate or an
 * h-Q relation, and validates it against the plane it stands in. The tags fill the type, the two
 * string names, the coefficient and the rows of the file. validate then climbs from the block
 * through its HYDRAULICS parent to the plane, whose geometry knows the strings and their beds and
 * whose start time the level series is checked against. Each stage needs the one before: string
 * pair first, then the series, then the comparison of a weir crest with the bed. The last gives a
 * warning and leaves the error count alone.
 */
#include "KORVparse/plane/IRinnerboundary2d.h"

#include "KORVparse/doc/StructureLaws.h"
#include "KORVparse/plane/IRgeom2d.h"
#include "KORVparse/plane/IRhydr2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/tags/TagMakers.h"
#include "KORVparse/top/TimeSeriesChecks.h"
#include "KORVparse/tree/LinkedBlock.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"

#include <algorithm>

namespace KORVparse {

namespace {

namespace defaults = Korvella::defaults::plane2d;

// Marks a coefficient that was not given: the weir or gate law then chooses its own. Both the
// tag's default and resetMembers take it from here, so they agree.
const std::string unsetMy = "-1.0";
const std::string noMomentumChange = "1.0";

}  // namespace

// The flags make the block optional and repeatable, one block per structure. string_name1 is named
// as the key once defineTags has added that tag, in both constructors alike.
IRinnerboundary2d::IRinnerboundary2d(InputBlock* logicalParent)
    : InputBlock("INNER_BOUNDARY", logicalParent, false, true) {
  resetMembers();
  defineTags();
  addKeyTagName("string_name1");
}

IRinnerboundary2d::IRinnerboundary2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  parent_ = actualParentAs<IRhydr2d>(*this);
  defineTags();
  addKeyTagName("string_name1");
}

// my_ starts at the unset mark and not at 0, so an untouched block asks for the automatic
// coefficient.
void IRinnerboundary2d::resetMembers() {
  type_ = defaults::innerBoundaryType;
  file_ = defaults::innerBoundaryFile;
  string_name1_ = defaults::innerBoundaryStringName;
  string_name2_ = defaults::innerBoundaryStringName;
  my_ = KORVtools::toDouble(unsetMy);
  series_.clear();
}

std::string IRinnerboundary2d::getShortDescription() const {
  return "This block is used to define inner boundaries within a 2D grid. Possible choices are "
         "weir and gate. ";
}

std::string IRinnerboundary2d::getLongDescription() const {
  return "Structures such as weirs or gates inside the computational domain compute the flow "
         "over an edge with a special formula: they produce an outflow and a corresponding "
         "inflow in the same grid.<br/>"
         "Unlike a normal boundary, two strings are needed, and both must hold the same number "
         "of nodes in the same order (direction).<br/>"
         "Weir and gate act in both directions; string_name1 is recommended as the outflow and "
         "string_name2 as the inflow string. The h-Q relation acts in one direction only, from "
         "string_name1 to string_name2.<br/>"
         "Combined with sediment transport, sediment stops in front of the structure; dredge "
         "sources can carry it across.";
}

std::string IRinnerboundary2d::getExample() const {
  return "HYDRAULICS\n"
         "{\n"
         "   INNER_BOUNDARY\n"
         "   {\n"
         "      type = weir\n"
         "      my = 0.85\n"
         "      string_name1 = weir_in\n"
         "      string_name2 = weir_out\n"
         "      file = weir_level.txt\n"
         "   }\n"
         "   INNER_BOUNDARY\n"
         "   {\n"
         "      type = gate\n"
         "      my = 0.7\n"
         "      string_name1 = gate_in\n"
         "      string_name2 = gate_out\n"
         "      file = gate_level.txt\n"
         "   }\n"
         "   INNER_BOUNDARY\n"
         "   {\n"
         "      type = hqrelation\n"
         "      string_name1 = gate_in     // upstream\n"
         "      string_name2 = gate_out    // downstream\n"
         "      file = hq_table.txt\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

// Returns the number of errors; a warning about the crest does not count.
int IRinnerboundary2d::validate() {
  const int inherited = InputBlock::validate();
  if (inherited > 0) return inherited;
  const IRgeom2d* geometry =
      parent_ != nullptr && parent_->parent_ != nullptr ? parent_->parent_->geom_ptr : nullptr;
  // Without a parent, as in the definition, or without a geometry there is nothing to compare the
  // strings with, so the block passes with no error.
  if (geometry == nullptr) return 0;
  const int errors = geometry->checkStringPair(*this, type_, string_name1_, string_name2_, described(), true);
  // An h-Q relation stops here because its first column is a water level and not a time, so the
  // rules of a time series do not apply. An empty series stops here too, which the crest check
  // relies on when it reads the first row.
  if (errors != 0 || (type_ != "weir" && type_ != "gate") || series_.empty()) return errors;
  // The start time comes from the plane, two levels up; both parent pointers were tested above.
  // The last text names the quantity for the messages, matching the type.
  const int faults = checkTimeSeries(*this,
                                     {file_, described(), parent_->parent_->startTime(), false,
                                      type_ == "weir" ? "weir level" : "gate level"},
                                     series_);
  // Only for a weir whose series passed, since the rows are read directly there.
  if (faults == 0 && type_ == "weir") warnOfACrestBelowItsStrings(*geometry);
  return faults;
}

// Warns when even the highest crest of the whole series lies below the lowest bed node of both
// strings. With lowest beds of 431.2 m and 430.8 m and a crest of at most 2.5 m, the bed taken is
// 430.8 on the second string, and the message proposes 430.8 + 2.5 = 433.3 m. A crest of 431.0 m
// gives no warning, nor does one equal to the bed. Needs a series with at least one row.
void IRinnerboundary2d::warnOfACrestBelowItsStrings(const IRgeom2d& geometry) {
  const std::optional<double> first = geometry.lowestBedAlong(string_name1_);
  const std::optional<double> second = geometry.lowestBedAlong(string_name2_);
  // If the bed along either string is unknown, no comparison is possible and the warning is left
  // out.
  if (!first || !second) return;
  // The crest is the second column, as the structure reads it.
  double highest = series_.front().size() > 1 ? series_.front()[1] : series_.front().back();
  // The maximum over time counts, so a movable weir that drops below the bed for a while but
  // stands above it at some other time is not reported.
  for (const std::vector<double>& row : series_) highest = std::max(highest, row.size() > 1 ? row[1] : row.back());
  // Decides both the bed value and the string named in the message, so the two always match; on
  // equal beds the first string is named.
  const bool onFirst = *first <= *second;
  const double bed = onFirst ? *first : *second;
  if (!(highest < bed)) return;
  addWarning("The weir crest of the " + described() + " never rises above " + KORVtools::toString(highest) +
             " m (the file '" + file_ + "'), below every node of its strings, the lowest at " +
             KORVtools::toString(bed) + " m on the string '" + (onFirst ? string_name1_ : string_name2_) +
             "' of the mesh '" + geometry.mesh()->path() +
             "': the water passes over the bed there as if there were no weir. A crest is an elevation in the datum "
             "of the mesh; is it written as the weir's height over the bed (" + KORVtools::toString(bed) + " + " +
             KORVtools::toString(highest) + " = " + KORVtools::toString(bed + highest) +
             " m), or from another datum?");
}

// Starts in lower case and without an article because callers put it inside a sentence, after
// "The" or "of the". For the weir of the example it reads: inner boundary on the strings 'weir_in'
// and 'weir_out' (weir).
std::string IRinnerboundary2d::described() const {
  return "inner boundary on the strings '" + string_name1_ + "' and '" + string_name2_ + "' (" + type_ + ")";
}

std::unique_ptr<InputBlock> IRinnerboundary2d::createActual(InputBlock* actualParent) {
  return makeActual<IRinnerboundary2d>(actualParent);
}

void IRinnerboundary2d::defineTags() {
  // Two sentences of the weir law come from StructureLaws.h, so their wording is changed there. As
  // a check on the gate formula in the text: an opening a of 0.5 m under a depth h of 2 m gives r
  // = 0.25, C = 0.617 and mu = 0.575, hence q of about 1.80 m2/s when the jet is not drowned.
  addLogicalTag(textTag("type",
                        "Kind of structure:<ul><li><b>weir</b>: flow over a weir, in both "
                        "directions, from the higher water level z_u to the lower z_d: per "
                        "metre of the strings q = 2/3 mu (2 g)^(1/2) h^(3/2) f, h = z_u - z_c "
                        "the head over the crest z_c (the level of 'file', at least the higher "
                        "mean bed of a pair of edges), mu = 'my', the Poleni factor; " +
                            automaticPoleniText() + "; " + weirSubmergenceText() + ".</li>"
                        "<li><b>gate</b>: flow under a gate whose lower edge stands at the level "
                        "of 'file', from the side of string_name1 to that of string_name2: per "
                        "metre q = mu a (2 g h)^(1/2), a the opening from the sill (the higher "
                        "mean bed of a pair of edges) to the gate, h and h_d the depths of the "
                        "water over the sill on the two sides, nothing while h <= h_d; mu = 'my', "
                        "or with 'my' -1 mu = C / (1 + C a / h)^(1/2) of the jet's contraction "
                        "C = 1 / (1 + 0.64 (1 - r^2)^(1/2)), r = a / h (at most 1), and then, "
                        "drowned once h_d exceeds the jet's conjugate depth "
                        "0.5 C a ((1 + 16 h / (C a (1 + C r)))^(1/2) - 1), multiplied by "
                        "((A - ((h_d / h)^2 + A^2 - 1)^(1/2)) (1 + C r))^(1/2) with "
                        "A = 1 - 2 C r (1 - C s), s = a / h_d (at most 1). The gate flows so once "
                        "the water on the side of string_name1 rises 2 minimum_water_depth above "
                        "the gate's lower edge, until it falls to one minimum_water_depth above "
                        "it; below, the water crosses the sill both ways as in an open channel. A "
                        "gate within minimum_water_depth of the sill is closed.</li>"
                        "<li><b>hqrelation</b>: a discharge that follows the h-Q table of the "
                        "upstream section, from string_name1 to string_name2</li></ul>",
                        "", defaults::innerBoundaryType, this, &type_,
                        {"gate", "weir", "hqrelation"}, Presence::Mandatory));
  addLogicalTag(oneWordTag("string_name1",
                           "Name of a STRINGDEF cross-section string, usually the expected "
                           "outflow side; for 'hqrelation' the upstream string.",
                           "", defaults::innerBoundaryStringName, this, &string_name1_,
                           Presence::Mandatory));
  addLogicalTag(oneWordTag("string_name2",
                           "Name of the second STRINGDEF string, usually the expected inflow "
                           "side; for 'hqrelation' the downstream string.",
                           "", defaults::innerBoundaryStringName, this, &string_name2_,
                           Presence::Mandatory));
  // Fills two members at once: file_ keeps the name, which the messages quote, and series_ the
  // rows, which validate works on.
  addLogicalTag(seriesTag("file",
                          "Two-column file: time and weir or gate level for 'weir' and 'gate' "
                          "(needed even for a constant level); water level h (first column) and "
                          "discharge Q (second column) of the upstream section for "
                          "'hqrelation'.",
                          defaults::innerBoundaryFile, this, &file_, &series_,
                          Presence::Mandatory));
  // Has no condition on type, unlike the momentum factor below.
  addLogicalTag(realTag("my",
                        "Discharge coefficient of the weir (its Poleni factor) or of the gate "
                        "(mu of its law), for calibration. Left at -1.0, the weir law chooses it "
                        "from the head over the crest, the gate law from the contraction of the "
                        "jet (see type).",
                        "", unsetMy, this, &my_, "[-]",
                        makeRealRange(true, false, 0.0, true, true, 1.0)));
  // Wrapped twice: the inner condition ties the tag to gates and h-Q relations, the outer one
  // attaches the reason why its value has no effect on the fluxes.
  addLogicalTag(readNotUsed(
      usedIf(realTag("momentum_factor",
                     "Factor on the momentum terms (not the pressure terms) of the water entering "
                     "at the second string; 0 lets the water enter without momentum (a sharp "
                     "drop).",
                     noMomentumChange, noMomentumChange, this, &momentum_factor_, "[-]"),
             "type", std::vector<std::string>{"gate", "hqrelation"}),
      "the inner gate and h-Q structure keep it, but their fluxes do not depend on it"));
}

}  // namespace KORVparse
