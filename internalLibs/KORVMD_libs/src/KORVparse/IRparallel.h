// IRparallel: the PARALLEL block inside DOMAIN (optional, single): the thread count of the
// run. The model-file bridge always builds it with the thread count of the program's -n.
#pragma once

#include "KORVparse/InputBlock.h"

namespace KORVparse {

class IRparallel : public InputBlock {
public:
  explicit IRparallel(InputBlock* logicalParent);
  IRparallel(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  // number_threads: 1 sequential, n > 1 parallel on n threads, 0 or less one per core.
  int numberThreads = 1;
};

}  // namespace KORVparse
