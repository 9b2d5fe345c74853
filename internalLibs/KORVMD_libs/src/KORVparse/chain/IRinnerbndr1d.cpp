/*
 * Describes a weir or gate between two neighbouring cross sections and checks that the input fits
 * the chain it stands in. The constructors set start values, register tags that write into the
 * members, and make the first section name the key of the block. Validation goes from the general
 * to the particular: the inherited tag checks, then the width and the places in the section order,
 * and last the time series, the gate's sill and the width of the sections. Each stage relies on
 * the one before, so it runs only when no error has been found. The flow formulas appear here just
 * as help texts of the tags.
 */
#include "KORVparse/chain/IRinnerbndr1d.h"

#include "KORVparse/tree/LinkedBlock.h"

#include "KORVparse/chain/GeometryFile.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRgeom1d.h"
#include "KORVparse/chain/IRhydr1d.h"
#include "KORVparse/chain/StructureChecks.h"
#include "KORVparse/doc/StructureLaws.h"
#include "KORVparse/grammar/InputParserCommon.h"
#include "KORVparse/tags/InputTagCondExclusive.h"
#include "KORVparse/tags/InputTagCondUsedIf.h"
#include "KORVparse/tags/InputTagFile.h"
#include "KORVparse/tags/InputTagNumber.h"
#include "KORVparse/tags/TagMakers.h"
#include "KORVparse/top/TimeSeriesChecks.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"

#include <cstdlib>

#include <tuple>

namespace KORVparse {

namespace {

namespace defaults = Korvella::defaults::chain1d;

// Start text of the three section names. While it stands, the lookups in validate() fail unless a
// cross section carries this very name.
const std::string unsetName = "unspecified_stringname";
const std::string unsetType = "notype";
// As a width or a size this lies outside the positive range of the tags, so it cannot be mistaken
// for a value from the input.
const std::string unsetValue = "-100.0";
const std::string zeroValue = "0.0";
const std::string unsetSizeFile = "unspecified_file";
const std::string criticalText = "critical";

}  // namespace

// The flags make the block optional and repeatable, the opposite of INITIAL. As several may stand
// in one HYDRAULICS block, the key tag is needed to tell them apart.
IRinnerboundary1d::IRinnerboundary1d(InputBlock* logicalParent)
    : InputBlock("INNER_BOUNDARY", logicalParent, false, true) {
  resetMembers();
  defineTags();
  addKeyTagName("cross_section_name_1");
}

// Only this constructor sets parent_, the way from the structure up to the chain and its geometry.
// The checks follow it without a null test, so they are meant for blocks of the actual input and
// not for the definition.
IRinnerboundary1d::IRinnerboundary1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  parent_ = actualParentAs<IRhydr1d>(*this);
  defineTags();
  addKeyTagName("cross_section_name_1");
}

// Groups the members by their start value and sets each group through pointers to its members. A
// new numeric member has to join one of the groups, or be set on its own, to start with a defined
// value.
void IRinnerboundary1d::resetMembers() {
  using KORVtools::toDouble;
  type_ = unsetType;
  cross_section_name_1_ = unsetName;
  cross_section_name_2_ = unsetName;
  ehead_reference_location_ = unsetName;
  calculation_type_ = criticalText;
  gate_type_ = defaults::innerBoundaryGateType;
  weir_level_file_ = defaults::boundaryWeirLevelFile;
  gate_level_file_ = defaults::boundaryWeirLevelFile;
  width_file_ = defaults::boundaryWidthFile;
  gate_size_file_ = unsetSizeFile;
  // An empty table later means that no series was read; checkAgainstItsSections() skips such a
  // table.
  for (Korvella::SerieTable* table :
       {&weir_level_serie_, &width_serie_, &gate_level_serie_, &gate_size_serie_})
    table->clear();
  // The three coefficients share one default text, so changing it for weir_my changes the flap
  // coefficient and the contraction factor as well.
  for (double* member : {&weir_my_, &gate_my_, &contraction_factor_})
    *member = toDouble(defaults::innerBoundaryWeirMy);
  for (double* member :
       {&width_, &weir_level_, &weir_bottom_level_, &gate_level_, &gate_size_, &embankement_slope_})
    *member = toDouble(unsetValue);
  for (double* member : {&gate_bottom_level_, &num_piers_, &c_pier_, &c_abutments_, &zweir_fac_a_,
                         &zweir_fac_b_, &margin_})
    *member = toDouble(zeroValue);
  // Both pairs start equal, so the radial gate has the same law on either side of margin until one
  // of the four is set.
  a1_ = a2_ = toDouble(defaults::innerBoundaryA);
  b1_ = b2_ = toDouble(defaults::innerBoundaryB);
}

