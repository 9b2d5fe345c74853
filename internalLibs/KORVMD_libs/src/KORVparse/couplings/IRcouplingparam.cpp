/*
 * Defines and checks the settings shared by the couplings of a run: the local time stepping and
 * the TCP exchange with external programs. Both constructors run defineTags, which binds each tag
 * to a field of the object being built, so input values land directly in the public members.
 * validate then compares two sizes that no single tag can judge by its own range. The time level
 * is kept as text, because its tag works with a list of allowed words, and getMaxTimeLevel turns
 * it into a number on request.
 */
#include "KORVparse/couplings/IRcouplingparam.h"

#include "KORVparse/tags/TagMakers.h"
#include "KORVparse/top/IRdomain.h"
#include "KorvException.h"

namespace KORVparse {

namespace {
// Largest receive buffer of the exchange, 64 MiB.
constexpr int largestBuffer = 1 << 26;
}  // namespace

IRcouplingparam::IRcouplingparam(InputBlock* logicalParent)
    : InputBlock("PARAMETER", logicalParent, false, false) {
  defineTags();
}

IRcouplingparam::IRcouplingparam(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  // The parent handed in is the COUPLINGS block, so the DOMAIN stands one step further up. A null
  // parent and a grandparent of another type both leave domain_ptr null, and the assertion below
  // catches the two cases in one place before the tags are defined.
  domain_ptr =
      actualParent == nullptr ? nullptr : dynamic_cast<IRdomain*>(actualParent->getActualParent());
  KORV_ASSERT(domain_ptr != nullptr, "KORVparse/couplings/IRcouplingparam", "parent_ != nullptr");
  defineTags();
}

std::string IRcouplingparam::getShortDescription() const {
  return "The PARAMETER block for the couplings contains general settings dealing with coupling "
         "mechanisms.";
}

std::string IRcouplingparam::getExample() const {
  return "COUPLINGS\n{\n"
         "   PARAMETER\n   {\n"
         "      max_time_level = 1   // allowed values: 1, 2, 4, 8, 16, 32\n"
         "      factor_time_step_reduction = 0.8\n"
         "   }\n"
         "   COUPLING\n   {\n      [...]\n   }\n"
         "   [...]\n"
         "}\n";
}

int IRcouplingparam::validate() {
  const int errors = InputBlock::validate();
  // The sizes are compared only when the inherited checks found nothing, so a value that was
  // already refused does not cause a second message.
  if (errors != 0) return errors;
  // Equal sizes pass. Since both values have defaults, changing one alone can fail: max_buffer =
  // 500 without a packet_size compares 1000 with 500 and is refused.
  if (packetSize > maxBuffer) {
    addError("packet_size: " + std::to_string(packetSize) +
             " must not be larger than max_buffer: " + std::to_string(maxBuffer));
    return 1;
  }
  return 0;
}

std::unique_ptr<InputBlock> IRcouplingparam::createActual(InputBlock* actualParent) {
  return makeActual<IRcouplingparam>(actualParent);
}

// std::stoi throws on text that does not start with a number, so call this after the tag's list of
// allowed values has been checked. IRcouplings::validate skips the call when this block has
// errors.
int IRcouplingparam::getMaxTimeLevel() const { return std::stoi(maxTimeLevel); }

void IRcouplingparam::defineTags() {
  addLogicalTag(textTag("max_time_level",
                        "Highest time level of the sub-domains in the local time stepping: 1 "
                        "lets all sub-domains run with the same smallest time step, larger values "
                        "let them take different step sizes, which can make the run faster.",
                        "32", "32", this, &maxTimeLevel, {"1", "2", "4", "8", "16", "32"}));
  addLogicalTag(realTag("factor_time_step_reduction",
                        "General reduction of the time step: local time stepping does not "
                        "strictly keep the CFL condition when the flow changes abruptly; the "
                        "reduction prevents CFL violations and oscillations in coupled runs.",
                        "1.0", "1.0", this, &timeStepReduction, "",
                        makeRealRange(true, true, 0.0, true, true, 1.0)));
  addLogicalTag(textTag("server",
                        "Whether the program runs as server (default) or as client when it is "
                        "coupled with external programs over TCP/IP.",
                        "yes", "yes", this, &server, {"yes", "no"}));
  // Bound to server = yes like the port below, since the two describe the address offered in the
  // server role. In the client role the address and port come from the KORV_EXTERN block.
  addLogicalTag(usedIf(textTag("ip_address",
                               "IP address on which the program runs as a server; 'localhost' "
                               "when the external coupling runs on the same computer.",
                               "localhost", "localhost", this, &ipAddress),
                       "server", "yes"));
  addLogicalTag(usedIf(
      integerTag("port",
                 "Port number of the TCP/IP coupling; in the server role the "
                 "external programs send all their data to it.",
                 "5000", "5000", this, &port, makeIntRange(true, true, 1, true, true, 65535)),
      "server", "yes"));
  addLogicalTag(integerTag("max_buffer",
                           "Maximum length of the character array of a message; to be increased "
                           "when much data is exchanged.",
                           "2000", "2000", this, &maxBuffer,
                           makeIntRange(true, true, 1, true, true, largestBuffer)));
  // The range has a lower end of 1 but no upper end, because the upper limit is the value of
  // max_buffer, which is known only after reading; validate applies it.
  addLogicalTag(integerTag("packet_size",
                           "Size of the packets into which sent data is split; a recommendation "
                           "that the operating system need not follow, meant to be smaller than "
                           "max_buffer.",
                           "1000", "1000", this, &packetSize,
                           makeIntRange(true, true, 1, false, false, 0)));
  addLogicalTag(textTag("log_network",
                        "Whether all sent and received data is logged to a file; meant for "
                        "debugging only.",
                        "off", "off", this, &logNetwork, {"on", "off"}));
}

}  // namespace KORVparse
