/*
 * Describes one bed-load boundary condition and checks it once it has been read. The constructors
 * set the defaults, name the key tags and define the tags, whose conditions on type decide which
 * of the other entries an input must or may give. After parsing, validate runs the inherited
 * checks first, then replaces a negative fraction_boundary, compares a sediment feed with the
 * capacity of its inlet and tests where the string lies. The last two steps work on the parsed
 * series and on neighbouring blocks of the same region, so they need the whole input to have been
 * read.
 */
#include "KORVparse/plane/IRbedbndr2d.h"

#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

namespace {

namespace boundary = Korvella::defaults::morphologyBoundary;

// Shared default of factor and fraction_boundary; as a multiplier it leaves the computed transport
// unchanged.
const std::string one = "1.0";

}  // namespace

// The flags make the block optional and repeatable, so a BEDLOAD block may hold several
// boundaries.
IRbedbndr2d::IRbedbndr2d(InputBlock* logicalParent)
    : InputBlock("BOUNDARY", logicalParent, false, true) {
  resetMembers();
  // The key names must match the tag names used in defineTags; renaming one of those tags means
  // changing it here and in the other constructor.
  addKeyTagName("name");
  addKeyTagName("type");
  defineTags();
}

IRbedbndr2d::IRbedbndr2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  addKeyTagName("name");
  addKeyTagName("type");
  defineTags();
}

// string_name and file_serie are not set here: they start empty through their own constructors,
// and this method runs just once per object, from its constructor.
void IRbedbndr2d::resetMembers() {
  type = boundary::type;
  file = boundary::file;
  mixture = boundary::mixture;
  fraction_boundary = KORVtools::toDouble(one);
  name = Korvella::defaults::plane2d::unspecifiedName;
  factor = KORVtools::toDouble(one);
}

std::string IRbedbndr2d::getShortDescription() const {
  return "Defines boundary conditions for the bed load transport.";
}

std::string IRbedbndr2d::getLongDescription() const {
  return "Every boundary condition needs a BOUNDARY block of its own. A sediment inflow can be "
         "given at upstream boundaries; such a boundary needs a mixture in any case, even in "
         "single-grain computations. 'IOUp' and 'IODown' are special boundaries that ease the "
         "determination of the equilibrium bed-load transport. With coupling, no file and no "
         "mixture must be given. An EXTERNAL_SOURCE can bring sediment into the domain instead "
         "of an inflow boundary, which helps when the hydraulics near the boundary do not reach "
         "the critical velocity for transport: the sediment is then inserted further downstream, "
         "where the flow is fully developed.";
}