std::string IRinnerboundary1d::getShortDescription() const {
  return "This block is used to define inner boundaries within a 1D grid. Possible choices are "
         "weir and gate. ";
}

std::string IRinnerboundary1d::getLongDescription() const {
  return "Inner boundaries model structures such as a weir or a gate inside the domain: the "
         "flow over one edge is computed with a special formula, which gives an outflow from "
         "one element and a matching inflow into the other. The two cross sections between "
         "which the structure lies are named. The structures act in both directions, from the "
         "higher to the lower water surface elevation.";
}

std::string IRinnerboundary1d::getExample() const {
  return "HYDRAULICS\n"
         "{\n"
         "   INNER_BOUNDARY\n"
         "   {\n"
         "      type = weir\n"
         "      weir_my = 0.65\n"
         "      cross_section_name_1 = QP84.200\n"
         "      cross_section_name_2 = QP84.400\n"
         "      ehead_reference_location = QP84.000\n"
         "      width = 30.0\n"
         "      weir_level_file = weirlevel.txt\n"
         "   }\n"
         "   INNER_BOUNDARY\n"
         "   {\n"
         "      type = gate\n"
         "      gate_type = sluice_gate\n"
         "      contraction_factor = 0.62\n"
         "      cross_section_name_1 = QP85.600\n"
         "      cross_section_name_2 = QP85.800\n"
         "      ehead_reference_location = QP85.400\n"
         "      width = 12.0\n"
         "      gate_bottom_level = 402.0\n"
         "      gate_level_file = gatelevel.txt\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

// Returns the number of errors. It collects what it can in one run, so that a user sees a missing
// width and a misspelt section together, and stops early only where the next step would lack its
// ground.
int IRinnerboundary1d::validate() {
  int errors = InputBlock::validate();
  if (errors != 0) return errors;
  // Without a width the structure formulas work with the start value -100 m.
  if (getNumTagsNamed("width") == 0 && getNumTagsNamed("width_file") == 0) {
    // The two width tags exclude each other in defineTags(), which rules out both at once but not
    // the lack of both. That case is caught here.
    addError("Inner boundary of type '" + type_ +
             "' needs either a 'width' for constant width or a 'width_file' containing varying "
             "width in time.");
    ++errors;
  }
  const IRgeom1d* geometry = parent_->parent_->geom_ptr;
  // Without a geometry link there is no order to look the names up in. The count goes back as it
  // stands, so a missing width is still reported.
  if (geometry == nullptr) return errors;
  // The results are positions in cross_section_order_, counted from 0, or -1 for a name that is
  // not in it.
  const int first = geometry->getLastCrossSectionIndex(cross_section_name_1_);
  const int second = geometry->getLastCrossSectionIndex(cross_section_name_2_);
  const std::vector<std::string>& order = geometry->cross_section_order_;
  // Both names go through the same test, so two unknown names give two errors, each with its own
  // tag.
  for (const auto& [tag, name, position] :
       {std::tuple("cross_section_name_1", cross_section_name_1_, first),
        std::tuple("cross_section_name_2", cross_section_name_2_, second)})
    if (position == -1) {
      addError("The " + std::string(tag) + " '" + name +
               "' of the inner boundary is not in the cross_section_order of the GEOMETRY "
               "block" +
               (order.empty() ? std::string(".")
                              : ", which runs from '" + order.front() + "' to '" + order.back() +
                                    "'.") +
               " Use the exact names of two neighbouring cross sections of the chain.");
      ++errors;
    }
  // The tests for -1 are needed: an unknown first name (-1) and a second at position 0 differ by 1
  // and would pass as neighbours. Either order of the two names is accepted, while the same name
  // twice has the difference 0 and is refused.
  if (first != -1 && second != -1 && std::abs(first - second) != 1) {
    addError(notNeighboursText(order, first, second));
    ++errors;
  }
  // The energy head of the weir and pier formulas is read there.
  if (geometry->getCrossSectionIndex(ehead_reference_location_) == -1) {
    addError("The ehead_reference_location '" + ehead_reference_location_ +
             "' of the inner boundary is not in the cross_section_order of the GEOMETRY block. "
             "Use the exact name of a cross section of the chain.");
    ++errors;
  }
  // The last stage uses the geometry link and the section names without testing them again, so it
  // must not run after an error.
  return errors != 0 ? errors : checkAgainstItsSections();
}

// Expects two positions that are in the order and are not neighbours. It words the error for two
// cases, the same section named twice and sections with others between them, and proposes a second
// name where one exists.
std::string IRinnerboundary1d::notNeighboursText(const std::vector<std::string>& order, int first,
                                                  int second) const {
  // The neighbour of the first toward the second (the next one, when both are one): the cross
  // section meant most likely.
  const int last = static_cast<int>(order.size()) - 1;
  // With five sections (0 to 4), first = 1 and second = 4 give 2, and first = 3 and second = 0
  // give 2. If both are 4 there is no next section, so the result is 3; if both are 0 it is 1.
  const int meant = second < first || (second == first && first == last) ? first - 1 : first + 1;
  // On a chain of one section both positions are 0 and the proposal would be -1, so the range test
  // leaves the question out.
  const std::string remedy = meant >= 0 && meant < static_cast<int>(order.size())
                                 ? " Is cross_section_name_2 = " + order[static_cast<std::size_t>(meant)] + " meant?"
                                 : "";
  const std::string rule = ": a structure stands on the edge between two neighbouring cross sections of the "
                           "chain.";
  // This case has to return before the list below is built: with equal positions its start would
  // lie behind its end.
  if (first == second)
    return "The cross_section_name_1 and the cross_section_name_2 of the " + described() + " both name '" +
           cross_section_name_1_ + "'" + rule + remedy;
  // Both ends are left out: positions 1 and 4 give the sections 2 and 3. As the two are neither
  // equal nor neighbours, the list has at least one entry.
  std::vector<std::string> between(order.begin() + std::min(first, second) + 1, order.begin() + std::max(first, second));
  // Long gaps are cut to three names: of five sections between, three are quoted and the text goes
  // on with "and 2 more".
  const std::size_t shown = std::min<std::size_t>(between.size(), 3);
  std::string names = quotedList({between.begin(), between.begin() + static_cast<std::ptrdiff_t>(shown)});
  if (between.size() > shown) names += " and " + std::to_string(between.size() - shown) + " more";
  return "The cross_section_name_1 '" + cross_section_name_1_ + "' and the cross_section_name_2 '" +
         cross_section_name_2_ + "' of the " + described() + " are no neighbours in the cross_section_order (" +
         names + (between.size() == 1 ? " stands" : " stand") + " between them)" + rule + remedy;
}

// The common name of the structure in the messages. It holds type and both sections, since the
// type alone would not tell two weirs of one chain apart.
std::string IRinnerboundary1d::described() const {
  return "inner boundary (" + type_ + ") between '" + cross_section_name_1_ + "' and '" + cross_section_name_2_ + "'";
}

// Relies on validate() having found no errors: parent_, the chain and its geometry link are used
// without a test. Returns the errors of the series and of the sill; a structure that is too wide
// adds only a warning.
int IRinnerboundary1d::checkAgainstItsSections() {
  const IRcalc1d& chain = *parent_->parent_;
  int errors = 0;
  // The tuples hold pointers, so neither names nor tables are copied. The presence of the tag has
  // to be asked for because the file members carry default names even when the input gives none.
  // An empty table is passed over.
  for (const auto& [tag, file, rows] : {std::tuple("width_file", &width_file_, &width_serie_),
                                        std::tuple("weir_level_file", &weir_level_file_, &weir_level_serie_),
                                        std::tuple("gate_level_file", &gate_level_file_, &gate_level_serie_),
                                        std::tuple("gate_size_file", &gate_size_file_, &gate_size_serie_)})
    if (getNumTagsNamed(tag) > 0 && !rows->empty())
      errors += checkTimeSeries(*this, {*file, described(), chain.startTime(), false}, *rows);
  // The constant level and the series are both handed over, since either of the two may describe
  // the lower edge. A weir has no sill to compare with.
  if (type_ == "gate")
    errors += refuseAGateBelowItsSill(*this, described(), gate_level_, gate_level_file_, gate_level_serie_,
                                      gate_bottom_level_);
  // Only a constant width is compared with the sections; a structure with a width_file leaves
  // here, as does one whose geometry file is not available.
  const GeometryFile* sections = chain.geom_ptr->geometryFile();
  if (sections == nullptr || getNumTagsNamed("width") == 0) return errors;
  // The wider of its two cross sections.
  const GeometrySection* first = sections->find(cross_section_name_1_);
  const GeometrySection* second = sections->find(cross_section_name_2_);
  // A section that is not found gives way to the other. With top widths of 20 m and 35 m the one
  // of 35 m is taken, and with equal widths the first. If neither is found the result is null,
  // which the next test catches.
  const GeometrySection* wider =
      first == nullptr || (second != nullptr && second->topWidth > first->topWidth) ? second : first;
  if (wider != nullptr)
    if (const auto wide = structureWiderThanItsSection(described(), width_, *wider, sections->path)) addWarning(*wide);
  return errors;
}

std::unique_ptr<InputBlock> IRinnerboundary1d::createActual(InputBlock* actualParent) {
  return makeActual<IRinnerboundary1d>(actualParent);
}

// Most tags are built in layers: the tag itself, around it the condition under which it is used,
// and outermost its exclusion of a partner tag. An exclusion is written on both partners, so
// renaming one tag means changing the other's entry too.
void IRinnerboundary1d::defineTags() {
  // Gates are in this list because water below the gate's lower edge flows over the sill as over a
  // weir, so the weir tags serve both kinds.
  const std::vector<std::string> weirOrGate =
      makeStringVector(4, "weir", "coupling_weir", "gate", "coupling_gate");
  const std::vector<std::string> gates = makeStringVector(2, "gate", "coupling_gate");
  // A sluice gate has no flap and therefore no gate size or flap coefficient.
  const std::vector<std::string> flapGates =
      makeStringVector(2, "gate_with_flap", "radial_gate_with_flap");
  // The radial gate is missing here because its coefficient comes from the a and b laws and not
  // from a contraction factor. The gate with flap is in both lists and uses both sets of tags.
  const std::vector<std::string> contractedGates =
      makeStringVector(2, "gate_with_flap", "sluice_gate");
  const std::vector<std::string> radialGate = {"radial_gate_with_flap"};
  // The second flag tells whether the limit 0 itself is allowed: not for widths and sizes, but for
  // pier counts and loss coefficients, where 0 switches the reduction off. Neither range has an
  // upper limit.
  const ValueRange<double> positive = makeRealRange(true, false, 0.0, false, false, 0.0);
  const ValueRange<double> notNegative = makeRealRange(true, true, 0.0, false, false, 0.0);
  const ValueRange<double> unbounded = makeUnboundedRealRange();
  const RestrictedValues any = initRestrictedValues(false);

  // By the weir formula given here, a width of 30 m without piers, mu = 0.65 and an overtopping
  // depth of 1 m give 2/3 * 30 * 0.65 * 4.43, about 57.6 m3/s. The value list at the end holds the
  // kinds this block accepts, and the conditions of the other tags compare with these words.
  addLogicalTag(textTag(
      "type",
      "Kind of structure:<ul>"
      "<li><b>weir</b>: Poleni's formula Q = 2/3 * b * mu * (2 g)^(1/2) * H^(3/2) with mu the "
      "weir coefficient weir_my, H the overtopping depth at the weir and the reduced width "
      "b = width - 2 * (num_piers * c_pier + c_abutments) * E0, where E0 is the energy head at "
      "the reference cross section ehead_reference_location upstream of the weir, counting "
      "only the flow cross section; " + weirSubmergenceText() + ". The weir has its own "
      "geometry, trapezoidal through embankement_slope or rectangular.</li>"
      "<li><b>gate</b>: a sluice gate or a gate with flap by Torricelli's law "
      "Q = mu b a (2 g h_u)^(1/2) with b the width (reduced by num_piers, c_pier and "
      "c_abutments as the weir's), a = gate_level - gate_bottom_level the opening, h_u = water "
      "surface elevation upstream - gate_bottom_level and, in free outflow, the gate "
      "coefficient mu = psi / (1 + psi a / h_u)^(1/2), psi the contraction_factor. A sluice "
      "gate is drowned when the water below it, h_d over the bed of the cross section "
      "downstream, stands higher than the jump below a free outflow reaches: "
      "h_d / a > ((16 h_u / (psi (1 + r) a) + 1)^(1/2) - 1) psi / 2 with r = psi a / h_u; it "
      "then lets through mu = psi (m - ((h_d / h_u)^2 + m^2 - 1)^(1/2))^(1/2) with "
      "m = 1 - 2 r (1 - psi a / h_d) (a drowned mu of 0.01 or less counts as free outflow). A "
      "gate with flap passes the free outflow under the gate and, once the water rises above "
      "its top (gate_level + gate_size), the flow over the flap as over a weir of gate_my; a "
      "radial gate with flap passes Q = phi b a (2 g (E0 - a / 2))^(1/2) under the gate with "
      "the coefficient phi = a1 * (a / E0)^b1 for openings above margin and "
      "phi = a2 * (a / E0)^b2 up to margin, and the same flap. While the water stays below the "
      "gate's lower edge, it flows over the sill as over a rectangular weir, so a gate may also "
      "need the weir tags.</li></ul>",
      "", unsetType, this, &type_, {"weir", "gate"}, Presence::Mandatory));
  // This name is also the key registered in the constructors, so renaming the tag means changing
  // both of them.
  addLogicalTag(textTag("cross_section_name_1",
                        "Name of the first cross section beside the structure, usually the "
                        "upstream one; it also names the structure for controllers and messages.",
                        "", unsetName, this, &cross_section_name_1_, {}, Presence::Mandatory));
  addLogicalTag(textTag("cross_section_name_2",
                        "Name of the second cross section, usually the downstream one.", "",
                        unsetName, this, &cross_section_name_2_, {}, Presence::Mandatory));
  addLogicalTag(
      exclusive(usedIf(realTag("width", "Constant width of the weir crest or of the gate.", "",
                               unsetValue, this, &width_, "[m]", positive),
                       "type", weirOrGate),
                "width_file"));
  // The tag fills two members, the file name and the table read from it. The name serves the
  // messages, the rows serve the checks.
  addLogicalTag(
      exclusive(usedIf(seriesTag("width_file", "File with the weir or gate width over time.",
                                 defaults::boundaryWidthFile, this, &width_file_, &width_serie_),
                       "type", weirOrGate),
                "width"));
  // No range applies, since an elevation may lie below the zero of its datum.
  addLogicalTag(exclusive(usedIf(realTag("weir_level", "Constant level of the weir crest.", "",
                                         unsetValue, this, &weir_level_, "[m a.s.l.]", unbounded),
                                 "type", weirOrGate),
                          "weir_level_file"));
  addLogicalTag(exclusive(
      usedIf(
          seriesTag("weir_level_file",
                    "File with the crest level over time: two columns, time and level; values "
                    "are interpolated in time.",
                    defaults::boundaryWeirLevelFile, this, &weir_level_file_, &weir_level_serie_),
          "type", weirOrGate),
      "weir_level"));
  addLogicalTag(usedIf(realTag("weir_bottom_level",
                               "Bottom level of the weir cross section: the lowest crest level, "
                               "and the level of a fully opened gate.",
                               "", defaults::boundaryWeirBottomLevel, this, &weir_bottom_level_,
                               "[m a.s.l.]", positive),
                       "type", weirOrGate));
  // A slope of 0 is outside the range, so upright sides cannot be given as 0; the value 999 stands
  // for them.
  addLogicalTag(usedIf(realTag("embankement_slope",
                               "Slope 1:embankement_slope of both weir embankments (trapezoidal "
                               "section); the value 999 means a rectangular section.",
                               "999", unsetValue, this, &embankement_slope_, "", positive),
                       "type", weirOrGate));
  addLogicalTag(usedIf(realTag("weir_my", "Weir coefficient of the Poleni formula.", "0.65",
                               defaults::innerBoundaryWeirMy, this, &weir_my_, "", positive),
                       "type", weirOrGate));
  // With two piers, c_pier = 0.1, c_abutments = 0.1 and E0 = 1.5 m, a width of 30 m shrinks by 2 *
  // (2 * 0.1 + 0.1) * 1.5 = 0.9 m to 29.1 m. With the start values of 0 the full width counts.
  addLogicalTag(
      usedIf(realTag("num_piers", "Number of piers at the weir cross section (a real value).",
                     zeroValue, zeroValue, this, &num_piers_, "", notNegative),
             "type", weirOrGate));
  addLogicalTag(usedIf(realTag("c_pier", "Pier loss coefficient of the width reduction.", zeroValue,
                               zeroValue, this, &c_pier_, "", notNegative),
                       "type", weirOrGate));
  addLogicalTag(usedIf(realTag("c_abutments", "Abutment loss coefficient of the width reduction.",
                               zeroValue, zeroValue, this, &c_abutments_, "", notNegative),
                       "type", weirOrGate));
  addLogicalTag(usedIf(
      textTag("calculation_type",
              "Momentum balance at the weir: 'critical' takes the flow area "
              "from the critical depth at the weir, 'standard' from the "
              "overtopping depth (may lead to a fluctuating discharge).",
              criticalText, criticalText, this, &calculation_type_, {"critical", "standard"}),
      "type", weirOrGate));
  // With both factors at their start value 0, F is 0 and the corrected level is the critical one,
  // zCritWeir. With zweir_fac_a = 1 and zweir_fac_b = 0, F is 1 and the level z stays as it is;
  // 0.5 lies halfway between.
  addLogicalTag(usedIf(realTag("zweir_fac_a",
                               "Scaling of the weir water level for 'critical': zCorr = "
                               "zCritWeir + F * (z - zCritWeir) with F = zweir_fac_a + "
                               "zweir_fac_b * flow depth.",
                               "1.0", zeroValue, this, &zweir_fac_a_, "", weirFactorRange()),
                       "type", weirOrGate));
  addLogicalTag(usedIf(realTag("zweir_fac_b", "Depth coefficient of F (see zweir_fac_a).",
                               zeroValue, zeroValue, this, &zweir_fac_b_, "", weirFactorRange()),
                       "type", weirOrGate));
  // The conditions form a chain: the type lets this tag in, and its value in turn decides on the
  // flap, contraction and radial tags below.
  addLogicalTag(usedIf(textTag("gate_type",
                               "Kind of gate: a simple sluice gate, a gate with a flap on top, or "
                               "a radial gate with a flap on top (the flap follows the gate "
                               "size). When the gate is not active the discharge is weir flow, "
                               "for which weir_bottom_level and weir_my should be given.",
                               "", defaults::innerBoundaryGateType, this, &gate_type_,
                               {"sluice_gate", "gate_with_flap", "radial_gate_with_flap"}),
                       "type", gates));
  addLogicalTag(
      usedIf(realTag("gate_my", "Weir coefficient of the flow over the flap; a calibration value.",
                     "0.65", defaults::innerBoundaryWeirMy, this, &gate_my_, "", positive),
             "gate_type", flapGates));
  // The opening is this level less the sill: a lower edge at 402.5 m over a sill at 402.0 m leaves
  // 0.5 m. A level below the sill is refused in checkAgainstItsSections().
  addLogicalTag(exclusive(usedIf(realTag("gate_level",
                                         "Level of the gate's lower edge, i.e. the top of the "
                                         "gate opening.",
                                         "", unsetValue, this, &gate_level_, "[m a.s.l.]", unbounded),
                                 "type", gates),
                          "gate_level_file"));
  addLogicalTag(exclusive(usedIf(seriesTag("gate_level_file",
                                           "File with the gate level over time: two columns, "
                                           "time and level.",
                                           defaults::boundaryWeirLevelFile, this, &gate_level_file_,
                                           &gate_level_serie_),
                                 "type", gates),
                          "gate_level"));
  addLogicalTag(
      usedIf(realTag("gate_bottom_level", "Level of the bottom sill (the level of a closed gate).",
                     "", unsetValue, this, &gate_bottom_level_, "[m a.s.l.]", positive),
             "type", gates));
  // A lower edge at 402.5 m and a size of 1.5 m put the flap at 404.0 m. The size is added to the
  // gate level, so the flap moves along when the gate does.
  addLogicalTag(exclusive(usedIf(realTag("gate_size",
                                         "Size of the gate; level of the flap = gate_level + "
                                         "gate_size.",
                                         "", unsetValue, this, &gate_size_, "[m]", positive),
                                 "gate_type", flapGates),
                          "gate_size_file"));
  addLogicalTag(exclusive(
      usedIf(seriesTag("gate_size_file",
                       "File with the gate size (movement of the flap) over "
                       "time, sizes in m.",
                       defaults::boundaryWidthFile, this, &gate_size_file_, &gate_size_serie_),
             "gate_type", flapGates),
      "gate_size"));
  addLogicalTag(usedIf(
      realTag("contraction_factor",
              "Contraction factor of the vena contracta in the gate "
              "coefficient.",
              "0.62", defaults::innerBoundaryWeirMy, this, &contraction_factor_, "", notNegative),
      "gate_type", contractedGates));
  // Unlike the tags above, this one is required for both kinds and not merely usable. validate()
  // asks only that the section is in the order; it need not be beside the structure.
  addLogicalTag(std::make_unique<InputTagCondRequiredIf>(
      textTag("ehead_reference_location",
              "Name of the cross section of the reference energy head E0, where the water "
              "surface is not yet affected by the acceleration at the structure; used for "
              "critical weir flow and for the pier and abutment reduction.",
              "", unsetName, this, &ehead_reference_location_, {}, Presence::Mandatory),
      "type", makeStringVector(2, "gate", "weir"), true));
  // With margin = 0.3 an opening of 0.2 m or 0.3 m takes a2 and b2, and one of 0.5 m takes a1 and
  // b1. At the start value 0 the second pair does not come into play for an open gate.
  addLogicalTag(usedIf(realTag("margin",
                               "Gate opening at which the radial gate switches between its two "
                               "coefficient laws.",
                               zeroValue, zeroValue, this, &margin_, "[m]", notNegative),
                       "gate_type", radialGate));
  // For an opening of 0.5 m under E0 = 2 m the ratio is 0.25; a1 = 0.6 and b1 = 0.1 then give phi
  // = 0.6 * 0.87, about 0.52. An exponent of 0 makes phi the constant a1.
  addLogicalTag(
      usedIf(realTag("a1", "Factor of the coefficient law for openings above margin.",
                     defaults::innerBoundaryA, defaults::innerBoundaryA, this, &a1_, "", unbounded),
             "gate_type", radialGate));
  addLogicalTag(
      usedIf(realTag("b1", "Exponent of the coefficient law for openings above margin.",
                     defaults::innerBoundaryB, defaults::innerBoundaryB, this, &b1_, "", unbounded),
             "gate_type", radialGate));
  // To keep phi from jumping at the opening margin, both laws have to give the same value there;
  // the tags do not check this.
  addLogicalTag(
      usedIf(realTag("a2", "Factor of the coefficient law for openings up to margin.",
                     defaults::innerBoundaryA, defaults::innerBoundaryA, this, &a2_, "", unbounded),
             "gate_type", radialGate));
  addLogicalTag(
      usedIf(realTag("b2", "Exponent of the coefficient law for openings up to margin.",
                     defaults::innerBoundaryB, defaults::innerBoundaryB, this, &b2_, "", unbounded),
             "gate_type", radialGate));
}

}  // namespace KORVparse
