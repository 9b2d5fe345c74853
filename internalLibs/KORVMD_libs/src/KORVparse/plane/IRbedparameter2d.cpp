/*
 * Describes the general bed-load settings of a 2D model: upwind factors per material index, a
 * start time and three on/off switches. Each constructor defines the tags, which are bound to the
 * members of the same object, and then puts the members at their defaults. After the input has
 * been read, validation runs the inherited checks first and then makes sure that the two upwind
 * lists belong together. The switches stay text, so code that reads them has to compare with "on"
 * or "off".
 */
#include "KORVparse/plane/IRbedparameter2d.h"

#include "KORVparse/plane/ListPair.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"

namespace KORVparse {

namespace {

// These texts serve both as tag defaults and as the values stored by resetMembers(), which keeps
// the documented default and the member in step.
const std::string on = "on";
const std::string off = "off";
const std::string zero = "0.0";

}  // namespace

// Optional: every tag has a default, and BEDLOAD adds the block with them when it is absent.
IRbedparameter2d::IRbedparameter2d(InputBlock* logicalParent)
    : InputBlock("PARAMETER", logicalParent, false, false) {
  // The call is virtual, but during construction it resolves to this class's version, so a derived
  // class could not add tags through it.
  defineTags();
  resetMembers();
}

IRbedparameter2d::IRbedparameter2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
  resetMembers();
}

// Both upwind lists start empty, which stands for no factors given. The other members take the
// same constants that defineTags() hands to their tags; change a default through the constant or
// in both places.
void IRbedparameter2d::resetMembers() {
  upwind.clear();
  upwind_index.clear();
  limit_bedload_wetted = on;
  bedload_routing_start = KORVtools::toDouble(zero);
  use_real_edge_lengths = off;
  use_cell_averaged_bedload_flux = off;
}

std::string IRbedparameter2d::getShortDescription() const {
  return "The PARAMETER block for morphology in 2D contains general settings dealing with "
         "bedload transport.";
}

std::string IRbedparameter2d::getLongDescription() const {
  return "This block defines general bed-load parameters. Every tag has a default, so none needs "
         "to be set, and the block itself may be left out: BEDLOAD then takes it with its "
         "defaults. The explanations of the tags give the details.";
}

std::string IRbedparameter2d::getExample() const {
  return "BEDLOAD\n"
         "{\n"
         "   [...]\n"
         "   PARAMETER\n"
         "   {\n"
         "      bedload_routing_start = 0.0 \n"
         "      upwind = ( 1.0 0.6 0.6 ) \n"
         "\t\t upwind_index = ( 1 2 3 ) \n"
         "   }\n"
         "}\n";
}

int IRbedparameter2d::validate() {
  const int inherited = InputBlock::validate();
  if (inherited > 0) return inherited;
  // The index count goes first and the factor count second; swapping them would swap the two
  // "missing" messages. Indices ( 1 2 3 ) with factors ( 1.0 0.6 0.6 ) agree at three each, while
  // three indices with two factors end in CountsDiffer.
  switch (compareListPair(upwind_index.size(), upwind.size())) {
    case ListPair::Fine:
      return 0;
    case ListPair::ValuesWithoutIndices:
      addError(
          "'upwind' has been specified in PARAMETER block for BEDLOAD but 'upwind_index' is "
          "missing. Please specify 'upwind_index'!");
      return 1;
    case ListPair::IndicesWithoutValues:
      addError(
          "'upwind_index' has been specified PARAMETER block for BEDLOAD but 'upwind' is "
          "missing. Please specify 'upwind'!");
      return 1;
    case ListPair::CountsDiffer:
      addError(
          "Number of entries in 'upwind_index' and 'upwind' do not match in PARAMETER block "
          "for BEDLOAD.");
      return 1;
  }
  // Each case above returns, so this line is reached only by a value outside the listed
  // enumerators. It gives the function a result on that path too.
  return 0;
}

std::unique_ptr<InputBlock> IRbedparameter2d::createActual(InputBlock* actualParent) {
  return makeActual<IRbedparameter2d>(actualParent);
}

// Each tag receives the address of a member of this object, which is why the actual block defines
// its own tags rather than sharing those of its logical master.
void IRbedparameter2d::defineTags() {
  addLogicalTag(integerListTag("upwind_index",
                               "Material indices for which an upwind factor is given.", this,
                               &upwind_index));
  // The lists are matched by position, so their order matters: with the values from getExample(),
  // material 2 takes the second factor, 0.6, and an unlisted material 4 falls back to 0.8.
  addLogicalTag(realListTag("upwind",
                            "Upwind factors, the k-th for the k-th entry of 'upwind_index'; a "
                            "material index without a factor gets 0.8. With "
                            "'use_cell_averaged_bedload_flux' off the factors matter only for "
                            "multi-grain bed load.",
                            this, &upwind));
  addLogicalTag(realTag("bedload_routing_start",
                        "Simulation time from which bed load is routed; 0.0 means from the "
                        "start.",
                        zero, zero, this, &bedload_routing_start, "[s]"));
  // The list in braces names the permitted words. Code that tests the member relies on exactly
  // these spellings, as it does for the two switches below.
  addLogicalTag(textTag("limit_bedload_wetted",
                        "'on' (the default) computes bed load only for sediment elements "
                        "completely surrounded by fully wetted elements; 'off' drops this limit, "
                        "which may lead to aggradation near partially wetted elements.",
                        on, on, this, &limit_bedload_wetted, {"off", "on"}));
  addLogicalTag(textTag("use_real_edge_lengths",
                        "'on' computes bed load over the real (three-dimensional) edge lengths, "
                        "'off' (the default) over their plane projections. 'on' may give better "
                        "results in strongly irregular topographies but is not recommended at "
                        "present.",
                        off, off, this, &use_real_edge_lengths, {"off", "on"}));
  addLogicalTag(textTag("use_cell_averaged_bedload_flux",
                        "'off' (the default) projects the bed-load flux from the hydraulic cell "
                        "onto the edge of the sediment cell, which is cheaper but allows no "
                        "upwinding; 'on' computes a flux averaged over the sediment cell, which "
                        "allows upwinding.",
                        off, off, this, &use_cell_averaged_bedload_flux, {"off", "on"}));
}

}  // namespace KORVparse
