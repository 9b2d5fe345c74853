/*
 * Defines one requested output of a plane's results and checks whether the run can produce it. The
 * tag definitions bind the input to members, mostly under a condition on 'type' or 'format', so
 * the chosen type decides which members matter. validate runs the inherited checks first, may
 * extend the list of quantities, and then adds up the errors of its helpers. Several checks need
 * more than this block: they climb over the OUTPUT block to the region and look at its mesh,
 * morphology, run time and domain. The names and the codes of the quantities come from one
 * catalogue and must be taken from matching lists.
 */
#include "KORVparse/plane/IRspecout2d.h"

#include "KORVparse/plane/IRgeom2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/plane/IRoutput2d.h"
#include "KORVparse/plane/IRtimestep2d.h"
#include "KORVparse/plane/MeshFile.h"
#include "KORVparse/plane/MeshNumbers.h"
#include "KORVparse/tags/InputTagList.h"
#include "KORVparse/tags/InputTagSpecialOutputValueList.h"
#include "KORVparse/tags/TagMakers.h"
#include "KORVparse/top/IRdomain.h"
#include "KORVparse/tree/LinkedBlock.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/ShapefileTables.h"
#include "KORVdatainfo/OutputAllBaseInfo.h"
#include "KorvException.h"

#include <algorithm>
#include <sstream>
#include <cmath>

namespace KORVparse {

namespace {

namespace catalogue = Korvella::OutputAllBaseInfo;

// Matches none of the permitted words of 'type', so the tests on the type in validate all fail
// while no type was read.
const std::string undefinedType = "undefinedType";
const std::string outputTimeStep = "100.0";
// Outside the range of the tag, which starts at 0. Both -1 and 0 keep the history in memory until
// the end of the run, since only values above 0 flush it.
const std::string noFlush = "-1";
const std::string off = "off";
const std::string depth = "depth";
const std::string one = "1.0";
// A negative interval means that no images are rendered; only a value above 0 switches them on.
const std::string noImages = "-1.0";
const std::string dryLevel = "-1000000";
const std::string saturation = "saturation";

// The types that write whole fields. They share the tags 'values', 'format' and 'ids', so a
// further field type needs an entry here and in the tests of validate that name the two types.
const std::vector<std::string> fieldTypes = {"node_centered", "element_centered"};
const std::vector<std::string> historyTypes = {
    "node_history", "element_history", "stringdef_history", "boundary_history", "edge_history"};

// A list of output quantities, each a name of the catalogue list or such a name in brackets
// after "min", "max" or "integrate".
std::unique_ptr<InputTag> valueListTag(const std::string& name, const std::string& description,
                                       InputBlock* parent, std::vector<std::string>* member,
                                       std::vector<std::string> names) {
  return std::make_unique<InputTagSpecialOutputValueList>(name, description, "", "", parent, true,
                                                          false, member, "", std::move(names));
}

// For tags that a type cannot do without: the tag is required while 'type' has one of the listed
// values. Optional tags of a type use usedIf instead.
std::unique_ptr<InputTag> whileType(std::unique_ptr<InputTag> tag, std::vector<std::string> types) {
  return requiredIf(std::move(tag), "type", std::move(types));
}

// A switch of the live view, off unless given. The member keeps the word 'on' or 'off' and not a
// bool.
std::unique_ptr<InputTag> onOff(const std::string& name, const std::string& description,
                                InputBlock* parent, std::string* member) {
  return usedIf(textTag(name, description, off, off, parent, member, {"off", "on"}), "type",
                "KORVviz");
}

// Appended to the descriptions of the value lists, hence the leading space. It is a plain
// character pointer, so the text before it must be a std::string: two literals could not be joined
// with a plus.
const char* const accumulators =
    " A quantity may be written alone ('wse') or in brackets after an accumulator: "
    "'max[wse]' and 'min[wse]' give its maximum and minimum over the run, 'integrate[depth]' its "
    "integral over time. The integral of a rate that a step moves water, sediment or the bed by is "
    "each step's value times the step's length: integrate[Q] of a boundary or a string is the water "
    "that crossed it, integrate[Qsed] the bed load's volume, and so are booked a string's conc, an "
    "edge's fluxes, a cell's external_source_discharge, balance fluxes, sources and suspended-load "
    "exchange rates and a node's grain_bedload and bedload_vec. The integral of a state (a depth, a "
    "level, a velocity) takes the trapezoidal rule over the steps. "
    "The accumulated values are not in the rows of the history: at the end of the run they go, "
    "one row per item with 15 significant digits, into the file named after the region, "
    "'river_min_max_int_values.dat' for the region 'river'.";

}  // namespace

IRspecout2d::IRspecout2d(InputBlock* logicalParent)
    : InputBlock("SPECIAL_OUTPUT", logicalParent, false, true) {
  // The defaults go in before the tags are bound, so that a tag that is not given leaves its
  // member at the default set here.
  resetMembers();
  defineTags();
  addKeyTagName("type");
}

IRspecout2d::IRspecout2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  // The parent must be an OUTPUT block. Its own pointer leads on to the region, and validate and
  // two of its helpers follow that path.
  parent_ = actualParentAs<IRoutput2d>(*this);
  resetMembers();
  defineTags();
  addKeyTagName("type");
}