// The three alternatives show what the conditions in defineTags ask for: file and mixture for a
// sediment discharge, a mixture and an optional factor for the transport capacity, and the string
// alone for IODown. The "[...]" and "or" lines make it an illustration, not input to be copied
// whole.
std::string IRbedbndr2d::getExample() const {
  return "BEDLOAD\n"
         "{\n"
         "   [...]\n"
         "   BOUNDARY\n"
         "   {\n"
         "      type = sediment_discharge\n"
         "      string_name = inflow_cross_section\n"
         "      file = discharge.txt\n"
         "      mixture = mixture2\n"
         "   }\n"
         " or\n"
         "   BOUNDARY\n"
         "   {\n"
         "      type = transport_capacity\n"
         "      string_name = inflow_cross_section\n"
         "      mixture = mixture2\n"
         "      factor = 0.9\n"
         "   }\n"
         " or\n"
         "   BOUNDARY\n"
         "   {\n"
         "      type = IODown\n"
         "      string_name = outflow_cross_section\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

// Returns the number of errors. The later checks are skipped when the inherited ones fail, since
// they rely on entries that have been read properly.
int IRbedbndr2d::validate() {
  const int inherited = InputBlock::validate();
  if (inherited > 0) return inherited;
  // Comparing in upper case makes the spelling of the type irrelevant, so the words compared with
  // must be upper case too. The match is on the whole word: coupling_IODown does not count as
  // IODown and keeps its fraction.
  const std::string kind = KORVtools::toUpperCase(type);
  // A negative fraction stands for the value of the type.
  if (kind == "IOUP" && fraction_boundary < 0.0) fraction_boundary = 1.0;
  // The member itself is overwritten, so later readers find the settled number: -1 becomes 0.9
  // here, while 0.5 stays as given.
  if (kind == "IODOWN" && fraction_boundary < 0.0) fraction_boundary = 0.9;
  // This adds at most a warning and never raises the returned count. With a capacity of 0.02 m3/s,
  // a peak feed of 0.25 m3/s is reported and one of 0.15 m3/s is not. An empty series is passed
  // over.
  if (kind == "SEDIMENT_DISCHARGE") warnOfAFeedAboveTheCapacity();
  return refuseAStringInsideTheMesh();
}

std::unique_ptr<InputBlock> IRbedbndr2d::createActual(InputBlock* actualParent) {
  return makeActual<IRbedbndr2d>(actualParent);
}

void IRbedbndr2d::defineTags() {
  addLogicalTag(oneWordTag("name", "Identifier of the boundary for coupled sub-domains.", "",
                           Korvella::defaults::plane2d::unspecifiedName, this, &name));
  // A new kind must be added to this list of choices and, where it needs them, to the type
  // conditions of the tags below and to the comparisons in validate.
  addLogicalTag(textTag("type",
                        "Kind of bed-load boundary:<ul>"
                        "<li><b>sediment_discharge</b> (upstream): a sediment hydrograph, the "
                        "file of two columns, time and sediment discharge [m3/s] without "
                        "porosity, interpolated in time and distributed over all nodes of the "
                        "string; needs a mixture.</li>"
                        "<li><b>coupling_sediment_discharge</b>: the sediment discharge of a "
                        "coupled sub-domain; neither a file nor a mixture.</li>"
                        "<li><b>transport_capacity</b> (upstream): the equilibrium transport "
                        "capacity of the mixture under the inflow hydraulics (the edges must "
                        "carry an inflow hydrograph), times 'factor'.</li>"
                        "<li><b>IOUp</b> (upstream): holds the bed level at the inflow: as much "
                        "sediment enters the first cell as leaves it; needs a mixture.</li>"
                        "<li><b>IODown</b> (downstream): all sediment entering the last cell "
                        "leaves it, so the bed level does not change there.</li>"
                        "<li><b>coupling_IODown</b>: the form of IODown at a coupled "
                        "boundary.</li></ul>",
                        "", boundary::type, this, &type,
                        {"sediment_discharge", "coupling_sediment_discharge", "transport_capacity",
                         "IOUp", "IODown", "coupling_IODown"},
                        Presence::Mandatory));
  addLogicalTag(oneWordTag("string_name",
                           "Name of the STRINGDEF string of the GEOMETRY block where the boundary "
                           "acts.",
                           "", "", this, &string_name, Presence::Mandatory));
  // Mandatory holds under the condition on type, so the other kinds may omit the file. The tag
  // fills two members: the file name, which the warning quotes, and the table, whose rows are
  // searched for the peak feed.
  addLogicalTag(requiredIf(seriesTag("file",
                                     "File of the sediment inflow [m3/s], two columns: time and "
                                     "inflow.",
                                     boundary::file, this, &file, &file_serie, Presence::Mandatory),
                           "type", {"sediment_discharge"}));
  addLogicalTag(requiredIf(textTag("mixture", "Name of the mixture of the inflowing sediment.", "",
                                   boundary::mixture, this, &mixture, {}, Presence::Mandatory),
                           "type", {"sediment_discharge", "transport_capacity", "IOUp"}));
  addLogicalTag(usedIf(realTag("factor", "The inflowing equilibrium sediment is multiplied by it.",
                               one, one, this, &factor),
                       "type", "transport_capacity"));
  // The range has to admit negative numbers, because validate turns them into the value of the
  // type. The vector type is written out because usedIf is also called with a single text, and a
  // bare pair of literals could be taken as the two pointers of a std::string constructor.
  addLogicalTag(usedIf(realTag("fraction_boundary",
                               "The computed in- or outflow of 'IOUp' and 'IODown' is multiplied "
                               "by it; a value below 1 makes the bed aggrade slightly at the "
                               "outflow, which can stabilise a computation. A negative value "
                               "takes 1.0 for 'IOUp' and 0.9 for 'IODown'.",
                               one, one, this, &fraction_boundary, "",
                               makeRealRange(false, false, 0.0, true, true, 1.0)),
                       "type", std::vector<std::string>{"IOUp", "IODown"}));
}

}  // namespace KORVparse
