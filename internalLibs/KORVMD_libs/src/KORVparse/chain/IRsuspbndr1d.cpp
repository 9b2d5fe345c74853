/*
 * Describes one boundary condition for suspended load in a river chain to the input parser. The
 * constructors set recognisable start values and then define tags bound to the members by address.
 * The word in type steers the rest: an inflow series demands a file and a mixture, while outflow,
 * wall and the coupled forms need neither. The end of the chain must be named for every type.
 */
#include "KORVparse/chain/IRsuspbndr1d.h"

#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

namespace {

namespace defaults = Korvella::defaults::morphologyBoundary;

// Serves as both the start value and the tag default of name. Blocks that leave the tag out share
// this text, so it identifies none of them.
const std::string unsetName = "unspecified_name";

}  // namespace

IRsuspbndr1d::IRsuspbndr1d(InputBlock* logicalParent)
    : InputBlock("BOUNDARY", logicalParent, true, true) {
  resetMembers();
  addKeyTagName("name");
  addKeyTagName("type");
  defineTags();
}

// Repeats the key names and the tags for the new object, as the tags have to point at its own
// members and not at those of the definition block.
IRsuspbndr1d::IRsuspbndr1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  addKeyTagName("name");
  addKeyTagName("type");
  defineTags();
}

// The series is not touched here; it starts as its default constructor leaves it, and the file tag
// receives its address.
void IRsuspbndr1d::resetMembers() {
  type = defaults::type;
  string = defaults::string;
  file = defaults::file;
  mixture = defaults::mixture;
  name = unsetName;
}

std::string IRsuspbndr1d::getShortDescription() const {
  return "Defines boundary conditions for suspended load. If no boundary condition is specified "
         "for part of or the whole boundary, an infinite wall is assumed. ";
}

std::string IRsuspbndr1d::getLongDescription() const {
  return "For every different condition, a new block BOUNDARY has to be used. It is "
         "distinguished between upstream and downstream boundary conditions. At the upstream, "
         "inflow conditions are valuable. They need a mixture assigned in any case of multi "
         "grain size or single grain size simulations. Downstream boundary conditions are for "
         "suspension outflow, they don't need any mixture assigned. (In case of coupling no "
         "boundary_file and no boundary_mixture are needed). ";
}

std::string IRsuspbndr1d::getExample() const {
  return "SUSPENDED_LOAD\n{\n   [...]\n   BOUNDARY\n   {\n      type = suspension_discharge\n"
         "      file = cVar7.txt\n      string = upstream\n      mixture = unique\n   }\n"
         "   BOUNDARY\n   {\n      type = out_down\n      string = downstream\n   }\n"
         "   [...]\n}\n";
}

std::unique_ptr<InputBlock> IRsuspbndr1d::createActual(InputBlock* actualParent) {
  return makeActual<IRsuspbndr1d>(actualParent);
}

void IRsuspbndr1d::defineTags() {
  // The one type that makes file and mixture compulsory. The coupled form is missing on purpose:
  // its material comes from another sub-domain, so coupling_suspension_discharge passes without
  // either tag.
  const std::vector<std::string> inflow = {"suspension_discharge"};
  addLogicalTag(oneWordTag("name",
                           "Unique identifier which is used to define controllers or couplings. ",
                           "", unsetName, this, &name));
  addLogicalTag(textTag(
      "type",
      "<ul> <li> <b>suspension_discharge</b>: This boundary condition is based on a "
      "sediment-hydrograph describing the suspended inflow at the upstream boundary in time. The "
      "behaviour in time is specified in the boundary file with two columns: time and "
      "corresponding concentration [dimensionless value between 0 and 1]. The values are "
      "interpolated in time. Additionally, the boundary_mixture must be set to a predefined "
      "mixture name.To couple subdomains via a suspension discharge, please use a "
      "coupling_suspension_discharge boundary. In this case no input file and no mixture must be "
      "specified.</li><li> <b>out_down</b>: The concentration of suspended sediment in the last "
      "cell is multiplied with the hydraulic outflow to determine the suspended sediment "
      "outflow. To couple subdomains via out_down, please use a coupling_out_down boundary.</li>"
      "<li> <b>wall</b>: This boundary condition can be used for upstream and downstream "
      "boundaries. There is no sediment flow across these boundaries. This is the default "
      "setting if no BOUNDARY block is defined.</li> </ul>",
      "", defaults::type, this, &type,
      {"suspension_discharge", "coupling_suspension_discharge", "out_down", "coupling_out_down",
       "wall"},
      Presence::Mandatory));
  // Stands outside any condition on type, so a wall or a coupled boundary has to name its end as
  // well.
  addLogicalTag(textTag("string", "Defines if the boundary is at the upstream or downstream end. ",
                        "", defaults::string, this, &string, {"upstream", "downstream"},
                        Presence::Mandatory));
  // Takes two addresses, one for the file name and one for the table of times and concentrations
  // that belongs to it.
  addLogicalTag(requiredIf(seriesTag("file",
                                     "Name of the file containing times and corresponding "
                                     "concentrations of the inflow water. ",
                                     defaults::file, this, &file, &series, Presence::Mandatory),
                           "type", inflow));
  // The empty word list leaves the name free at this point, since the names of mixtures are chosen
  // in the input and cannot be listed here.
  addLogicalTag(requiredIf(textTag("mixture", "Name of the inflowing mixture.", "",
                                   defaults::mixture, this, &mixture, {}, Presence::Mandatory),
                           "type", inflow));
}

}  // namespace KORVparse
