/*
 * Describes an external sub-domain coupled over TCP/IP and checks that its boundaries can be told
 * apart. The logical constructor registers the tags, the key and the BOUNDARY sub-block; the
 * actual constructor defines tags again for its own members and links the boundaries that were
 * read. Once the links have filled bndr_ptrV, validate looks through it for missing or equally
 * named boundaries. The connection data and the region name are plain members written through the
 * tags.
 */
#include "KORVparse/couplings/IRkorvextern.h"

#include "KORVparse/tags/InputTagNumber.h"
#include "KORVparse/tags/InputTagString.h"
#include "KORVparse/tags/TagMakers.h"

namespace KORVparse {

IRkorvextern::IRkorvextern(InputBlock* logicalParent)
    : LinkedBlock("KORV_EXTERN", logicalParent, false, true) {
  defineTags();
  // KORV_EXTERN may occur several times in a DOMAIN, so region_name serves as the key that tells
  // the blocks apart. Both constructors register it, and the name must match the tag in
  // defineTags.
  addKeyTagName("region_name");
  addLogicalBlock(std::make_unique<IRbndrExtern>(this));
  linkSubBlocks();
}

IRkorvextern::IRkorvextern(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  defineTags();
  addKeyTagName("region_name");
  linkSubBlocks();
}

void IRkorvextern::linkSubBlocks() { links_.list("BOUNDARY", bndr_ptrV, "bndr_ptrV"); }

std::string IRkorvextern::getShortDescription() const {
  return "This block holds all information about an external sub-domain.";
}

std::string IRkorvextern::getLongDescription() const {
  return "KORV_EXTERN is the main block declaring an external sub-domain within the DOMAIN "
         "block. It holds all that is needed for coupling an external program: the parameters "
         "of the TCP/IP connection, and boundaries that can be coupled with corresponding "
         "boundaries of the 2D or 1D sub-domains.<br/>"
         "By default KORVELLA runs as server application: it must be started first and waits "
         "for the incoming request. Once connected, the programs start running and KORVELLA "
         "sends data continuously over the connection; the external program must read the data "
         "from the stream and extract the information from the XML data packets.<br/>"
         "Receiving data from KORVELLA: define an external sub-domain (without ip address and "
         "port, 'localhost' and the default port 5000 are used). In the KORVELLA sub-domain a "
         "SPECIAL_OUTPUT block must be connected with the external sub-domain by the parameter "
         "KORVextern ('KORVextern = ...'); all output assigned to the external sub-domain is "
         "sent over a socket to the given address.<br/>"
         "Sending data to KORVELLA: again a KORV_EXTERN block, with at least one boundary "
         "condition connected with a boundary condition of another sub-domain, which requires "
         "a COUPLING block. The external model wraps its data in XML data packets and sends "
         "them over the socket; KORVELLA reads them and organises the synchronisation (it waits "
         "until new data is available).<br/>"
         "Please be aware that the external coupling feature is in early experimental stage!";
}

std::string IRkorvextern::getExample() const {
  return "KORV_EXTERN\n"
         "{\n"
         "   region_name = rainfall_runoff\n"
         "   BOUNDARY\n"
         "   {\n"
         "      name = external_boundary\n"
         "      type = discharge\n"
         "   }\n"
         "}\n";
}

int IRkorvextern::validate() {
  int errors = InputBlock::validate();
  // The boundary names are compared only after the inherited checks have passed, so the count
  // below starts from zero.
  if (errors != 0) return errors;
  // A region without boundaries stays valid, because it can still receive output from the program;
  // it just cannot send data through a coupling.
  if (bndr_ptrV.empty()) {
    addWarning("No BOUNDARY block has been defined for KORVextern subdomain!");
    return errors;
  }
  // Starting k at i + 1 compares each pair once and never a boundary with itself. Three boundaries
  // with one name give three errors, for the pairs 0-1, 0-2 and 1-2, not one per surplus boundary.
  for (std::size_t i = 0; i < bndr_ptrV.size(); ++i)
    for (std::size_t k = i + 1; k < bndr_ptrV.size(); ++k)
      if (bndr_ptrV[i]->name == bndr_ptrV[k]->name) {
        addError("Two boundaries share the same name '" + bndr_ptrV[i]->name +
                 "' Every BOUNDARY needs a unique name assigned.");
        ++errors;
      }
  return errors;
}

std::unique_ptr<InputBlock> IRkorvextern::createActual(InputBlock* actualParent) {
  return makeActual<IRkorvextern>(actualParent);
}

void IRkorvextern::defineTags() {
  // Places no restriction on the text; region_name, port and ip share it, while fixed_time_step
  // has its own list of two values.
  const RestrictedValues any = initRestrictedValues(false);
  // The name is mandatory and must be a single word, since other blocks refer to the region by it,
  // for example a SPECIAL_OUTPUT block through its KORVextern parameter.
  addLogicalTag(std::make_unique<InputTagString>(
      "region_name",
      "The name of the external region has to be specified. This name is needed identify the "
      "external sub-domain in the coupling process and for the output over TCP/IP.",
      "", "", this, true, false, any, &regionName, std::make_unique<InputTagValidatorOneWord>()));
  // The switch remains a known tag, so input files that contain it can still be read, and the
  // attached note tells the user that it has no effect.
  addLogicalTag(readNotUsed(
      std::make_unique<InputTagString>(
          "fixed_time_step",
          "Enforce a fixed time step for the KORVextern subdomain within the local-time-stepping "
          "algorithm.",
          "on", "on", this, false, false, makeRestrictedValues(2, "off", "on"), &fixedTimeStep,
          std::make_unique<InputTagValidatorOneWord>()),
      "it is kept with the external region, but no part of the engine reads it: an external "
      "region takes no part in the domain's smallest time step, whatever the switch says"));
  // A port outside the TCP range cannot be connected to.
  addLogicalTag(std::make_unique<InputTagNumber<int>>(
      "port",
      "Port number (1 to 65535) of the external program to be coupled. When KORVELLA runs as "
      "server application (the default) no value must be given, else it is obligatory.",
      "", "", this, false, false, any, &port, makeIntRange(true, true, 1, true, true, 65535), "",
      makeUnboundedIntRange()));
  // No validator is attached here, unlike region_name with its one-word check, so this tag does
  // not examine the form of the address.
  addLogicalTag(std::make_unique<InputTagString>(
      "ip",
      "IP address of the external program to be coupled. When KORVELLA runs as server "
      "application (the default) no value must be given, else it is obligatory.",
      "", "", this, false, false, any, &ip, nullptr));
}

}  // namespace KORVparse
