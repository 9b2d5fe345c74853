/*
 * Turns one suspended-load boundary condition of the input into members that the owning
 * SUSPENDED_LOAD block checks further. The one-argument constructor makes the definition of the
 * block, and createActual makes the block for one occurrence in the input; both constructors set
 * the defaults and then define the same tags. The tags take the addresses of the members, so a
 * value that is read lands directly in the member. The value of `type` decides whether the file
 * and the mixture are needed.
 */
#include "KORVparse/plane/IRsuspbndr2d.h"

#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

namespace {
namespace boundary = Korvella::defaults::morphologyBoundary;
}

// The two flags make the block optional and repeatable; the INITIAL block, mandatory and single,
// passes them the other way round.
IRsuspbndr2d::IRsuspbndr2d(InputBlock* logicalParent)
    : InputBlock("BOUNDARY", logicalParent, false, true) {
  resetMembers();
  // Key tags are registered by name alone, which is why this can come before defineTags creates
  // the tags themselves.
  addKeyTagName("name");
  addKeyTagName("type");
  defineTags();
}

IRsuspbndr2d::IRsuspbndr2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  addKeyTagName("name");
  addKeyTagName("type");
  defineTags();
}

// string_name and file_serie get no default and start empty. The parent block relies on this for
// the series: it checks the times only when file_serie has entries.
void IRsuspbndr2d::resetMembers() {
  type = boundary::type;
  file = boundary::file;
  mixture = boundary::mixture;
  name = Korvella::defaults::plane2d::unspecifiedName;
}

std::string IRsuspbndr2d::getShortDescription() const {
  return "This block defines boundary conditions for suspended load. ";
}

std::string IRsuspbndr2d::getLongDescription() const {
  return "A boundary that no condition covers is an infinite wall, and every different "
         "condition needs its own BOUNDARY block. Upstream (inflow) and downstream (outflow) "
         "conditions are distinguished: inflow conditions need a mixture in single- and "
         "multi-grain simulations alike, outflow conditions need none.";
}

std::string IRsuspbndr2d::getExample() const {
  return "SUSPENDED_LOAD\n"
         "{\n"
         "   [...]\n"
         "   BOUNDARY \n"
         "   {\n"
         "      type = suspension_discharge\n"
         "      file = cVar.txt\n"
         "      string_name = upstream\n"
         "      mixture = unique\n"
         "   } \n"
         "   BOUNDARY \n"
         "   { \n"
         "      type = out_down \n"
         "      string_name = downstream \n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

std::unique_ptr<InputBlock> IRsuspbndr2d::createActual(InputBlock* actualParent) {
  return makeActual<IRsuspbndr2d>(actualParent);
}

void IRsuspbndr2d::defineTags() {
  // The tag stays accepted in input files although its value has no effect here; the second text
  // gives the reason.
  addLogicalTag(readNotUsed(oneWordTag("name",
                                       "Name of the boundary condition, meant for coupling domains; "
                                       "suspended-load coupling does not use it.",
                                       "", Korvella::defaults::plane2d::unspecifiedName, this, &name),
                            "a name meant for coupling domains, which the suspended-load coupling does not use"));
  addLogicalTag(textTag("type",
                        "Kind of condition:<ul><li><b>suspension_discharge</b>: an inflow, "
                        "normally upstream: the file holds two columns, time and concentration, "
                        "interpolated in time, and 'mixture' splits the inflow into grain "
                        "classes.</li><li><b>out_down</b>: an outflow, normally downstream: the "
                        "concentration of the last cell times the hydraulic outflow.</li>"
                        "<li><b>wall</b>: no sediment crosses the boundary.</li></ul>",
                        "", boundary::type, this, &type,
                        {"suspension_discharge", "out_down", "wall"}, Presence::Mandatory));
  addLogicalTag(oneWordTag("string_name",
                           "Name of the node string (STRINGDEF block) on which the condition "
                           "acts.",
                           "", "", this, &string_name, Presence::Mandatory));
  // The series tag fills two members, the file name and the table read from it. It is mandatory
  // only for an inflow: "out_down" and "wall" pass without a file, while "suspension_discharge"
  // without one is an error.
  addLogicalTag(requiredIf(seriesTag("file",
                                     "File of the time series of the suspended inflow: time "
                                     "and concentration.",
                                     boundary::file, this, &file, &file_serie, Presence::Mandatory),
                           "type", {"suspension_discharge"}));
  // The same condition as for the file, since only an inflow brings in material that must be split
  // into grain classes.
  addLogicalTag(requiredIf(textTag("mixture", "Name of a predefined mixture used for the inflow.",
                                   "", boundary::mixture, this, &mixture, {}, Presence::Mandatory),
                           "type", {"suspension_discharge"}));
}

}  // namespace KORVparse
