// IRcouplingparam: the PARAMETER block of COUPLINGS (optional, single): the local time stepping
// of the coupled run (highest time level, step reduction) and the TCP exchange with external
// programs (server or client role, address, port, buffer and packet sizes, logging). The
// Domain reads the members after validation.
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

class IRdomain;

class IRcouplingparam : public InputBlock {
public:
  explicit IRcouplingparam(InputBlock* logicalParent);
  // The actual block; its COUPLINGS parent must stand in a DOMAIN block.
  IRcouplingparam(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getExample() const override;
  // Refuses a packet size above the buffer.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  // max_time_level as a number (one of 1, 2, 4, 8, 16, 32 after validation).
  int getMaxTimeLevel() const;

  double timeStepReduction = 1.0;
  std::string ipAddress;
  int port = 5000;
  std::string server = "yes";
  int maxBuffer = 2000;
  int packetSize = 1000;
  std::string logNetwork = "off";
  IRdomain* domain_ptr = nullptr;  // the DOMAIN above COUPLINGS; none in the logical block
  std::string maxTimeLevel = "32";
};

}  // namespace KORVparse
