/*
 * Defines and checks one source or sink of a river chain: lateral inflow, overflow over the bank,
 * a side weir or a bottom opening. The `type` tag steers everything: defineTags ties the other
 * tags to the types that use or require them, and validate picks the lookup that fits the type.
 * The lookups turn cross-section names into positions in the order given by GEOMETRY, counted from
 * 1, and store them in the members. They therefore need an actual block whose parents are linked,
 * and they run only once the inherited tag checks have passed.
 */
#include "KORVparse/chain/IRextsrc1d.h"

#include "KORVparse/tree/LinkedBlock.h"

#include "KORVparse/chain/ChainRegion.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRgeom1d.h"
#include "KORVparse/chain/IRhydr1d.h"
#include "KORVparse/chain/IRsrc1d.h"
#include "KORVparse/tags/InputTagCondUsedIf.h"
#include "KORVparse/tags/InputTagFile.h"
#include "KORVparse/tags/InputTagList.h"
#include "KORVparse/tags/InputTagNumber.h"
#include "KORVparse/tags/TagMakers.h"
#include "KORVparse/top/TimeSeriesChecks.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

namespace {

namespace defaults = Korvella::defaults::chain1d;

// These texts serve both as start values in resetMembers and as the defaults given to the tags in
// defineTags, so the two stay equal as long as both use the constants.
const std::string unsetFile = "unspecified_file.txt";
const std::string unsetName = "unspecified_name";
const std::string unsetValue = "-1.0";
const std::string oneText = "1.0";

// A position counted from 0 as one counted from 1; -1 stays.
int fromOne(int index) { return index == -1 ? -1 : index + 1; }

}  // namespace

IRextsrc1d::IRextsrc1d(InputBlock* logicalParent)
    : InputBlock("EXTERNAL_SOURCE", logicalParent, false, true) {
  resetMembers();
  defineTags();
}

// An actual block also gets its typed parent here, which geometry() needs for its way up to the
// region.
IRextsrc1d::IRextsrc1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  defineTags();
  parent_ = actualParentAs<IRsrc1d>(*this);
}

void IRextsrc1d::resetMembers() {
  using KORVtools::toDouble;
  file_ = unsetFile;
  type_ = defaults::externalSourceType;
  // -1 stands for a position not found yet; checkSingleCrossSection replaces it during validation.
  csIndex_ = KORVtools::toInt("-1");
  series_.clear();
  cross_section_ = defaults::externalSourceCrossSection;
  cross_sections_.clear();
  csIndexOff_.clear();
  name_ = unsetName;
  addKeyTagName("name");
  addKeyTagName("cross_section");
  weir_crest_height_ = toDouble(unsetValue);
  weir_crest_length_ = toDouble(unsetValue);
  poleni_ = toDouble(unsetValue);
  momentum_sink_ = defaults::externalSourceMomentumSink;
  momentum_factor_ = toDouble(oneText);
  opening_width_ = toDouble(unsetValue);
  contraction_coeff_ = toDouble(unsetValue);
  correction_coeff_ = toDouble(oneText);
}

std::string IRextsrc1d::getShortDescription() const {
  return "Specifies sources and sinks static or in time for parts or the whole area. ";
}

std::string IRextsrc1d::getLongDescription() const {
  return "The block is used for additional sources, mostly lateral inflow and outflow. Without "
         "any source block the additional source is zero. A coupled source needs no file: its "
         "values come from the coupling.";
}

std::string IRextsrc1d::getExample() const {
  return "SOURCE\n"
         "{\n"
         "   EXTERNAL_SOURCE\n"
         "   {\n"
         "      name = inflow_tributary\n"
         "      type = qlateral\n"
         "      cross_section = QP84.200\n"
         "      side = right\n"
         "      file = tributary.txt\n"
         "   }\n"
         "   EXTERNAL_SOURCE\n"
         "   {\n"
         "      name = overflow_left\n"
         "      type = off_channel\n"
         "      cross_sections = ( QP84.400 QP84.600 )\n"
         "      side = left\n"
         "   }\n"
         "   EXTERNAL_SOURCE\n"
         "   {\n"
         "      name = side_weir\n"
         "      type = sideweir\n"
         "      cross_section = QP84.600\n"
         "      weir_crest_height = 545.2\n"
         "      weir_crest_length = 12.0\n"
         "      poleni = 0.325\n"
         "      momentum_sink = yes\n"
         "      momentum_factor = 1.0\n"
         "   }\n"
         "   EXTERNAL_SOURCE\n"
         "   {\n"
         "      name = drain\n"
         "      type = bottom_opening\n"
         "      cross_section = QP85.800\n"
         "      opening_width = 2.0\n"
         "      contraction_coeff = 0.9\n"
         "      correction_coeff = 1.0\n"
         "   }\n"
         "}\n";
}

