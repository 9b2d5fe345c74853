/*
 * Holds the interface names of one exchanged quantity as free texts, with one class serving
 * several keywords. The logical constructor takes the keyword from its caller, while the actual
 * one gets only the master block and its parent. Each constructor calls defineTags, which binds
 * eight optional tags to the string fields of that very object, and sequentialInterfaces hands out
 * six of those fields for lookup by name.
 */
#include "KORVparse/IRcouplingsub.h"

#include "KORVparse/TagMakers.h"

namespace KORVparse {

IRcouplingsub::IRcouplingsub(const std::string& keyword, InputBlock* logicalParent)
    : InputBlock(keyword, logicalParent, false, false) {
  defineTags();
}

IRcouplingsub::IRcouplingsub(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

std::string IRcouplingsub::getShortDescription() const {
  return "The coupling interfaces through which the coupled regions exchange this quantity.";
}

std::unique_ptr<InputBlock> IRcouplingsub::createActual(InputBlock* actualParent) {
  return makeActual<IRcouplingsub>(actualParent);
}

// Returns pointers to the fields, not copies, so they stay valid only as long as this block lives
// and show later changes of the names. All six are listed whether or not the input gave them, and
// a caller must expect unset names. external_interface and korvella_interface are left out, as
// they belong to the external coupling.
std::vector<const std::string*> IRcouplingsub::sequentialInterfaces() const {
  return {&upstream_interface,  &downstream_interface,  &upstream_interface1,
          &upstream_interface2, &downstream_interface1, &downstream_interface2};
}

void IRcouplingsub::defineTags() {
  addLogicalTag(textTag("upstream_interface", "name of upstream boundary/source", "", "", this,
                        &upstream_interface));
  addLogicalTag(textTag("downstream_interface", "name of downstream boundary/source", "", "", this,
                        &downstream_interface));
  addLogicalTag(textTag("upstream_interface1",
                        "name of upstream boundary/source 1, Only needed for 'confluence_wse' or "
                        "'junction' coupling.",
                        "", "", this, &upstream_interface1));
  addLogicalTag(textTag("upstream_interface2",
                        "name of upstream boundary/source 2, Only needed for 'confluence_wse' or "
                        "'junction' coupling.",
                        "", "", this, &upstream_interface2));
  addLogicalTag(textTag("downstream_interface1",
                        "name of downstream boundary/source 1, Only needed for 'bifurcation' "
                        "coupling.",
                        "", "", this, &downstream_interface1));
  addLogicalTag(textTag("downstream_interface2",
                        "name of downstream boundary/source 2, Only needed for 'bifurcation' "
                        "coupling.",
                        "", "", this, &downstream_interface2));
  addLogicalTag(textTag("external_interface",
                        "name of the interface of the external region; only needed for the "
                        "external coupling",
                        "", "", this, &external_interface));
  addLogicalTag(textTag("korvella_interface",
                        "name of the interface of the program's own region; only needed for the "
                        "external coupling",
                        "", "", this, &korvella_interface));
}

}  // namespace KORVparse
