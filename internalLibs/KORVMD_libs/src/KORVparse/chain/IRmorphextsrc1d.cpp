/*
 * Reads one lateral sediment source or dredging site of a river chain and checks it against the
 * rest of the region. defineTags() hands each tag the address of the member it belongs to, and the
 * value of 'type' decides which of the other tags matter. After the inherited checks, validate()
 * climbs the parent pointers to reach the geometry and the grain classes, which lie outside this
 * block. It therefore needs an actual block whose parents are set. For a bed load function the
 * check also stores a result, the position of the cross section.
 */
#include "KORVparse/chain/IRmorphextsrc1d.h"

#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRmorph1d.h"
#include "KORVparse/chain/IRmorphsrc1d.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

namespace {

namespace defaults = Korvella::defaults::chain1d;

// These texts serve twice, as start values in resetMembers() and as arguments of the tags in
// defineTags(). Keep a single definition of each, or the two places drift apart.
const std::string unsetType = "undefinedType";
const std::string unsetName = "unspecified_name";
const std::string& unsetMixture = Korvella::defaults::bedMaterial::layerMixture;
const std::string zero = "0.0";
const std::string no = "no";

// The last three arguments leave the range open upwards, so the final 0.0 is no limit: a trigger
// height of 0.05, as in the example, lies within the range.
ValueRange<double> notNegative() { return makeRealRange(true, true, 0.0, false, false, 0.0); }

}  // namespace

// The last flag is true, where the single block MORPHOLOGY passes false: one SOURCE may hold
// several of these blocks, as the example shows.
IRmorphextsrc1d::IRmorphextsrc1d(InputBlock* logicalParent)
    : InputBlock("EXTERNAL_SOURCE", logicalParent, false, true) {
  resetMembers();
  defineTags();
}

IRmorphextsrc1d::IRmorphextsrc1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  parent_ = actualParentAs<IRmorphsrc1d>(*this);
  defineTags();
}

// The numbers are converted from the same text that the tags receive. "undefined" is neither of
// the words 'yes' and 'no' that the last two tags accept, so it cannot be mistaken for an answer.
void IRmorphextsrc1d::resetMembers() {
  type = unsetType;
  crossSection = defaults::morphologySourceCrossSection;
  file = defaults::morphologySourceFile;
  mixture = unsetMixture;
  name = unsetName;
  dredgeLevel = KORVtools::toDouble(zero);
  dredgeTriggerHeight = KORVtools::toDouble(zero);
  maximumDredgeRate = KORVtools::toDouble(zero);
  erodeBelowFixedBed = "undefined";
  printVolumes = "undefined";
}

std::string IRmorphextsrc1d::getShortDescription() const {
  return "The external source block is used for additional lateral sources beneath the boundary "
         "conditions, e.g. unloading of bed load or lateral sediment inflow. ";
}

std::string IRmorphextsrc1d::getLongDescription() const {
  return "Note, that an external source for bed load acts exactly on one cross-section. An input "
         "file for sediment discharge can be used for the definition of inflow and outflow (sink "
         "/ negative discharge) in [m3/s] without porosity taken into account. The "
         "source_mixture has to be specified in any case also if the source_file defines a pure "
         "sink. If no source block is specified at all, the additional source is set to zero. "
         "(In case of coupling no source_file and no source_mixture are needed). ";
}

std::string IRmorphextsrc1d::getExample() const {
  return "BEDLOAD\n{\n   [...]\n   SOURCE\n   {\n      EXTERNAL_SOURCE\n      {\n"
         "         type = sediment_discharge\n         file = source_in_time.txt\n"
         "         cross_section = QP84.200\n         mixture = mixture2\n      }\n"
         "      EXTERNAL_SOURCE\n      {\n         type = sediment_discharge\n"
         "         file = another_source_in_time.txt\n         cross_section = QP84.800\n"
         "         mixture = mixture1\n      }\n      EXTERNAL_SOURCE\n      {\n"
         "         type = bed_load_function\n         file = BedLoadFunction.txt\n"
         "         cross_section = QP84.800\n         mixture = mixture1\n"
         "\t        side = left\n      }\n      EXTERNAL_SOURCE\n      {\n"
         "         type = dredge\n         cross_section = 'P9120_95'\n"
         "         grain_classes = ( 0 0 1 1 1 1 1 1 )\n         dredge_level = 393.44\n"
         "         dredge_trigger_height = 0.05\n         maximum_dredge_rate = 0.01\n"
         " //m3/s         print_volumes = yes\n // print dredged volumes to file\n      }\n"
         "   }\n   [...]\n}\n";
}

