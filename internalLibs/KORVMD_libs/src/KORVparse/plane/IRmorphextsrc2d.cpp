/*
 * Reads one external sediment source of a 2D region and checks that it can be placed and, for
 * dredging, that its target is unambiguous. The constructors set the members to their reset values
 * and register tags that hold the addresses of those members, so the values read from the input
 * land in the object itself. Which tags are required or used depends on the value of type.
 * validate then settles what the tags cannot express alone: one of three ways to place the source,
 * and exactly one of two dredge levels.
 */
#include "KORVparse/plane/IRmorphextsrc2d.h"

#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

namespace {

namespace defaults = Korvella::defaults::plane2d;

// Kept as text because the tags take their defaults as text; resetMembers converts the same
// constants, so the member and the tag cannot drift apart. The level is a mere filler: whether a
// level was given is decided by the tag, not by comparing with -1.0.
const std::string notGivenLevel = "-1.0";
// So large that it sets no practical limit, which lets the dredge rate be compared with it without
// a special case for a missing limit.
const std::string unlimitedRate = "1E32";
// Values of type to which the conditional tags below are bound. They must match the spelling in
// the list of allowed values of the type tag, or the condition would not be met.
const std::vector<std::string> dredge = {"dredge"};
const std::vector<std::string> sedimentDischarge = {"sediment_discharge"};

}  // namespace

IRmorphextsrc2d::IRmorphextsrc2d(InputBlock* logicalParent)
    : InputBlock("EXTERNAL_SOURCE", logicalParent, false, true) {
  resetMembers();
  defineTags();
}

// Registers the tags anew instead of sharing those of the definition: they must point to the
// members of this block, or repeated EXTERNAL_SOURCE blocks would write into one object.
IRmorphextsrc2d::IRmorphextsrc2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  defineTags();
}

// Several numeric members and the flag have no initialiser in the class and would be indeterminate
// without this. dredge_trigger_height is left out because the class initialises it to 0.
void IRmorphextsrc2d::resetMembers() {
  type = defaults::externalSourceType;
  mixture = defaults::morphologySourceMixture;
  file = defaults::morphologySourceFile;
  name = defaults::unspecifiedName;
  // An empty list means that this way of placing the source was not used; validate relies on that.
  elem_ids.clear();
  node_ids.clear();
  index.clear();
  dredge_elem_ids_redist.clear();
  dredge_node_ids_redist.clear();
  file_serie.clear();
  // Stays false for sources that do not dredge, since validate sets it for a dredge source alone.
  dredge_level_is_absolute = false;
  dredge_level_absolute = KORVtools::toDouble(notGivenLevel);
  dredge_height_relative = KORVtools::toDouble(notGivenLevel);
  dredge_rate_max = KORVtools::toDouble(unlimitedRate);
}

std::string IRmorphextsrc2d::getShortDescription() const {
  return "The EXTERNAL_SOURCE block is used for additional sources or sinks for bedload. ";
}

std::string IRmorphextsrc2d::getLongDescription() const {
  return "Without a SOURCE block the additional source is zero: no sediment enters the domain "
         "as a source. The source or sink in [m3/s] is spread over all given nodes or elements. "
         "A coupling source needs neither a file nor a mixture.<br/>A mixture is needed even for "
         "single-grain simulations, and also for a sink.";
}