// The numbers are converted from the same constants that defineTags passes to the tags, so a
// default is changed in one place. The booleans are the exception: their false has to agree with
// the 'no' written at the tags.
void IRspecout2d::resetMembers() {
  using KORVtools::toDouble;
  type = undefinedType;
  output_time_step = toDouble(outputTimeStep);
  flush_all_num_steps = KORVtools::toInt(noFlush);
  ids_instead_coords = false;
  binary = false;
  split_file = false;
  history_one_file = false;
  extern_subdomain.clear();
  variable = depth;
  wse3D = off;
  vectors = off;
  gridlines = off;
  vectors_scaling_factor = toDouble(one);
  write_jpeg_image_time = toDouble(noImages);
  // No tag writes this flag. validate sets it from the presence of 'value_range', because a range
  // that was not given cannot be told from the numbers alone.
  value_range_given = false;
}

std::string IRspecout2d::getShortDescription() const {
  return "The Special Output block defines a desired output of a simulation. ";
}

std::string IRspecout2d::getLongDescription() const {
  return "Every distinct output needs its own SPECIAL_OUTPUT block with its own output time "
         "step, so that frequent and rare outputs can be combined.<br/>"
         "The outputs are scalar and vector fields on the nodes or the cells of the mesh for "
         "post-processing programs, their maxima, minima and time integrals, time series at "
         "cells, nodes, edges, strings and boundaries, the time step and global balances. The "
         "codeword <b>KORVviz</b> shows the results graphically during the run.<br/>"
         "'type' and 'output_time_step' must be given for every output; the further tags depend "
         "on the type.<br/>"
         "Two outputs of a region that would write a file of the same name (two histories of the "
         "region write 'river_min_max_int_values.dat' for the region 'river', two balances "
         "'river_balance.dat') do not share it: the later SPECIAL_OUTPUT block writes its file "
         "beside the first, the name followed by '.1' ('river_min_max_int_values.dat.1'), a third "
         "by '.2', and so on.<br/>"
         "Output is written asynchronously: with much output or the live view, leave one "
         "processor to the output by giving the simulation one processor fewer in the PARALLEL "
         "block.";
}

