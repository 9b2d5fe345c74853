/*
 * Describes a region computed by another program: its name, its time-step option, the address to
 * connect to and its boundaries. The logical constructor adds the BOUNDARY pattern, and both
 * constructors define the tags, register the key tag and link the boundary list to their own
 * fields. Each actual boundary in turn points back to its actual region through its parent_.
 */
#include "KORVparse/IRkorvextern.h"

#include "KORVparse/TagMakers.h"

namespace KORVparse {

IRkorvextern::IRkorvextern(InputBlock* logicalParent)
    : LinkedBlock("KORV_EXTERN", logicalParent, false, true) {
  defineTags();
  addKeyTagName("region_name");
  addLogicalBlock(std::make_unique<IRbndrExtern>(this));
  // A list link, since BOUNDARY is declared repeatable; with no such block in the input the region
  // simply has no boundaries to list.
  links_.list("BOUNDARY", bndr_ptrV, "bndr_ptrV");
}

IRkorvextern::IRkorvextern(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  defineTags();
  addKeyTagName("region_name");
  links_.list("BOUNDARY", bndr_ptrV, "bndr_ptrV");
}

std::string IRkorvextern::getShortDescription() const {
  return "This block defines a region that an external program computes.";
}

std::unique_ptr<InputBlock> IRkorvextern::createActual(InputBlock* actualParent) {
  return makeActual<IRkorvextern>(actualParent);
}

void IRkorvextern::defineTags() {
  addLogicalTag(oneWordTag("region_name",
                           "The name of the external region; it identifies the external "
                           "sub-domain in the coupling process and in the output over TCP/IP.",
                           "", "", this, &regionName, Presence::Mandatory));
  addLogicalTag(textTag("fixed_time_step",
                        "Enforce a fixed time step for the external sub-domain within the "
                        "local-time-stepping algorithm.",
                        "", "", this, &fixedTimeStep));
  // Only region_name is mandatory; port and ip are not, as they matter only to a client. The "0"
  // agrees with the field's initial value, which stands for no port given.
  addLogicalTag(integerTag("port",
                           "Port number of the external program; needed only when this program "
                           "runs as client.",
                           "", "0", this, &port));
  addLogicalTag(textTag("ip",
                        "IP address of the external program; needed only when this program runs "
                        "as client.",
                        "", "", this, &ip));
}

}  // namespace KORVparse
