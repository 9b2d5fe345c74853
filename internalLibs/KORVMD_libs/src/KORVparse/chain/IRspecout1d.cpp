/*
 * Describes one extra output of a river chain to the input parser, checks the cross sections of a
 * monitor and translates the type word into a SpecialOutputKind. Both constructors first give the
 * members their start values and then define the tags, each of which receives the address of the
 * member it belongs to. Most of the special tags depend on the word in type, so that word decides
 * which members matter. Once the whole input tree stands, validate() climbs to the chain and
 * compares the monitor's names with its geometry, and getOutputKind() looks the type up in the
 * kinds table.
 */
#include "KORVparse/chain/IRspecout1d.h"

#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRgeom1d.h"
#include "KORVparse/tags/InputTagBoolean.h"
#include "KORVparse/tags/InputTagCondUsedIf.h"
#include "KORVparse/tags/InputTagList.h"
#include "KORVparse/tags/InputTagNumber.h"
#include "KORVparse/tags/InputTagString.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/StaticDefaults.h"

#include <utility>

namespace KORVparse {

namespace {

namespace defaults = Korvella::defaults::chain1d;

// Kept as text because the tags take their defaults as text; resetMembers() converts the same
// constant, so the member and the tag default cannot drift apart.
const std::string unsetTime = "-1.0";

// The keywords after upper-casing, in the order in which they are compared.
const std::pair<const char*, SpecialOutputKind> kinds[] = {
    {"MATLAB", SpecialOutputKind::Matlab},
    {"TABLE", SpecialOutputKind::Table},
    {"MATLAB_FLUX", SpecialOutputKind::MatlabFlux},
    {"MONITOR", SpecialOutputKind::Monitor},
    {"MIXTURES", SpecialOutputKind::Mixtures},
    {"DELTA_V_WATER", SpecialOutputKind::DeltaVWater},
    {"DELTA_V_SED", SpecialOutputKind::DeltaVSed},
    {"DELTA_V_BED", SpecialOutputKind::DeltaVSed},
    {"TRANSPORT_DIAGRAM", SpecialOutputKind::TransportDiagram},
    {"DELTA_V_SUSPENSION", SpecialOutputKind::DeltaVSuspension},
    {"KORVVIZ", SpecialOutputKind::LiveView},
    {"KORV_VIZ", SpecialOutputKind::LiveView},
    {"TECPLOT_ALL", SpecialOutputKind::TecplotAll},
    {"TECPLOT_ALL_BIN", SpecialOutputKind::TecplotAllBinary},
    {"TECPLOT_FLUX", SpecialOutputKind::TecplotFlux}};

}  // namespace

// Builds the definition block; the two flags say that the block is optional and may be repeated.
IRspecout1d::IRspecout1d(InputBlock* logicalParent)
    : InputBlock("SPECIAL_OUTPUT", logicalParent, false, true) {
  // Must run in every constructor: the two numbers and the two flags have no initialiser in the
  // class and would hold indeterminate values without it.
  resetMembers();
  defineTags();
  addKeyTagName("type");
}

// Builds the block for an actual place in the input. The tags are defined again because they carry
// addresses of members, and those of the definition block point into that other object.
IRspecout1d::IRspecout1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  defineTags();
  addKeyTagName("type");
}

// Leaves out the cross-section, value and geometry lists: it runs from the constructors alone,
// where those vectors are empty already. A call at a later time would have to clear them too.
void IRspecout1d::resetMembers() {
  type_ = defaults::specialOutputType;
  outputTimeStep_ = KORVtools::toDouble(unsetTime);
  variable_ = defaults::specialOutputVariable;
  showGridlines_ = KORVtools::parseBool(defaults::specialOutputFlag);
  writeJpegImageTime_ = KORVtools::toDouble(unsetTime);
  externName_.clear();
  outputSingleFile_ = KORVtools::parseBool(defaults::specialOutputFlag);
}

std::string IRspecout1d::getShortDescription() const {
  return "Besides the default output, some extra output can be defined. ";
}

std::string IRspecout1d::getLongDescription() const {
  return "One may choose specifically which data of which cross section go to an output file: "
         "the minimum, the maximum, the sum and the whole time series of the principal "
         "variables (wetted area, discharge, sediment discharge, water surface elevation, "
         "velocity, concentration). Each such information for each cross section is written to "
         "a file of its own. The type KORVviz gives graphical output at run time.";
}