// Climbs from the source block over the hydraulics to the region. The result is null if a step is
// missing or if the region has no GEOMETRY, so callers must test it.
const IRgeom1d* IRextsrc1d::geometry() const {
  if (parent_ == nullptr || parent_->parent_ == nullptr || parent_->parent_->parent_ == nullptr)
    return nullptr;
  return parent_->parent_->parent_->geom_ptr;
}

// Stores the position counted from 1: the first section of the order has index 0 and gives 1. An
// unknown name leaves -1 in csIndex_ and counts as one error.
int IRextsrc1d::checkSingleCrossSection(const IRgeom1d& geometry) {
  csIndex_ = fromOne(geometry.getCrossSectionIndex(cross_section_));
  if (csIndex_ != -1) return 0;
  addError(IRgeom1d::sourceNotInOrderError(cross_section_));
  return 1;
}

int IRextsrc1d::checkOffChannelCrossSections(const IRgeom1d& geometry) {
  // Any other number of names ends the check without an error and leaves csIndexOff_ empty.
  if (cross_sections_.size() != 2) return 0;
  int errors = 0;
  const std::string& first = cross_sections_[0];
  const std::string& second = cross_sections_[1];
  const int firstPosition = fromOne(geometry.getLastCrossSectionIndex(first));
  const int secondPosition = fromOne(geometry.getLastCrossSectionIndex(second));
  // Both names are tested before leaving, so a user who misspelled both sees two errors at once.
  for (const auto& [name, position] :
       {std::pair(first, firstPosition), std::pair(second, secondPosition)})
    if (position == -1) {
      addError("Cross section '" + name +
               "' for offchannel EXTERNAL_SOURCE could not be found in the cross-section order. "
               "Use the exact names of the two bounding cross sections as defined in GEOMETRY "
               "'cross_section_order'.");
      ++errors;
    }
  // Two unknown names would both have position -1 and be reported below as identical, so the
  // comparisons need both positions to be valid.
  if (firstPosition == -1 || secondPosition == -1) return errors;
  if (firstPosition == secondPosition) {
    addError(
        "Both cross sections for offchannel EXTERNAL SOURCE are identical. You have to "
        "provide two different cross_sections as defined in GEOMETRY. The offchannel will "
        "act between these two cross sections.");
    ++errors;
  }
  // Positions grow downstream: the pair (2, 4) passes, while (4, 2) is an error. An equal pair
  // such as (3, 3) was reported above and does not count a second time here.
  if (secondPosition < firstPosition) {
    addError("Cross section '" + second + "' and '" + first +
             "' for offchannel EXTERNAL SOURCE are not in successive order. Both cross sections "
             "need to be in order from up- to downstream according to the definitions in "
             "GEOMOETRY block.");
    ++errors;
  }
  // Filled once both names are known, also for a pair reported above; the returned count is what
  // tells the caller that the pair is wrong.
  csIndexOff_ = {firstPosition, secondPosition};
  return errors;
}

// Checks what the tags alone cannot show: that the named cross sections exist in GEOMETRY and, for
// a qlateral, that its discharge has a source. Besides returning the number of errors it fills
// csIndex_ or csIndexOff_, so the positions are not available before it has run.
int IRextsrc1d::validate() {
  int errors = InputBlock::validate();
  // The checks below build on the type and the names, so they are skipped when the tags themselves
  // have errors.
  if (errors != 0) return errors;
  // Without GEOMETRY (reported by the region) there are no names to look up.
  const IRgeom1d* order = geometry();
  if (type_ == "qlateral" || type_ == "coupling_qlateral") {
    if (order != nullptr) errors += checkSingleCrossSection(*order);
    // Counted from this block, three steps up lead over SOURCE and HYDRAULICS to KORVCHAIN_1D, and
    // the fourth to DOMAIN. Moving the block within the tree means changing both paths and
    // geometry().
    const ChainRegion region = findChainRegion(*this, "../../../..", "../../..");
    errors += region.errors;
    // This must come before the code below, which asks the region for its controllers and follows
    // region.chain.
    if (!region.complete()) return errors;
    // One of the two is enough: a series file or a controller that addresses this source by its
    // name. The coupled type is exempt, since its values come from the coupling.
    if (type_ == "qlateral" && getNumTagsNamed("file") == 0 && !region.controls(name_)) {
      addError(
          "For the qlateral source, you have either to define the qseries via a series "
          "file or have a controller defining the inflow.");
      ++errors;
    }
    // A file that gave no rows is not checked here. The last flag is false, unlike for a
    // hydrograph: the discharge of a source may be negative, which makes it a sink.
    if (type_ == "qlateral" && getNumTagsNamed("file") > 0 && !series_.empty())
      errors += checkTimeSeries(*this, {file_, "source '" + name_ + "' (qlateral)", region.chain->startTime(), false},
                                series_);
    return errors;
  }
  if (type_ == "off_channel" || type_ == "coupling_off_channel")
    return order == nullptr ? errors : errors + checkOffChannelCrossSections(*order);
  // With the branches above, this covers all seven values that the `type` tag allows, so the last
  // return serves only a type outside that list. A new type needs a branch here as well as an
  // entry in the conditions of defineTags.
  if (type_ == "sideweir" || type_ == "coupling_sideweir" || type_ == "bottom_opening")
    return order == nullptr ? errors : errors + checkSingleCrossSection(*order);
  return errors;
}

