/*
 * Reads one end of the bed-load chain: the kind of boundary, the end it acts on and, as the kind
 * demands, a series file, a mixture or a factor. The type tag steers the others, since requiredIf
 * ties file and mixture to certain kinds. The tags file and multiFile fill the same two members,
 * file and series, so these do not show which tag was given. validate looks at this block alone;
 * whether a kind suits its end and whether both ends are covered is checked by IRbedload1d over
 * its list of boundaries.
 */
#include "KORVparse/chain/IRbedbndr1d.h"

#include "KORVparse/chain/IRbedload1d.h"
#include "KORVparse/tags/InputTagFile.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

namespace {

namespace defaults = Korvella::defaults::morphologyBoundary;

// Stands for a name that was not given: it is the start value of the member, the default of the
// tag and the text by which validate leaves the name out of its warning.
const std::string unsetName = "unspecified_name";

}  // namespace

IRbedbndr1d::IRbedbndr1d(InputBlock* logicalParent)
    : InputBlock("BOUNDARY", logicalParent, true, true) {
  resetMembers();
  defineTags();
  addKeyTagName("name");
  addKeyTagName("type");
}

// The tags are defined again instead of being shared with the logical master, because they take
// the addresses of this block's own members. parent_ is set only here.
IRbedbndr1d::IRbedbndr1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent), parent_(actualParentAs<IRbedload1d>(*this)) {
  defineTags();
  addKeyTagName("name");
  addKeyTagName("type");
  resetMembers();
}

// factor has no initialiser in the class and would be indeterminate without this call; 1.0 leaves
// the inflow unscaled.
void IRbedbndr1d::resetMembers() {
  type = defaults::type;
  string = defaults::string;
  file = defaults::file;
  mixture = defaults::mixture;
  factor = KORVtools::toDouble("1.0");
  name = unsetName;
}

std::string IRbedbndr1d::getShortDescription() const {
  return "This block contains information about a boundary condition for bedload transport. ";
}

std::string IRbedbndr1d::getLongDescription() const {
  return "The section defines the upstream and downstream boundaries of bed-load transport.";
}

std::string IRbedbndr1d::getExample() const {
  return "BOUNDARY\n{\n   type = sediment_discharge\n   string = upstream\n"
         "   file = sediment_inflow.txt\n   mixture = mixture1\n}\nBOUNDARY\n{\n"
         "   type = IODown\n   string = downstream\n}\n";
}

// Inherited errors end the check, so type and factor are judged only after the tags have passed.
// The warning does not count as an error: the result stays 0.
int IRbedbndr1d::validate() {
  const int errors = InputBlock::validate();
  if (errors != 0) return errors;
  // The comparison is strict, so 10 passes and 10.5 warns. For factor = 80 the message offers 80 /
  // 100 = 0.8 as the value perhaps meant. bed_load_function and sediment_grain_discharge are
  // scaled by factor too, but their inflow comes from a file and not from the transport capacity,
  // so they are not tested.
  if ((type == "transport_capacity" || type == "IOUp") && factor > largestCapacityFactor)
    addWarning("factor = " + KORVtools::toString(factor) + ": the bed-load BOUNDARY" +
               (name != unsetName ? " '" + name + "'" : std::string()) + " (" + type + ", " + string + ") feeds " +
               KORVtools::toString(factor) +
               " times the transport capacity of the first cross section, more than ten times what the inlet can "
               "carry on: the bed there rises until it overtops the dykes, and the run stops with 'Sediment level "
               "exceeds the lower dike level'. A factor of 1 feeds what the flow carries; is it written in per cent (" +
               KORVtools::toString(factor / 100.0) + ")?");
  return 0;
}

std::unique_ptr<InputBlock> IRbedbndr1d::createActual(InputBlock* actualParent) {
  return makeActual<IRbedbndr1d>(actualParent);
}

void IRbedbndr1d::defineTags() {
  addLogicalTag(oneWordTag("name",
                           "Identifier by which couplings and controllers refer to the boundary.",
                           "", unsetName, this, &name));
  // These names are compared as plain text in validate, in the requiredIf lists below and in the
  // table of end kinds in IRbedload1d. A renamed or added kind has to be carried into those places
  // as well.
  addLogicalTag(textTag(
      "type",
      "Kind of bed-load boundary:<ul><li><b>sediment_discharge</b>: sediment hydrograph of the "
      "inflow at the upstream end, time and sediment discharge in m3/s (without pores) from "
      "'file', with its 'mixture'</li><li><b>coupling_sediment_discharge</b>: the inflow comes "
      "from the neighbouring sub-domain through a coupling; no file, no mixture</li>"
      "<li><b>IOUp</b>: constant bed level at the inflow; the transport capacity enters, "
      "scaled by 'factor' (upstream only)</li><li><b>IODown</b>: all sediment entering the last "
      "cell leaves it (downstream only)</li><li><b>coupling_IODown</b>: IODown handed to the "
      "neighbouring sub-domain through a coupling (downstream only)</li><li><b>wall</b>: no "
      "sediment crosses the boundary</li><li><b>transport_capacity</b>: the transport capacity "
      "of the first cross section for the entering 'mixture', scaled by 'factor' (upstream "
      "only)</li><li><b>bed_load_function</b>: inflow from the hydraulic discharge through the "
      "Qb(Q) function of 'file', scaled by 'factor'</li><li><b>sediment_grain_discharge</b>: the "
      "inflow of each grain class from 'multiFile', one column per class, scaled by "
      "'factor'</li></ul>",
      "", defaults::type, this, &type,
      {"sediment_discharge", "coupling_sediment_discharge", "IOUp", "IODown", "coupling_IODown",
       "wall", "transport_capacity", "bed_load_function", "sediment_grain_discharge"},
      Presence::Mandatory));
  // Because only these two words are allowed, IRbedload1d can conclude from two different values
  // that each end has its boundary.
  addLogicalTag(textTag("string", "End of the chain at which the boundary acts.", "",
                        defaults::string, this, &string, {"upstream", "downstream"},
                        Presence::Mandatory));
  // Mandatory here holds only under the condition on type: a wall or an IODown boundary does
  // without a file.
  addLogicalTag(requiredIf(seriesTag("file",
                                     "Series file of the boundary: sediment hydrograph or Qb(Q) "
                                     "function.",
                                     defaults::file, this, &file, &series, Presence::Mandatory),
                           "type", {"sediment_discharge", "bed_load_function"}));
  addLogicalTag(std::make_unique<InputTagSeriesFile>(
      "multiFile",
      "Series file with the sediment discharge of every grain class in its own column, for "
      "'sediment_grain_discharge'; of several, the last one counts.",
      "", "", this, false, true, initRestrictedValues(false), &file, &series, nullptr));
  // The list differs from that of file: transport_capacity reads no file but needs the mixture,
  // because the capacity is computed for the entering grains.
  addLogicalTag(
      requiredIf(textTag("mixture", "Mixture of the BEDMATERIAL block that passes the boundary.",
                         "", defaults::mixture, this, &mixture, {}, Presence::Mandatory),
                 "type", {"sediment_discharge", "transport_capacity", "bed_load_function"}));
  // No range is attached to the tag; the upper limit for the two capacity kinds is the warning in
  // validate.
  addLogicalTag(realTag("factor",
                        "Factor on the inflowing sediment discharge (for transport_capacity, "
                        "IOUp, bed_load_function and sediment_grain_discharge).",
                        "", "1.0", this, &factor));
}

}  // namespace KORVparse
