// IRkorvextern: one KORV_EXTERN block inside DOMAIN (optional, repeatable): a region computed
// by an external program that exchanges boundary values over TCP, with the program's address
// and port (used when this run is the client) and its BOUNDARY blocks.
#pragma once

#include "KORVparse/IRbndrExtern.h"
#include "KORVparse/LinkedBlock.h"

namespace KORVparse {

class IRkorvextern : public LinkedBlock {
public:
  explicit IRkorvextern(InputBlock* logicalParent);
  IRkorvextern(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::vector<IRbndrExtern*> bndr_ptrV;  // input order
  std::string regionName;
  std::string fixedTimeStep;
  std::string ip;
  int port = 0;  // 0 while no port is given
};

}  // namespace KORVparse