std::unique_ptr<InputBlock> IRextsrc1d::createActual(InputBlock* actualParent) {
  return makeActual<IRextsrc1d>(actualParent);
}

// Binds each tag to the member that receives its value. Tags wrapped in usedIf or requiredIf
// depend on the value of `type`; the type names are repeated in these conditions and in validate,
// and must be spelled the same in both.
void IRextsrc1d::defineTags() {
  // The leading number is the count of names that follow and must change with the list. Each call
  // makes a new vector, so several tags can take the same condition.
  const auto sideWeirs = [] { return makeStringVector(2, "sideweir", "coupling_sideweir"); };
  const auto outflows = [] {
    return makeStringVector(3, "sideweir", "coupling_sideweir", "bottom_opening");
  };
  const auto bottomOpening = [] { return makeStringVector(1, "bottom_opening"); };
  // The first three arguments describe the lower bound (present, included, value) and the last
  // three the upper one. notNegative thus accepts 0 and has no upper limit, while fraction accepts
  // 0 to 1 with both ends.
  const ValueRange<double> notNegative = makeRealRange(true, true, 0.0, false, false, 0.0);
  const ValueRange<double> fraction = makeRealRange(true, true, 0.0, true, true, 1.0);

  addLogicalTag(std::make_unique<InputTagString>(
      "name", "Unique identifier of the source, by which controllers and couplings address it.", "",
      unsetName, this, true, false, initRestrictedValues(false), &name_,
      std::make_unique<InputTagValidatorOneWord>()));
  addLogicalTag(std::make_unique<InputTagString>(
      "type",
      "Kind of source:<ul>"
      "<li><b>off_channel</b>: overflow over the lateral edge of the cross sections between "
      "the two 'cross_sections', like a lateral weir whose crest is the extreme point of the "
      "chosen 'side'.</li>"
      "<li><b>qlateral</b>: in- or outflow at the 'side' of one 'cross_section', with its "
      "discharge over time from 'file' (or from a controller).</li>"
      "<li><b>bottom_opening</b>: outflow through an opening in the bottom of one "
      "'cross_section': Q = L * w * c_con * v * (c_corr * h / (h + h_v))^0.5 with L the length "
      "of the cross-sectional element, w the 'opening_width', c_con the 'contraction_coeff', "
      "c_corr the 'correction_coeff', h the flow depth above the mean bottom level, h_v the "
      "velocity head and v the flow velocity.</li>"
      "<li><b>sideweir</b>: outflow over a side weir at one 'cross_section' with "
      "'weir_crest_height', 'weir_crest_length' and 'poleni' by the Poleni weir formula "
      "Q = 2/3 * &mu; * L * (2 g)^0.5 * h^1.5 with the crest length L, the Poleni coefficient "
      "&mu; and the flow depth h above the crest.</li>"
      "<li><b>coupling_off_channel, coupling_qlateral, coupling_sideweir</b>: the same, coupled "
      "to another sub-domain.</li></ul>",
      "", defaults::externalSourceType, this, true, false,
      makeRestrictedValues(7, "off_channel", "coupling_off_channel", "qlateral",
                           "coupling_qlateral", "sideweir", "coupling_sideweir", "bottom_opening"),
      &type_, nullptr));
  // Used but not required, because a controller may supply the discharge instead; validate reports
  // a qlateral that has neither.
  addLogicalTag(usedIf(seriesTag("file",
                                 "File with the discharge of the source over time in [m3/s]; a "
                                 "negative discharge is a sink.",
                                 unsetFile, this, &file_, &series_),
                       "type", makeStringVector(1, "qlateral")));
  // These five types are the ones that validate sends to checkSingleCrossSection. A type missing
  // here could reach that lookup with the start value as its name.
  addLogicalTag(requiredIf(
      textTag("cross_section", "Name of the cross section at which the source acts.", "",
              defaults::externalSourceCrossSection, this, &cross_section_, {}, Presence::Mandatory),
      "type",
      makeStringVector(5, "qlateral", "coupling_qlateral", "sideweir", "coupling_sideweir",
                       "bottom_opening")));
  // The parser is set up for two names, the number that checkOffChannelCrossSections expects, with
  // the upstream one first.
  addLogicalTag(requiredIf(
      std::make_unique<InputTagList<std::string>>(
          "cross_sections", "The two cross sections between which the outflow over the bank acts.",
          "", "", this, true, false, &cross_sections_, "", std::vector<std::string>{}, "",
          std::make_unique<WhiteSpaceListParser<std::string>>(2)),
      "type", makeStringVector(2, "off_channel", "coupling_off_channel")));
  // The side carries no condition on the type, so it is not tied to the lateral kinds.
  addLogicalTag(textTag("side",
                        "Side of the cross section (seen in flow direction) on which the source "
                        "acts.",
                        "", "", this, &side_, {"left", "right"}));
  // A side weir without its geometry would run with the start values -1.
  addLogicalTag(requiredIf(
      realTag("weir_crest_height", "Absolute crest elevation of the side weir [m].", "", unsetValue,
              this, &weir_crest_height_, "", makeUnboundedRealRange(), Presence::Mandatory),
      "type", sideWeirs()));
  // The lower bound is excluded here, so a length of 0 is refused, whereas notNegative would let
  // it pass.
  addLogicalTag(
      requiredIf(realTag("weir_crest_length", "Length of the side weir [m].", "", unsetValue, this,
                         &weir_crest_length_, "",
                         makeRealRange(true, false, 0.0, false, false, 0.0), Presence::Mandatory),
                 "type", sideWeirs()));
  // By the formula given under `type`, a coefficient of 0.325, a crest 12 m long and a depth of 1
  // m above it give 2/3 * 0.325 * 12 * (2 * 9.81)^0.5, about 11.5 m3/s.
  addLogicalTag(requiredIf(realTag("poleni", "Poleni coefficient of the side-weir outflow [-].", "",
                                   unsetValue, this, &poleni_, "", fraction, Presence::Mandatory),
                           "type", sideWeirs()));
  addLogicalTag(usedIf(
      textTag("momentum_sink", "Whether the outflow also removes momentum from the channel.", "yes",
              defaults::externalSourceMomentumSink, this, &momentum_sink_, {"yes", "no"}),
      "type", outflows()));
  // May be left out: the start value 1.0 lies in the range and keeps the momentum sink
  // proportional to the outflow.
  addLogicalTag(usedIf(realTag("momentum_factor",
                               "Factor on the momentum source term [-]; with 1.0 the momentum "
                               "sink is proportional to the outflow.",
                               oneText, oneText, this, &momentum_factor_, "", notNegative),
                       "type", outflows()));
  // The start values -1 lie outside the ranges: both must be written for a bottom opening.
  addLogicalTag(
      requiredIf(realTag("opening_width", "Width of the bottom opening [m].", "", unsetValue, this,
                         &opening_width_, "", notNegative, Presence::Mandatory),
                 "type", bottomOpening()));
  // The discharge grows in proportion to this value: 0.9 gives nine tenths of the outflow that 1.0
  // would give, and 0 closes the opening.
  addLogicalTag(requiredIf(
      realTag("contraction_coeff",
              "Contraction coefficient of the bottom opening (depends on its geometry) "
              "[-].",
              "", unsetValue, this, &contraction_coeff_, "", fraction, Presence::Mandatory),
      "type", bottomOpening()));
  // Unlike the two tags before it, this one may be omitted, since its start value 1.0 is valid and
  // leaves the depth in the formula unscaled.
  addLogicalTag(
      usedIf(realTag("correction_coeff", "Correction coefficient of the bottom opening [-].",
                     oneText, oneText, this, &correction_coeff_, "", notNegative),
             "type", bottomOpening()));
}

}  // namespace KORVparse