std::string IRmorphextsrc2d::getExample() const {
  return "MORPHOLOGY\n"
         "{\n"
         "   [...]\n"
         "   SOURCE\n"
         "   {\n"
         "      EXTERNAL_SOURCE\n"
         "      {\n"
         "         type = sediment_discharge\n"
         "         file = source_in_time.txt\n"
         "         node_ids = ( 34 35 36 37 38 39 40 )\n"
         "         mixture = mixture1\n"
         "      }\n"
         "      EXTERNAL_SOURCE\n"
         "      {\n"
         "         type = sediment_discharge\n"
         "         file = another_source_in_time.txt\n"
         "         elem_ids = ( 256 500 325 690 740 695)\n"
         "         mixture = mixture3\n"
         "      }\n"
         "      EXTERNAL_SOURCE\n"
         "      {\n"
         "         type = sediment_discharge\n"
         "         file = source_in_time.txt\n"
         "         index = ( 2 )\n"
         "         mixture = mixture2\n"
         "      }\n"
         "      EXTERNAL_SOURCE\n"
         "      {\n"
         "         type = dredge\n"
         "         dredge_level_absolute = 393.44\n"
         " \t\tdredge_trigger_height = 0.5\n"
         "         dredge_rate_max = 0.01\n"
         "      }\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

// Returns the number of errors and also has a side effect: for a dredge source it records the kind
// of level. Code that reads dredge_level_is_absolute must therefore run after a validate without
// errors.
int IRmorphextsrc2d::validate() {
  const int inherited = InputBlock::validate();
  if (inherited > 0) return inherited;
  int errors = 0;
  // One non-empty list of the three is enough, and this holds for each type, dredge included.
  // Giving several at once is not refused here.
  if (node_ids.empty() && elem_ids.empty() && index.empty()) {
    addError(
        "No 'node_id', 'elem_id, or 'index' were defined to allocate the external sediment "
        "source. Please correct the input.");
    errors = 1;
  }
  // The level rules concern dredging alone, so a location error is the one error of this method
  // that the other types can return.
  if (type != "dredge") return errors;
  // A level is given when its tag is written: -1.0 is a level like any other.
  const bool absoluteGiven = getNumTagsNamed("dredge_level_absolute") > 0;
  const bool relativeGiven = getNumTagsNamed("dredge_height_relative") > 0;
  // Counted on top of a missing location, so that one pass reports both: a dredge source with
  // neither a place nor a level returns 2.
  if (!absoluteGiven && !relativeGiven) {
    addError(
        "For a 'dredge' source neither an absolute dredge level (dredge_level_absolute) nor "
        "a relative dredge height (dredge_height_relative) is specified. This is not "
        "permitted. Please correct the input.");
    ++errors;
  }
  if (absoluteGiven && relativeGiven) {
    addError(
        "For a 'dredge' source an absolute dredge level is given as well as an relative "
        "dredge height. This is not permitted. Please correct the input.");
    // Leaves before the flag is written, because with both levels given neither can be chosen.
    return errors + 1;
  }
  // With dredge_level_absolute = 393.44 alone the flag becomes true, with dredge_height_relative =
  // 0.5 alone it becomes false. It is also false when neither was written, but then an error has
  // been counted above.
  dredge_level_is_absolute = absoluteGiven;
  return errors;
}

std::unique_ptr<InputBlock> IRmorphextsrc2d::createActual(InputBlock* actualParent) {
  return makeActual<IRmorphextsrc2d>(actualParent);
}

// Called from both constructors. The call resolves to this class's version there, as virtual calls
// in a constructor do not reach a derived class.
void IRmorphextsrc2d::defineTags() {
  const std::string otherPlaces = " The other ways to place the source are ";
  addLogicalTag(oneWordTag("name",
                           "Identifier of the source, used to define couplings between "
                           "domains.",
                           "", defaults::unspecifiedName, this, &name));
  addLogicalTag(textTag(
      "type",
      "Kind of source:<ul><li><b>sediment_discharge</b>: the usual source of sediment input into "
      "the stream. The sediment inflow over time comes from 'file' (two columns: time and "
      "sediment inflow in [m3/s], given without porosity) and its grain composition from "
      "'mixture'. A sink needs a mixture too.</li><li><b>coupling_sediment_discharge</b>: the "
      "source of a coupled sub-domain with sediment exchange; no file and no mixture.</li>"
      "<li><b>dredge</b>: dredging of deposited material towards a target bed level, given "
      "either as an absolute level ('dredge_level_absolute', the same for all elements) or as a "
      "height over the initial bed level ('dredge_height_relative', per element). Dredging "
      "starts when the deposition above the dredge level (mean bottom level minus dredge level) "
      "exceeds 'dredge_trigger_height' and runs until the dredge level is reached, at most at "
      "'dredge_rate_max'. The nodes or elements of 'dredge_node_ids_redist' or "
      "'dredge_elem_ids_redist', for instance downstream ones, receive the dredged volume, so "
      "that a dredge source can keep the sediment continuous across inner boundaries.</li></ul>",
      "", defaults::externalSourceType, this, &type,
      {"sediment_discharge", "coupling_sediment_discharge", "dredge"}, Presence::Mandatory));
  // The tag gets the address of the file name and that of the table, as the source needs the rows
  // besides the name. It is required for "sediment_discharge", so a coupling source can do without
  // a file.
  addLogicalTag(requiredIf(
      seriesTag("file", "File of the source values over time.", defaults::morphologySourceFile,
                this, &file, &file_serie, Presence::Mandatory),
      "type", sedimentDischarge));
  addLogicalTag(requiredIf(
      textTag("mixture", "Name of the grain mixture of the source.", "",
              defaults::morphologySourceMixture, this, &mixture, {}, Presence::Mandatory),
      "type", sedimentDischarge));
  // The three placement lists are not marked mandatory, because each is a substitute for the
  // others; validate demands that one of them is filled.
  addLogicalTag(integerListTag(
      "node_ids", "Nodes where the source or sink acts." + otherPlaces + "'elem_ids' and 'index'.",
      this, &node_ids));
  addLogicalTag(integerListTag("elem_ids",
                               "(Hydraulic) elements where the source or sink acts." + otherPlaces +
                                   "'node_ids' and 'index'.",
                               this, &elem_ids));
  addLogicalTag(integerListTag("index",
                               "Material index (indices) where the source or sink lies." +
                                   otherPlaces + "'node_ids' and 'elem_ids'.",
                               this, &index));
  // Both redistribution lists are tied to type "dredge"; they name where the material goes, while
  // node_ids, elem_ids and index name where it is taken.
  addLogicalTag(
      requiredIf(integerListTag("dredge_node_ids_redist", "Nodes that receive the dredged volume.",
                                this, &dredge_node_ids_redist),
                 "type", dredge));
  addLogicalTag(requiredIf(
      integerListTag("dredge_elem_ids_redist", "Elements that receive the dredged volume.", this,
                     &dredge_elem_ids_redist),
      "type", dredge));
  // No defaults: a written level, -1.0 included, is told from a missing one by its tag.
  addLogicalTag(usedIf(realTag("dredge_level_absolute",
                               "Absolute bed level aimed at by dredging, the same for all "
                               "elements. Give either this or 'dredge_height_relative'.",
                               "", notGivenLevel, this, &dredge_level_absolute, "[m.a.s.l]"),
                       "type", dredge));
  addLogicalTag(usedIf(realTag("dredge_height_relative",
                               "Sediment height over the initial bed level aimed at by dredging, "
                               "per element. Give either this or 'dredge_level_absolute'.",
                               "", notGivenLevel, this, &dredge_height_relative, "[m]"),
                       "type", dredge));
  // Has no default text, as no height would suit every dredge source; a trigger of 0 lies within
  // the range.
  addLogicalTag(requiredIf(
      realTag("dredge_trigger_height", "Deposition above the dredge level that starts dredging.",
              "", "", this, &dredge_trigger_height, "[m]", notNegativeRealRange(),
              Presence::Mandatory),
      "type", dredge));
  // The default is the same 1E32 that resetMembers sets, so leaving the tag out means an unlimited
  // rate.
  addLogicalTag(
      usedIf(realTag("dredge_rate_max", "Maximum dredge rate.", unlimitedRate, unlimitedRate, this,
                     &dredge_rate_max, "[m3/s]", notNegativeRealRange()),
             "type", dredge));
}

}  // namespace KORVparse