std::string IRspecout1d::getExample() const {
  return "KORVCHAIN_1D\n"
         "{\n"
         "   [...]\n"
         "   OUTPUT\n"
         "   {\n"
         "      output_time_step = 10.0\n"
         "      console_time_step = 1.0\n"
         "      SPECIAL_OUTPUT\n"
         "      {\n"
         "         type = monitor\n"
         "         cross_sections = ( QP84.000 QP85.800 )\n"
         "         Q = (  sum  time  )\n"
         "         wse = ( max time )\n"
         "         output_time_step = 10.0\n"
         "      }\n"
         "      SPECIAL_OUTPUT\n"
         "      {\n"
         "         type = monitor\n"
         "         cross_sections = ( QP84.400 )\n"
         "         v = ( max min )\n"
         "         output_time_step = 35.0\n"
         "      }\n"
         "      SPECIAL_OUTPUT\n"
         "      {\n"
         "         type = matlab\n"
         "         output_time_step = 50.0\n"
         "      }\n"
         "      SPECIAL_OUTPUT\n"
         "      {\n"
         "         type = KORVviz\n"
         "         output_time_step = 10.0\n"
         "         variable = depth\n"
         "      }\n"
         "   }\n"
         "}\n";
}

std::unique_ptr<InputBlock> IRspecout1d::createActual(InputBlock* actualParent) {
  return makeActual<IRspecout1d>(actualParent);
}

