// KorvellaInputRoot: the root block "KORVELLA" of a KRC command file, top of the logical and of
// the actual tree. Its top level holds the blocks PROJECT and DOMAIN (both mandatory and
// single); the engine reaches the actual ones through proj_ptr and dom_ptr (null when absent).
// The root itself is never written in the file and has no tags.
#pragma once

#include "KORVparse/top/IRdomain.h"
#include "KORVparse/top/IRproject.h"
#include "KORVparse/tree/LinkedBlock.h"

namespace KORVparse {

class KorvellaInputRoot : public LinkedBlock {
public:
  // The logical tree: the root with its PROJECT and DOMAIN definitions.
  KorvellaInputRoot();
  KorvellaInputRoot(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> logicalClone() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRproject* proj_ptr = nullptr;  // the actual PROJECT block; not owned
  IRdomain* dom_ptr = nullptr;    // the actual DOMAIN block; not owned
};

}  // namespace KORVparse
