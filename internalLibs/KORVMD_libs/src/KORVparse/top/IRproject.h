// IRproject: the PROJECT block, first top-level block of a KRC command file (mandatory,
// single, no sub-blocks): meta information about the set-up and the real-time factor, which
// limits the simulation to a multiple of real time. The model-file bridge builds it with the
// runfile's simulation name as title.
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

class IRproject : public InputBlock {
public:
  explicit IRproject(InputBlock* logicalParent);
  IRproject(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getExample() const override;
  // Warns that a set real-time factor can slow the run down very much.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string title;
  std::string author;
  std::string date;
  // Simulated seconds per wall-clock second at most; -1.0 while the tag is not set.
  double realTimeFactor = -1.0;
};

}  // namespace KORVparse
