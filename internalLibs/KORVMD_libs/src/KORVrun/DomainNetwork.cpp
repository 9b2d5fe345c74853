// Domain: the network communicator of a run with a COUPLINGS block, and the connections to the
// programs of its KORV_EXTERN regions.
#include "KORVrun/Domain.h"

#include "KORVcore/MessageReporter.h"

namespace Korvella {

namespace {

// The highest port number of TCP.
constexpr int highestPort = 65535;

// Without a parameter block the defaults of NetworkSettings apply unchanged. The switches are
// compared exactly: only 'yes' makes a server and only 'on' turns the log on.
NetworkSettings networkSettingsOf(const KORVparse::IRcouplings& couplings) {
  NetworkSettings settings;
  const KORVparse::IRcouplingparam* parameters = couplings.coupling_param_ptr;
  if (parameters == nullptr) return settings;
  settings.server = parameters->server == "yes";
  // Port and address are taken over for a server only; a client keeps the defaults here and uses
  // the port and address of each external region instead.
  if (settings.server) {
    settings.port = parameters->port;
    settings.address = parameters->ipAddress;
  }
  settings.maxBuffer = parameters->maxBuffer;
  settings.packetSize = parameters->packetSize;
  settings.log = parameters->logNetwork == "on";
  return settings;
}

// A client needs the address and a usable port of every external program.
void checkClientAddress(const KORVparse::IRkorvextern& region) {
  MessageReporter& reporter = getMessageReporter();
  if (region.ip.empty())
    reporter.report(1, "The ip-adress '" + region.ip +
                           "' is not valid for the KORVextern "
                           "subdomain '" +
                           region.regionName + "'. Please correct the input.");
  if (region.port < 1000)
    reporter.report(1, "The port number '" + std::to_string(region.port) +
                           "' is not valid for the KORVexterns ubdomain '" + region.regionName +
                           ". Port numbers must be larger than 1000. Please correct the input.");
  if (region.port > highestPort)
    reporter.report(1, "The port number '" + std::to_string(region.port) +
                           "' is not valid for the KORVextern subdomain '" + region.regionName +
                           "'. Port numbers must not be larger than 65535. Please correct the "
                           "input.");
}

}  // namespace

// Does nothing without a COUPLINGS block or a communicator maker. Otherwise the communicator is
// made even when there is no external region, and only the opening of connections is left out.
void Domain::initNetworkCommunication() {
  const KORVparse::IRdomain& domain = *getDomainBlock();
  if (domain.couplings_ptr == nullptr || !kinds_.communicator) return;
  const NetworkSettings settings = networkSettingsOf(*domain.couplings_ptr);
  communicator_ = kinds_.communicator(settings);
  getMessageReporter().report(3, "network communication done");
  if (domain.extern_ptrV.empty()) return;
  // Three parallel lists: entry i of each belongs to the same region, so every region must add to
  // all three.
  std::vector<std::string> names;
  std::vector<std::string> addresses;
  std::vector<int> ports;
  for (const KORVparse::IRkorvextern* region : domain.extern_ptrV) {
    // Only a client has its regions' entries checked; a server passes them on as they stand in the
    // input.
    if (!settings.server) checkClientAddress(*region);
    names.push_back(region->regionName);
    addresses.push_back(region->ip);
    ports.push_back(region->port);
  }
  // Opened in one call after the loop, so every region has been checked and listed before the
  // first connection is tried.
  communicator_->openConnections(names, addresses, ports);
}

}  // namespace Korvella