void IRspecout1d::defineTags() {
  // Stands for no restriction and is passed to the tags that take a free number or name.
  const RestrictedValues any = initRestrictedValues(false);
  // The leading 12 is the count of words after it and must change with them. Each word offered
  // here has an entry in kinds once upper-cased; a new word without one would make getOutputKind()
  // return Unknown. The table also knows TABLE, DELTA_V_BED and KORV_VIZ, which this list does not
  // offer.
  addLogicalTag(std::make_unique<InputTagString>(
      "type",
      "Kind of extra output:<ul>"
      "<li><b>monitor</b>: the values of the value lists at the listed cross sections over "
      "time, as their time series, maximum, minimum or sum, written to files or sent to an "
      "external sub-domain</li>"
      "<li><b>mixtures</b>: the grain-mixture composition of each slice and soil layer (needs "
      "MORPHOLOGY)</li>"
      "<li><b>delta_v_sed</b>: the change of the sediment volume of the channel (needs "
      "MORPHOLOGY)</li>"
      "<li><b>delta_v_water</b>: the change of the water volume of the channel</li>"
      "<li><b>transport_diagram</b>: total bed-load transport and transport capacity of each "
      "cross section over the run (needs MORPHOLOGY)</li>"
      "<li><b>delta_v_suspension</b>: the change of the suspended-sediment volume</li>"
      "<li><b>KORVviz</b>: an on-screen view of the run</li>"
      "<li><b>matlab</b>: the values of all cross sections at each interval, for Matlab</li>"
      "<li><b>matlab_flux</b>: the fluxes over the edges, for Matlab</li>"
      "<li><b>Tecplot Output</b>, keyword 'tecplot_all' or 'tecplot_all_bin': Generates an "
      "output in a Tecplot readable format, containing the "
      "main variables for each cross section. 'tecplot_all' generates an ascii file which ca "
      "also be opened in a text editor, "
      "while 'tecplot_all_bin' generates a binary file which can be read only by Tecpot, but is "
      "smaller and needs less printing time.</li>\n "
      "<li><b>Tecplot Fluxes</b>, keyword 'tecplot_flux': Creates an ascii-tecplot file "
      "containing all fluxes over the edges.</li>\n</ul>",
      "", defaults::specialOutputType, this, true, false,
      makeRestrictedValues(12, "monitor", "mixtures", "delta_v_sed", "delta_v_water",
                           "transport_diagram", "delta_v_suspension", "KORVviz", "matlab",
                           "matlab_flux", "tecplot_all", "tecplot_all_bin", "tecplot_flux"),
      &type_, nullptr));
  // The range has 0 as its lower bound and no upper bound, so the start value of -1 lies outside
  // it and cannot be mistaken for a written interval.
  addLogicalTag(std::make_unique<InputTagNumber<double>>(
      "output_time_step", "The output is printed for the given intervals. ", "", unsetTime, this,
      true, false, any, &outputTimeStep_, makeRealRange(true, true, 0.0, false, false, 0.0), "[s]",
      makeUnboundedRealRange()));
  // The condition ties this list to the type monitor; the other kinds do without named cross
  // sections.
  addLogicalTag(std::make_unique<InputTagCondRequiredIf>(
      std::make_unique<InputTagList<std::string>>(
          "cross_sections", "Names of the cross sections that get monitoring points.", "", "", this,
          true, false, &crossSections_, "", std::vector<std::string>{}, "",
          std::make_unique<WhiteSpaceListParser<std::string>>(0)),
      "type", makeStringVector(1, "monitor"), true));
  // The first argument counts the words that follow it, here 3 and in the next list 4, and has to
  // be kept in step with them.
  const std::vector<std::string> extremes = makeStringVector(3, "time", "max", "min");
  const std::vector<std::string> sums = makeStringVector(4, "time", "max", "min", "sum");
  // This table and valueMembers are matched by position alone: entry 1, "b", belongs to valuesB_
  // and entry 6, "wse", to valuesWse_. Insert or move entries in both at the same place, or a tag
  // fills the wrong list without any message from the compiler.
  const std::pair<const char*, const char*> valueTexts[] = {
      {"A", "Wetted area of the cross section."},
      {"b", "Mean bottom level of the cross section."},
      {"Q", "Discharge, in m3/s."},
      {"Qb", "Bed-load discharge, in m3/s."},
      {"TC", "Bed-load transport capacity, in m3/s, without porosity."},
      {"GT", "Gravitational sediment transport, in m3/s."},
      {"wse", "Water surface elevation."},
      {"energy_line", "Energy line."},
      {"v", "Velocity."},
      {"c", "Concentration."},
      {"F",
       "Froude number, F = v/(g*R)^0.5 with v = Q/A, R = A/L, A the flow area and L the "
       "wetted perimeter."},
      {"h", "Mean flow depth, h = A/w with w the water surface width."}};
  // The order follows valueTexts and not the declarations in the class. The loop takes its length
  // from valueTexts, so a shorter array here would be read past its end.
  std::vector<std::string>* const valueMembers[] = {
      &valuesA_,   &valuesB_,          &valuesQ_, &valuesQb_, &valuesTC_, &valuesGT_,
      &valuesWse_, &valuesEnergyLine_, &valuesV_, &valuesC_,  &valuesF_,  &valuesH_};
  for (std::size_t k = 0; k < std::size(valueTexts); ++k) {
    const std::string name = valueTexts[k].first;
    // Decides which word list the tag accepts: "Q" gives true and allows time, max, min and sum,
    // while "wse" gives false and allows the first three. A new quantity gets no sum unless its
    // name is added here.
    const bool withSum = name == "Q" || name == "Qb" || name == "TC" || name == "GT" || name == "c";
    // These lists carry no condition on type, in contrast to the geometry lists further down.
    addLogicalTag(std::make_unique<InputTagList<std::string>>(
        name, valueTexts[k].second, "", "", this, false, false, valueMembers[k], "",
        withSum ? sums : extremes, "", std::make_unique<WhiteSpaceListParser<std::string>>(0)));
  }
  // Tied to the live view by the word KORVviz. The same default constant serves as the tag default
  // and as the start value in resetMembers().
  addLogicalTag(std::make_unique<InputTagCondUsedIf>(
      std::make_unique<InputTagString>(
          "variable", "Variable shown in the on-screen view.", defaults::specialOutputVariable,
          defaults::specialOutputVariable, this, false, false,
          makeRestrictedValues(4, "depth", "wse", "velocity", "tau"), &variable_, nullptr),
      "type", "KORVviz", true));
  addLogicalTag(std::make_unique<InputTagCondUsedIf>(
      std::make_unique<InputTagBoolean>("show gridlines", "Whether the view draws grid lines.",
                                        "no", defaults::specialOutputFlag, this, false, false,
                                        &showGridlines_),
      "type", "KORVviz", true));
  // The range is open on both sides because a negative value has a meaning here: the start value
  // of -1 renders no image. A lower bound of 0, as output_time_step has, would rule that value
  // out.
  addLogicalTag(std::make_unique<InputTagCondUsedIf>(
      std::make_unique<InputTagNumber<double>>(
          "write_jpeg_image_time",
          "Interval at which the view renders a JPEG image; a negative value renders none.",
          unsetTime, unsetTime, this, false, false, any, &writeJpegImageTime_,
          makeRealRange(false, false, 0.0, false, false, 0.0), "", makeUnboundedRealRange()),
      "type", "KORVviz", true));
  // Paired by position with geometryMembers: entry 0 is the text form, entry 1 the binary one.
  // Both take the words time, max and min, without sum.
  const std::pair<const char*, const char*> geometryTexts[] = {
      {"geometry", "Writes the geometry of the cross section to an ascii Tecplot file."},
      {"geometry_bin", "Writes the geometry of the cross section to a binary Tecplot file."}};
  std::vector<std::string>* const geometryMembers[] = {&geometry_, &geometryBin_};
  for (std::size_t k = 0; k < std::size(geometryTexts); ++k)
    addLogicalTag(std::make_unique<InputTagCondUsedIf>(
        std::make_unique<InputTagList<std::string>>(
            geometryTexts[k].first, geometryTexts[k].second, "", "", this, false, false,
            geometryMembers[k], "", extremes, "",
            std::make_unique<WhiteSpaceListParser<std::string>>(0)),
        "type", makeStringVector(1, "monitor"), true));
  // The empty default means that no sub-domain is named and the monitor writes files.
  addLogicalTag(std::make_unique<InputTagCondUsedIf>(
      std::make_unique<InputTagString>(
          "KORVextern",
          "Name of an external sub-domain (a KORV_EXTERN block of the same domain). When it is "
          "set, the monitoring values are sent to it over TCP instead of being written to "
          "files.",
          "", "", this, false, false, any, &externName_, nullptr),
      "type", makeStringVector(1, "monitor"), true));
  addLogicalTag(std::make_unique<InputTagCondUsedIf>(
      std::make_unique<InputTagBoolean>(
          "output_single_file", "Whether the monitoring output goes to one file or to several.",
          "no", "no", this, false, false, &outputSingleFile_),
      "type", makeStringVector(1, "monitor"), true));
}