std::string IRspecout2d::getExample() const {
  return "KORVPLANE_2D\n"
         "{\n"
         "   [...]\n"
         "   OUTPUT\n"
         "   {\n"
         "      console_time_step = 10.0\n"
         "      SPECIAL_OUTPUT\n"
         "      {\n"
         "         type = KORVviz\n"
         "         variable = depth\n"
         "         output_time_step = 100.0\n"
         "         gridlines = off\n"
         "         vectors = on\t\n"
         "      }\n"
         "      SPECIAL_OUTPUT\n"
         "      {\n"
         "         type = node_centered\n"
         "         values = ( depth velocity max[wse] )\n"
         "         output_time_step = 10.0\n"
         "         format = sms\n"
         "      }\n"
         "      SPECIAL_OUTPUT\n"
         "      {\n"
         "         type = element_centered\n"
         "         values = ( depth velocity )\n"
         "         output_time_step = 10.0\n"
         "         format = sms\n"
         "      }\n"
         "      SPECIAL_OUTPUT\n"
         "      {\n"
         "         type = element_history\n"
         "         element_values = ( wse depth tau )\n"
         "         element_ids = ( 233 432 )\n"
         "         output_time_step = 10.0\n"
         "         flush_all_num_steps = 1\n"
         "         history_one_file = yes\n"
         "      }\n"
         "      SPECIAL_OUTPUT\n"
         "      {\n"
         "         type = node_history\n"
         "         node_values = ( grain_size deltaz )\n"
         "         node_ids = ( 23 45 98 486 )\n"
         "         output_time_step = 10.0\n"
         "      }\n"
         "      SPECIAL_OUTPUT\n"
         "      {\n"
         "         type = balance\t// only for sediment transport\n"
         "         balance_values = ( sediment timestep )\n"
         "         output_time_step = 5.0\n"
         "      }\n"
         "   }\n"
         "}\n";
}

