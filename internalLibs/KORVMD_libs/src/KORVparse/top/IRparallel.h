// IRparallel: the PARALLEL block inside DOMAIN (optional, single): the number of threads of a
// run. The Domain passes numberThreads to the OpenMP set-up (1 without the block; 0 or a
// negative value: one thread per available core).
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

class IRparallel : public InputBlock {
public:
  explicit IRparallel(InputBlock* logicalParent);
  IRparallel(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  int numberThreads = 1;
};

}  // namespace KORVparse