// Returns the number of errors, 0 when the block is in order. The names are compared only after
// the inherited checks have passed and only for a monitor, whatever the case in which its type is
// written.
int IRspecout1d::validate() {
  int errors = InputBlock::validate();
  if (errors != 0 || KORVtools::toUpperCase(type_) != "MONITOR") return errors;
  // Two steps up lead from SPECIAL_OUTPUT through OUTPUT to the chain region. The cast gives null
  // when nothing is found there or the block is of another class, and the comparison is then left
  // out.
  const auto* chain = dynamic_cast<const IRcalc1d*>(getBlockByPath("../.."));
  const IRgeom1d* geometry = chain != nullptr ? chain->geom_ptr : nullptr;
  // Without a cross-section order there is nothing to compare with. The test for an empty order
  // also protects front() and back() in the message below, which are undefined on an empty vector.
  if (geometry == nullptr || geometry->cross_section_order_.empty()) return errors;
  const std::vector<std::string>& order = geometry->cross_section_order_;
  // Goes on after a bad name so that one run shows them all: with two unknown names among three
  // the method adds two errors and returns 2. A bad name listed twice counts twice.
  for (const std::string& name : crossSections_) {
    // An index of -1 means that the geometry does not know the name.
    if (geometry->getCrossSectionIndex(name) != -1) continue;
    addError("The monitor names the cross section '" + name +
             "' in its cross_sections, which is not in the cross_section_order of the GEOMETRY block (it runs "
             "from '" + order.front() + "' to '" + order.back() +
             "'): the run would stop at its start, as it finds no element of the chain there. Use the exact "
             "names of cross sections of the chain.");
    ++errors;
  }
  return errors;
}

// Works from the current type_ at every call and stores nothing, so a caller that asks repeatedly
// about an unknown word gets the error reported each time.
SpecialOutputKind IRspecout1d::getOutputKind() const {
  const std::string keyword = KORVtools::toUpperCase(type_);
  // Compares whole words, so MATLAB does not catch MATLAB_FLUX and the order of the table has no
  // effect on the result. For example, "KORVviz" becomes KORVVIZ and gives LiveView, as KORV_VIZ
  // does; DELTA_V_BED and DELTA_V_SED both give DeltaVSed.
  for (const auto& [name, kind] : kinds)
    if (keyword == name) return kind;
  Korvella::getMessageReporter().report(
      1, "SPECIAL_OUTPUT of type " + type_ + " requested which is unknown");
  return SpecialOutputKind::Unknown;
}

}  // namespace KORVparse