// Returns the number of errors; warnings do not count. Beyond checking, it sets value_range_given
// and may add 'wse' to the quantities, so the members are ready for use only after it has run. The
// order matters: the list is extended before its quantities are checked, so the added one is
// checked as well.
int IRspecout2d::validate() {
  const int inherited = InputBlock::validate();
  // The checks below index lists and look names up under assertions. They rely on the inherited
  // checks having accepted the tags first.
  if (inherited > 0) return inherited;
  int errors = 0;
  // Computed anew on each call, so a repeated check after the tag was removed clears the flag.
  value_range_given = getNumTagsNamed("value_range") == 1;
  if (value_range_given) {
    KORV_ASSERT(value_range.size() == 2, "KORVparse/plane/IRspecout2d", "value_range.size() == 2");
    // Equal bounds pass. For example (3 1) is refused, while (1 3) and (2 2) are accepted.
    if (value_range[0] > value_range[1]) {
      addError("Tag 'value_range' is invalid (min > max)");
      ++errors;
    }
  }
  // Compares whole entries, so 'max[wse]' does not count as 'wse'.
  const auto has = [](const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  };
  // Depth on the nodes is accompanied by the water surface. For example ( depth velocity ) becomes
  // ( depth velocity wse ). A second call finds 'wse' in the list and adds nothing, and a list
  // with only 'max[depth]' is left as it is.
  if (type == "node_centered" && has(values, depth) && !has(values, "wse")) values.push_back("wse");
  // Null when the block has no parent of its own. The checks that need the region then treat the
  // mesh, the run time, the morphology and the subsurface as absent.
  const IRkorvplane* region = parent_ != nullptr ? parent_->parent_ : nullptr;
  // One subsurface block anywhere in the domain is enough; the test does not ask whether it lies
  // below this region.
  const bool subsurface =
      region != nullptr && region->domain_ptr != nullptr && !region->domain_ptr->sub_ptrV.empty();
  // On the nodes saturation is refused even with a subsurface simulation, while the two cell types
  // below refuse it only without one. The types exclude each other, so at most one of the three
  // tests reports.
  if (type == "node_centered")
    errors += countSaturations(values,
                               "Output 'saturation' in 'values' can not be generated for type "
                               "'node_centered'. Please choose 'element_centered' for this "
                               "ouput.");
  if (type == "element_centered" && !subsurface)
    errors += countSaturations(values,
                               "Output 'saturation' in 'values' can not be generated without "
                               "subsurface simulation. Please define a KORVSUB block!");
  if (type == "element_history" && !subsurface)
    errors += countSaturations(element_values,
                               "Output 'saturation' in 'element_values' can not be generated "
                               "without subsurface simulation. Please define a KORVSUB block!");
  // The lists are checked whatever the type is, since an empty list adds no errors. Names and
  // codes must come from the same catalogue pair, and with the same argument where there is one,
  // because the code is found by the position of the name.
  errors += checkValueDependencies(node_values, catalogue::nodeValueNames(),
                                   catalogue::nodeValueKinds(), "node_values");
  errors += checkValueDependencies(element_values, catalogue::elementValueNames(true),
                                   catalogue::elementValueKinds(true), "element_values");
  errors += checkValueDependencies(stringdef_values, catalogue::stringdefValueNames(),
                                   catalogue::stringdefValueKinds(), "stringdef_values");
  errors += checkValueDependencies(edge_values, catalogue::edgeValueNames(),
                                   catalogue::edgeValueKinds(), "edge_values");
  errors += checkValueDependencies(boundary_values, catalogue::boundaryValueNames(),
                                   catalogue::boundaryValueKinds(), "boundary_values");
  errors += checkValueDependencies(balance_values, catalogue::balanceValueNames(),
                                   catalogue::balanceValueKinds(), "balance_values");
  // The argument true has to match the one defineTags uses for the permitted names. A name that
  // the tag accepts but this list lacks would end in the assertion of the lookup and not in a
  // message for the user.
  errors += checkValueDependencies(values, catalogue::allValueNames(true),
                                   catalogue::allValueKinds(true), "values");
  errors += checkIdsAgainstTheMesh(region);
  const bool field = type == "node_centered" || type == "element_centered";
  // The sub-domain's results file holds the fields already; no field output writes HDF5.
  if (field && format == "hdf5") {
    // The word is in the list of permitted formats, so the tag accepts it and the refusal happens
    // here, where the message can name the alternatives.
    addError("The format 'hdf5' of tag 'format' has no writer for the outputs of type '" + type +
             "': the results file of the sub-domain holds the fields already. Please choose "
             "'ascii', 'sms', 'shape', 'vtk' or 'tecplot'.");
    ++errors;
  }
  // A shapefile's table takes a column per output time, and a dBASE table holds so many fields
  // only (its header's length is a 16-bit number).
  const IRtimestep2d* timestep = region != nullptr ? region->timestep_ptr : nullptr;
  // An interval of 0 writes at every time step. The number of outputs then does not follow from
  // the run time, and the division below would have no finite result, so the count is made only
  // for intervals above 0.
  if (field && format == "shape" && output_time_step > 0.0 && timestep != nullptr) {
    // One output at the start plus one per full interval: 1000 s every 100 s give 10 + 1 = 11. The
    // small addend catches quotients that rounding leaves just below a whole number: 0.3 / 0.1 is
    // slightly less than 3 in doubles and would otherwise count as 2 intervals. The result stays a
    // double, so a huge quotient does not overflow an int before the comparison.
    const double times = std::floor(timestep->total_run_time_ / output_time_step + 1e-9) + 1.0;
    // One field of the table is taken by 'ext_id', and the output times share the rest.
    const int most = Korvella::tables::maxFields - 1;
    if (times > most) {
      // The suggested interval divides the run time by one less than the permitted number of
      // times, because the output at the start takes a column too. If 11 times were permitted, a
      // run of 1000 s would get 1000 / 10 = 100 s, which gives exactly 11 times.
      std::ostringstream message;
      message << "The output of type '" << type << "' in the format 'shape' would write " << times
              << " output times (every " << output_time_step << " s up to " << timestep->total_run_time_
              << " s) into each of its shapefile tables, but a table holds at most " << most
              << " (a dBASE table's header holds at most " << Korvella::tables::maxFields
              << " fields, one of them 'ext_id'). Please choose an 'output_time_step' of at least "
              << timestep->total_run_time_ / (most - 1) << " s, or another format.";
      addError(message.str());
      ++errors;
    }
  }
  // Only a warning, since the files can be written and read by other programs. The returned count
  // does not change.
  if (format == "sms" && type == "element_centered")
    addWarning(
        "The software SMS is only capable to visualize node centred data. It is therefore "
        "recommended to use the 'node_centered' output type when using SMS "
        "for postprocessing. Use the QGIS plugin Crayfish for both "
        "'node_centered' and 'element_centered' format");
  return errors;
}