// Looks the cross section up in the geometry and returns the number of errors added. For a bed
// load function it also sets crossSectionPosition; the other types leave that member untouched.
int IRmorphextsrc1d::checkCrossSection() {
  // The three steps lead from the SOURCE block over MORPHOLOGY to the region. The first two
  // pointers are used untested, only the region may be null. Without a region or a geometry the
  // name cannot be checked and counts as no error.
  const IRcalc1d* chain = parent_->parent_->parent_;
  if (chain == nullptr || chain->geom_ptr == nullptr) return 0;
  const IRgeom1d& geometry = *chain->geom_ptr;
  int errors = 0;
  if (geometry.getCrossSectionIndex(crossSection) == -1) {
    addError("'cross section' '" + crossSection + "' could not be found within the geometry");
    ++errors;
  }
  if (type != "bed_load_function") return errors;
  const int index = geometry.getCrossSectionIndex(crossSection);
  // The stored position counts from 1: index 0 becomes 1 and index 4 becomes 5. A name that is not
  // found keeps -1 and does not become 0.
  crossSectionPosition = index == -1 ? -1 : index + 1;
  if (index != -1) return errors;
  // A bed load function at an unknown cross section gets this message in addition to the one
  // above, so the method returns 2, against 1 for the other types.
  addError(IRgeom1d::sourceNotInOrderError(crossSection));
  return errors + 1;
}

// Applies to dredging only, and passes when the region gives no grain classes to compare with.
int IRmorphextsrc1d::checkDredgedClasses() {
  const IRbedmat1d* material = parent_->parent_->bedmat_ptr;
  if (type != "dredge" || material == nullptr || material->grncls_ptr == nullptr) return 0;
  const std::size_t classes = material->grncls_ptr->diameters.size();
  // Entries and diameters belong together by their place in the list, so the lengths must be
  // equal. The eight entries of the example need eight diameters; seven, or an empty list, are
  // refused.
  if (grainClasses.size() == classes) return 0;
  addError("The dredge EXTERNAL_SOURCE at cross section '" + crossSection + "' has " +
           std::to_string(grainClasses.size()) +
           " entries in 'grain_classes' but GRAIN_CLASS has " + std::to_string(classes) +
           " diameters defined. Give one entry per grain class: 1 where the class may be "
           "dredged, 0 where not.");
  return 1;
}

// Stops at inherited errors, unlike the MORPHOLOGY block, which goes on and adds its own. The two
// checks below read type, crossSection and grainClasses, and would only pile further messages on a
// block whose tags are already wrong.
int IRmorphextsrc1d::validate() {
  const int inherited = InputBlock::validate();
  if (inherited != 0) return inherited;
  return checkCrossSection() + checkDredgedClasses();
}

std::unique_ptr<InputBlock> IRmorphextsrc1d::createActual(InputBlock* actualParent) {
  return makeActual<IRmorphextsrc1d>(actualParent);
}

