// IRkorvextern: the KORV_EXTERN block inside DOMAIN (optional, repeatable): one external
// program coupled over TCP/IP, with its BOUNDARY blocks (IRbndrExtern) in bndr_ptrV. The engine
// names the external sub-domain by regionName, builds one boundary per BOUNDARY block, and
// (as a client) connects to ip and port (0 while not given).
#pragma once

#include "KORVparse/couplings/IRbndrExtern.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <vector>

namespace KORVparse {

class IRkorvextern : public LinkedBlock {
public:
  explicit IRkorvextern(InputBlock* logicalParent);
  IRkorvextern(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks, then: a warning without boundaries, an error per pair of boundaries
  // sharing a name.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::vector<IRbndrExtern*> bndr_ptrV;  // not owned
  std::string regionName;
  std::string fixedTimeStep;
  std::string ip;
  int port = 0;

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