// Reports the observed cells or nodes that the mesh file does not contain, one error per number,
// and returns how many there were. Finding them here spares the user a run that stops at its
// start.
int IRspecout2d::checkIdsAgainstTheMesh(const IRkorvplane* region) {
  // Any missing link, be it the region, its geometry block or the mesh, gives null. The check is
  // then skipped without an error, because there is nothing to compare the numbers with.
  const MeshFile* mesh = region != nullptr && region->geom_ptr != nullptr ? region->geom_ptr->mesh() : nullptr;
  const bool cells = type == "element_history";
  // Only the cell and node histories name mesh numbers in these two lists; other types return 0.
  // After this line, a false 'cells' can only mean a node history, and the choices below depend on
  // that.
  if (mesh == nullptr || (!cells && type != "node_history")) return 0;
  const LackedNumbers lacked = cells ? cellsTheMeshLacks(*mesh, element_ids) : nodesTheMeshLacks(*mesh, node_ids);
  // The numbering text comes with the result and tells the user which numbers the mesh does have.
  // With element_ids ( 233 432 ) and a mesh that lacks 432, one error is added and 1 is returned.
  for (const int number : lacked.numbers)
    addError("The " + type + " names the " + (cells ? "cell " : "node ") + std::to_string(number) + " in its " +
             (cells ? "element_ids" : "node_ids") + ", which the mesh file '" + mesh->path() + "' lacks (" +
             lacked.numbering + "): the run would stop at its start. Use the numbers of the mesh file's " +
             (cells ? "E3T and E4Q cards." : "ND cards."));
  return static_cast<int>(lacked.numbers.size());
}

// Adds the caller's message once per entry that equals 'saturation' and returns how often it did,
// so a list that names it twice gives two errors. The caller decides by type and subsurface
// whether saturation is refused at all.
int IRspecout2d::countSaturations(const std::vector<std::string>& list,
                                  const std::string& message) {
  int errors = 0;
  for (const std::string& item : list)
    if (item == saturation) {
      addError(message);
      ++errors;
    }
  return errors;
}

// Checks that the region simulates what each quantity of a list depends on, and returns the number
// of errors. The code at a name's position says what is needed: 0 nothing, 1 bed load or
// gravitational transport, 2 suspended load, 3 any of these. With suspended load alone, for
// example, a quantity of code 3 passes and one of code 1 is an error. tagName only serves the
// messages.
int IRspecout2d::checkValueDependencies(const std::vector<std::string>& list,
                                        const std::vector<std::string>& names,
                                        const std::vector<int>& codes, const std::string& tagName) {
  // The code is read at the index of the name, so lists of different lengths would give a wrong
  // code or read past the end. The check runs even when the list of quantities is empty.
  KORV_ASSERT(names.size() == codes.size(), "KORVparse/plane/IRspecout2d",
              "error, dependencies and valid_values arrays have not the same length for " +
                  tagName + ". fix it in the OutputXXXData class");
  const IRkorvplane* region = parent_ != nullptr ? parent_->parent_ : nullptr;
  // A region that is not known counts as one without morphology, so every quantity with a code
  // other than 0 is then reported.
  const IRmorph2d* morphology = region != nullptr ? region->morph_ptr : nullptr;
  int errors = 0;
  for (const std::string& item : list) {
    // Splits off the accumulator, so that 'max[wse]' is looked up as 'wse'. The accumulator has no
    // influence on what a quantity depends on.
    const std::vector<std::string> parts = splitOutputValueName(item);
    KORV_ASSERT(parts.size() == 2, "KORVparse/plane/IRspecout2d", "tmp.size() == 2");
    // Searches from the end, so the last entry wins if a name occurs twice in the catalogue.
    const auto found = std::find(names.rbegin(), names.rend(), parts[1]);
    // The tag permits only names of the catalogue, so an unknown name here means that the tag and
    // this call use different lists.
    KORV_ASSERT(found != names.rend(), "KORVparse/plane/IRspecout2d", "idx != -1");
    // Turns the reverse iterator into a forward index. With three names and a match on the second,
    // rend minus found is 2, and 2 - 1 = 1 is its index.
    const int code = codes[static_cast<std::size_t>(names.rend() - found) - 1];
    // Code 0 depends on no morphology, so such a quantity is available in a purely hydraulic run.
    if (code == 0) continue;
    std::string missing;
    // Without a morphology block the kind of transport does not matter, and the message asks for
    // the block that comes first.
    if (morphology == nullptr) {
      missing = "morphological simulation.";
    } else {
      // Either of the two blocks is enough here: gravitational transport alone also satisfies code
      // 1 and code 3.
      const bool bedload = morphology->bedload_ptr != nullptr || morphology->gravity_ptr != nullptr;
      const bool suspended = morphology->susp_load_ptr != nullptr;
      if (code == 1 && !bedload)
        missing = "bedload or gravitational transport simulation.";
      else if (code == 2 && !suspended)
        missing = "suspended solid simulation.";
      else if (code == 3 && !bedload && !suspended)
        missing = "bedload or suspended solid simulation.";
    }
    // An empty text means that all needs are met, so the text serves as both the result of the
    // test and the end of the message.
    if (missing.empty()) continue;
    addError("Output of type '" + parts[1] + "' defined in '" + tagName +
             "' can not be generated without " + missing);
    ++errors;
  }
  return errors;
}