void IRmorphextsrc1d::defineTags() {
  // The types that bring their own data file and mixture. 'coupling_sediment_discharge' is left
  // out on purpose of the rule: such a source needs neither, as the long description says.
  const std::vector<std::string> withData = {"sediment_discharge", "bed_load_function"};
  const std::vector<std::string> dredge = {"dredge"};
  addLogicalTag(oneWordTag("name",
                           "Unique identifier which is used to define controllers or couplings. ",
                           "", unsetName, this, &name));
  // The list of accepted words near the end must agree with the strings compared in
  // checkCrossSection() and checkDredgedClasses() and with the conditions of the tags below. A
  // type renamed in one place only would silently skip its checks.
  addLogicalTag(textTag(
      "type",
      "Type of the external sediment source: <ul> <li> <b>sediment_discharge</b>: With this type "
      "of external sediment source a time dependent sediment source  [m3/s] can be defined in a "
      "separate file. The mixture of the added sediment has to be defined. This source type can "
      "be used as a sediment sink using negative values </li> </ul><ul> <li> "
      "<b>bed_load_function</b>: With this type of external sediment source a bed load function  "
      "according to the water discharge of an external hydraulic source can be defined. The bed "
      "load function has to be defined in a seperate file - both hydraulic discharge and "
      "sediment function in [m3/s]. The mixture of the added sediment has to be defined. This "
      "source type should not be used as a sink! </li> </ul><ul> <li> <b>coupling "
      "sediment_discharge</b>: This type of external sediment source permits to localy add "
      "sediments coming from another domain. </li></ul><ul> <li> <b>dredge</b>: This sediment "
      "source simulates the dredging of sediments from the bottom of the cross section (only one "
      "soil is allowed). The user has to define the 'dredge_level' to which the dredging is "
      "limited, the 'dredge_trigger_height' which is the deposition necessary (trigger) to start "
      "the dredging and the 'grain classes' that can be dredged. Additionally the "
      "'maximum_dredge_rate' for the dredging can be defined. (the dredged volume is given "
      "without porosity.) </li></ul>",
      "", unsetType, this, &type,
      {"sediment_discharge", "coupling_sediment_discharge", "dredge", "bed_load_function"},
      Presence::Mandatory));
  // Both the file name and the series are handed over, so this one tag serves two members. The
  // condition goes with 'type': a dredge is not asked for a file.
  addLogicalTag(requiredIf(
      seriesTag("file",
                "Name of the file containing the time dependent sediment "
                "discharge for the source. ",
                defaults::morphologySourceFile, this, &file, &series, Presence::Mandatory),
      "type", withData));
  addLogicalTag(requiredIf(textTag("mixture",
                                   "Mixture of the sediment added by a 'sediment_discharge' or "
                                   "'bed_load_function' source. ",
                                   "", unsetMixture, this, &mixture, {}, Presence::Mandatory),
                           "type", withData));
  // Only 0 and 1 are accepted as entries. The length of the list cannot be judged here, since it
  // depends on another block; checkDredgedClasses() does that.
  addLogicalTag(requiredIf(integerListTag("grain_classes",
                                          "defines for each grain class if it can be dredged (1) "
                                          "or not (0). ",
                                          this, &grainClasses, {"0", "1"}, Presence::Mandatory),
                           "type", dredge));
  // Stands outside the conditions, because a source of whatever type acts at a cross section.
  addLogicalTag(textTag("cross_section",
                        "Name of the cross section to which the external sediment source is "
                        "applied. ",
                        "", defaults::morphologySourceCrossSection, this, &crossSection, {},
                        Presence::Mandatory));
  // The range is left empty, unlike for the two dredging values that follow: a level relative to
  // the sea may be negative.
  addLogicalTag(requiredIf(
      realTag("dredge_level", "indicates the bed level which is aimed at due to dredging. ", "",
              zero, this, &dredgeLevel, "[m.a.s.l]", {}, Presence::Mandatory),
      "type", dredge));
  // With the example's level of 393.44 and trigger of 0.05, dredging starts once the mean bottom
  // rises above 393.49.
  addLogicalTag(requiredIf(
      realTag("dredge_trigger_height",
              "this is the trigger height of sediment deposition for the start of the dregding. If "
              "the deposition above the dredge level (difference between mean bottom level and "
              "the dredge level) exceeds the trigger value, the dredging is executed.Dredging is "
              "performed until the defined 'dredge_level' is reached. ",
              "", zero, this, &dredgeTriggerHeight, "[m]", notNegative(), Presence::Mandatory),
      "type", dredge));
  // Optional, unlike the other dredging values. The text 1E32 stands where the mandatory tags pass
  // an empty one, a rate so large that it sets no practical limit.
  addLogicalTag(
      usedIf(realTag("maximum_dredge_rate", "maximum dredge rate which is used for dredging. ",
                     "1E32", zero, this, &maximumDredgeRate, "[m3/s]", notNegative()),
             "type", dredge));
  addLogicalTag(usedIf(
      textTag("erode_below_fixed_bed",
              "Setting this parameter to 'yes' allows negative sediment sources (sinks) to erode "
              "below the fixed bed. This option may lead to unclear behaviour and may violate the "
              "sediment continuity. Do not use it if you are not absolutely sure what you are "
              "doing. This special option works only for 'sediment_discharge' sources and if the "
              "control volume is set to a constant value.",
              no, no, this, &erodeBelowFixedBed, {"yes", no}),
      "type", "sediment_discharge"));
  // The vector type is spelled out because the tag above passes a single string in this place: two
  // bare literals in braces could also be taken for the pointer pair of a std::string constructor.
  addLogicalTag(usedIf(textTag("print_volumes",
                               "Setting this parameter to 'yes' creates additional ascii-output "
                               "containing the integrated amount of added / removed sediment "
                               "volumes. The volumes are given in m3 exluding sediment porosity. ",
                               no, no, this, &printVolumes, {"yes", no}),
                       "type", std::vector<std::string>{"sediment_discharge", "dredge"}));
}

}  // namespace KORVparse
