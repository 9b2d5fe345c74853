/*
 * Describes, with one class, the four quantity blocks of a coupling, which differ in keyword but
 * share the same eight interface names. The keyword is given to the logical constructor, and
 * getExample later reads it back through getName to choose a fitting sample. defineTags binds the
 * eight tags to the string members of the object under construction, so the names can be read from
 * there once the input is parsed. Which names a coupling needs depends on its type, and this class
 * does not check that.
 */
#include "KORVparse/couplings/IRcouplingsub.h"

#include "KORVparse/tags/InputTagString.h"
#include "KorvException.h"

namespace KORVparse {

namespace {

// A COUPLINGS block with one sequential coupling of regionA into regionB, whose quantity
// blocks are the given lines.
std::string sequentialExample(const std::string& quantityBlocks) {
  // HYDRAULICS is part of the frame, so the examples for BEDLOAD and SUSPENSION show their block
  // below it. The inserted text must bring its own indentation and end with a line break, because
  // the closing brace of COUPLING follows directly.
  return "COUPLINGS\n"
         "{\n"
         "   COUPLING\n"
         "   {\n"
         "      type = sequential\n"
         "      upstream_subdomain = regionA\n"
         "      downstream_subdomain = regionB\n"
         "      HYDRAULICS\n"
         "      {\n"
         "         upstream_interface = weirA\n"
         "         downstream_interface = hydrographB\n"
         "      }\n" +
         quantityBlocks +
         "   }\n"
         "}\n";
}

std::string quantityBlock(const std::string& keyword, const std::string& downstream) {
  return "      " + keyword +
         "\n"
         "      {\n"
         "         upstream_interface = IODownA\n"
         "         downstream_interface = " +
         downstream +
         "\n"
         "      }\n";
}

}  // namespace

IRcouplingsub::IRcouplingsub(InputBlock* logicalParent, const std::string& keyword, bool mandatory)
    : InputBlock(keyword, logicalParent, mandatory, false) {
  defineTags();
}

IRcouplingsub::IRcouplingsub(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  // The tags hold pointers to the members of one object, so the actual block needs its own set.
  // With the logical block's tags the names would be stored in the definition instead.
  defineTags();
}

std::string IRcouplingsub::getShortDescription() const {
  return "Defines the interfaces of a coupling. Two or three coupling interfaces (=boundaries or "
         "external sources) must be specified by which the coupling takes places. ";
}

std::string IRcouplingsub::getExample() const {
  const std::string& keyword = getName();
  // The frame already holds the HYDRAULICS block, so nothing has to be added for it.
  if (keyword == "HYDRAULICS") return sequentialExample("");
  if (keyword == "BEDLOAD")
    return sequentialExample(quantityBlock("BEDLOAD", "sediment_dischargeB"));
  if (keyword == "SUSPENSION")
    return sequentialExample(quantityBlock("SUSPENSION", "suspension_dischargeB"));
  // SUBSURFACE is the last known keyword and needs a sample of its own, since it belongs to an
  // external coupling with other interface names. A new keyword must get a branch above, or asking
  // for its example fails here.
  KORV_ASSERT(keyword == "SUBSURFACE", "KORVparse/couplings/IRcouplingsub",
              "unknown coupling block");
  return "COUPLINGS\n"
         "{\n"
         "   COUPLING\n"
         "   {\n"
         "      type = external\n"
         "      external_subdomain = embankment\n"
         "      korvella_subdomain = river\n"
         "      SUBSURFACE\n"
         "      {\n"
         "         external_interface = seepage_face\n"
         "         korvella_interface = left_bank\n"
         "      }\n"
         "   }\n"
         "}\n";
}

std::unique_ptr<InputBlock> IRcouplingsub::createActual(InputBlock* actualParent) {
  return makeActual<IRcouplingsub>(actualParent);
}

void IRcouplingsub::defineTags() {
  // This table and the descriptions below are paired by position: entry 2, upstream_interface1,
  // takes the third text. Insert, remove or reorder entries in both at once. The loop counts by
  // this table, so a missing description would be read past the end of the other array.
  const std::pair<const char*, std::string*> tags[] = {
      {"upstream_interface", &upstream_interface},
      {"downstream_interface", &downstream_interface},
      {"upstream_interface1", &upstream_interface1},
      {"upstream_interface2", &upstream_interface2},
      {"downstream_interface1", &downstream_interface1},
      {"downstream_interface2", &downstream_interface2},
      {"external_interface", &external_interface},
      {"korvella_interface", &korvella_interface}};
  const char* const descriptions[] = {
      "name of upstream boundary/source",
      "name of downstream boundary/source",
      "name of upstream boundary/source 1, Only needed for 'confluence_wse' or 'junction' "
      "coupling.",
      "name of upstream boundary/source 2, Only needed for 'confluence_wse' or 'junction' "
      "coupling.",
      "name of downstream boundary/source 1, Only needed for 'bifurcation' coupling.",
      "name of downstream boundary/source 2, Only needed for 'bifurcation' coupling.",
      "name of the interface of the external region (an external program or another module "
      "such as the subsurface model); this interface takes no part in the local time "
      "stepping. Only needed for the 'external' coupling.",
      "name of the interface of the own region, for the coupling with external programs or "
      "the subsurface model. Only needed for the 'external' coupling."};
  for (std::size_t k = 0; k < std::size(tags); ++k)
    addLogicalTag(std::make_unique<InputTagString>(tags[k].first, descriptions[k], "", "", this,
                                                   false, false, initRestrictedValues(false),
                                                   tags[k].second, nullptr));
}

// Returns pointers into this block, so they are valid only while it lives and they show later
// changes of the names. The list has six entries whether or not the names were given, so a caller
// comparing boundary names must expect unset ones. The external_interface and korvella_interface
// names are left out because they belong to the external coupling.
std::vector<const std::string*> IRcouplingsub::sequentialInterfaces() const {
  return {&upstream_interface,  &downstream_interface,  &upstream_interface1,
          &upstream_interface2, &downstream_interface1, &downstream_interface2};
}

}  // namespace KORVparse