std::unique_ptr<InputBlock> IRspecout2d::createActual(InputBlock* actualParent) {
  return makeActual<IRspecout2d>(actualParent);
}

// Binds the tags to the members. Names used in conditions, such as 'type' and 'format', are plain
// texts here and again in validate, so renaming a tag or one of its words means changing both. A
// new type needs its word in the list, its own tags under a condition and, where it depends on
// other blocks, a check in validate.
void IRspecout2d::defineTags() {
  addLogicalTag(textTag(
      "type",
      "Kind of output:<ul>"
      "<li><b>node_centered</b>, <b>element_centered</b>: the quantities of 'values' over the "
      "whole mesh, on the nodes or on the cells, in the file format of 'format' (or sent to an "
      "external program, see 'KORVextern').</li>"
      "<li><b>element_history</b>, <b>node_history</b>, <b>edge_history</b>: time series of "
      "quantities at chosen cells, nodes or edges.</li>"
      "<li><b>stringdef_history</b>: time series of quantities across STRINGDEF strings, such "
      "as the discharge.</li>"
      "<li><b>boundary_history</b>: time series of the discharges over all boundaries.</li>"
      "<li><b>balance</b>: global quantities of the whole domain over time.</li>"
      "<li><b>avs_ucd</b>: the results as an AVS movie file.</li>"
      "<li><b>KORVviz</b>: the live view of the results during the run.</li>"
      "<li><b>sediment_grid</b>: the grid of the bed-load computation as a shapefile.</li>"
      "</ul>",
      "", undefinedType, this, &type,
      {"node_centered", "element_centered", "KORVviz", "node_history", "element_history",
       "stringdef_history", "edge_history", "boundary_history", "balance", "avs_ucd",
       "sediment_grid"},
      Presence::Mandatory));
  // Not tied to a type, unlike most tags below. The value 0 is permitted and has a meaning of its
  // own, which is why validate tests for an interval above 0 before it divides by it.
  addLogicalTag(realTag("output_time_step",
                        "Interval between two outputs; 0 writes at every time step. Required "
                        "for every type.",
                        "", outputTimeStep, this, &output_time_step, "[s]", notNegativeRealRange(),
                        Presence::Mandatory));
  // The permitted names cover node and cell quantities together, since both field types share this
  // tag. What one of them cannot deliver, such as saturation on the nodes, is sorted out in
  // validate.
  addLogicalTag(whileType(
      valueListTag("values",
                   std::string("Quantities of a node- or cell-centred output, on the cells "
                               "(depth, velocity, wse, z_element, concentration, friction, tau, "
                               "...) and on the nodes (grain_size, z_node, deltaz, ...). "
                               "'depth' on the nodes brings an additional 'wse' output "
                               "along.") +
                       accumulators,
                   this, &values, catalogue::allValueNames(true)),
      fieldTypes));
  // Mandatory only within the condition: a field output must name its format, while the histories
  // and balances need none.
  addLogicalTag(whileType(
      textTag("format",
              "File format of a node- or cell-centred output: 'ascii' text, "
              "'sms' data sets (SMS shows only node-centred data), 'shape' "
              "files (.shp, .shx, .dbf), or legacy 'vtk' ascii files whose "
              "names end in the output time in seconds."
              "<ul><li>'tecplot' produces an output for visualizing data with the software "
              "Tecplot. </li></ul>",
              "", "", this, &format, {"ascii", "sms", "shape", "vtk", "hdf5", "tecplot"},
              Presence::Mandatory),
      fieldTypes));
  addLogicalTag(usedIf(booleanTag("ids_instead_coords",
                                  "Write the node or cell numbers of the mesh file instead of "
                                  "the coordinates.",
                                  "no", "no", this, &ids_instead_coords),
                       "format", "ascii"));
  addLogicalTag(usedIf(
      booleanTag("binary",
                 "This option enables the writing in binary format. By default, it is set to "
                 "'no', producing 'human-readable' data. Note that the binary files can "
                 "(according to tecplot) only be read by Tecplot 2009 (March 2009) and newer. "
                 "Users with older tecplot versions should use the 'no' option, leading to "
                 "ascii tecplot data files.",
                 "no", "no", this, &binary),
      "format", "tecplot"));
  // The vector is spelled out because two literals in bare braces would also fit a std::string,
  // whose constructor takes a pair of iterators.
  addLogicalTag(usedIf(
      booleanTag("split_file",
                 "This option provides the possibility to split the binary- or ascii-file into "
                 "multiple files each containing ONE output variable. By default, it is set to "
                 "'no', writing all variables into one single binary- or ascii-file. If set to "
                 "'yes', one file will be written for each output variable.",
                 "no", "no", this, &split_file),
      "format", std::vector<std::string>{"tecplot", "vtk"}));
  // The range starts at 0 and has no upper limit. The documented default 0 and the internal -1
  // have the same effect.
  addLogicalTag(usedIf(integerTag("flush_all_num_steps",
                                  "When greater than 0, the history is written to disk every "
                                  "that many output steps; otherwise it is kept in memory and "
                                  "written at the end of the run.",
                                  "0", noFlush, this, &flush_all_num_steps,
                                  makeIntRange(true, true, 0, false, false, 0)),
                       "type", historyTypes));
  addLogicalTag(usedIf(booleanTag("history_one_file",
                                  "All time series of the output in one file instead of one "
                                  "file each.",
                                  "no", "no", this, &history_one_file),
                       "type", historyTypes));
  // The numbers are those of the mesh file, and validate compares them with it. The empty list is
  // the default, but the tag must be given for this type.
  addLogicalTag(whileType(integerListTag("element_ids", "Numbers of the cells to observe.", this,
                                         &element_ids, {}, Presence::Mandatory),
                          {"element_history"}));
  addLogicalTag(whileType(
      valueListTag("element_values", std::string("Quantities of the cell history.") + accumulators,
                   this, &element_values, catalogue::elementValueNames(true)),
      {"element_history"}));
  addLogicalTag(whileType(integerListTag("node_ids", "Numbers of the nodes to observe.", this,
                                         &node_ids, {}, Presence::Mandatory),
                          {"node_history"}));
  addLogicalTag(whileType(
      valueListTag("node_values", std::string("Quantities of the node history.") + accumulators,
                   this, &node_values, catalogue::nodeValueNames()),
      {"node_history"}));
  addLogicalTag(whileType(wordListTag("stringdefs",
                                      "Names of the STRINGDEF strings across which the "
                                      "quantities are taken.",
                                      this, &stringdefs, Presence::Mandatory),
                          {"stringdef_history"}));
  addLogicalTag(whileType(valueListTag("stringdef_values",
                                       std::string("Quantities across the strings: discharge "
                                                   "Q, bed load Qsed, concentration conc, "
                                                   "velocity u, water surface wse, bed zbed, "
                                                   "energy head energy_head.") +
                                           accumulators,
                                       this, &stringdef_values, catalogue::stringdefValueNames()),
                          {"stringdef_history"}));
  // Edges are given as words and not as integers, because each one consists of two node numbers
  // with a colon between them.
  addLogicalTag(whileType(wordListTag("edge_ids",
                                      "Edges to observe, each written as its two node numbers "
                                      "joined by a colon, e.g. 23:34.",
                                      this, &edge_ids, Presence::Mandatory),
                          {"edge_history"}));
  addLogicalTag(
      whileType(valueListTag("edge_values",
                             std::string("Quantities on the edges. In the row at the start an edge of an "
                                         "open boundary (an inflow, an outflow, a water level, a "
                                         "structure), whose flux needs its boundary's values of the first "
                                         "step, gives what a closed wall there would: the depth of its "
                                         "cell, the water's pressure on it and no flow across.") +
                                 accumulators,
                             this, &edge_values, catalogue::edgeValueNames()),
                {"edge_history"}));
  addLogicalTag(whileType(valueListTag("boundary_values",
                                       std::string("Quantities over all boundaries: discharge "
                                                   "Q and bed load Qsed.") +
                                           accumulators,
                                       this, &boundary_values, catalogue::boundaryValueNames()),
                          {"boundary_history"}));
  // These names are checked like the other lists, so a balance that asks for a quantity with a
  // morphological code is refused in a region without morphology.
  addLogicalTag(whileType(valueListTag("balance_values",
                                       std::string("Global quantities of the whole domain: "
                                                   "sediment, timestep, water_volume.") +
                                           accumulators,
                                       this, &balance_values, catalogue::balanceValueNames()),
                          {"balance"}));
  addLogicalTag(
      usedIf(textTag("variable", "Quantity the live view shows at its start.", depth, depth, this,
                     &variable, {"depth", "wse", "velocity", "tau", "bedload", "bedelevation"}),
             "type", "KORVviz"));
  addLogicalTag(onOff("wse3D", "Water surface drawn in 3D at the start.", this, &wse3D));
  addLogicalTag(onOff("vectors", "Velocity arrows at the start.", this, &vectors));
  addLogicalTag(onOff("gridlines", "Grid lines at the start.", this, &gridlines));
  addLogicalTag(usedIf(realTag("vectors_scaling_factor", "Length scaling of the arrows.", one, one,
                               this, &vectors_scaling_factor),
                       "type", "KORVviz"));
  // The tag has no range of its own. Values of 0 or below leave the images off, like the default.
  addLogicalTag(usedIf(realTag("write_jpeg_image_time",
                               "When greater than 0, the live view renders a JPEG image at this "
                               "interval.",
                               noImages, noImages, this, &write_jpeg_image_time, "[s]"),
                       "type", "KORVviz"));
  // The 2 fixes the length of the list, and validate relies on it when it reads both bounds. There
  // is no default range: value_range_given tells whether the bounds count.
  addLogicalTag(usedIf(realListTag("value_range",
                                   "Fixed range of the shown quantity, its minimum and its "
                                   "maximum; without it the range follows the data.",
                                   this, &value_range, "", 2),
                       "type", "KORVviz"));
  // Open to the field types and to the histories, but not to balances, AVS files, the live view or
  // the sediment grid.
  addLogicalTag(usedIf(textTag("KORVextern",
                               "Name of a KORV_EXTERN sub-domain of the domain: the output is "
                               "sent over its network connection instead of being written to a "
                               "file.",
                               "", "", this, &extern_subdomain),
                       "type",
                       {"node_centered", "element_centered", "node_history", "element_history",
                        "stringdef_history", "edge_history", "boundary_history"}));
  // Covers only the field types, because the cell and node histories choose their items with lists
  // of their own.
  addLogicalTag(usedIf(integerListTag("ids",
                                      "Restricts a network output to these node or cell "
                                      "numbers; meaningful only together with 'KORVextern'.",
                                      this, &ids),
                       "type", fieldTypes));
  addLogicalTag(realTag("threshold_wse",
                        "Water surface elevation written at dry places instead of the bed "
                        "elevation.",
                        dryLevel, dryLevel, this, &threshold_wse, "[m]"));
}

}  // namespace KORVparse
