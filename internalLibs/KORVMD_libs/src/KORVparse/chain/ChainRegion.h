// The DOMAIN and KORVCHAIN_1D blocks above a block of a river chain, for the checks that ask
// whether a controller of the domain manipulates an object of the chain (a boundary or a
// source, named by its `name`). Shared by the BOUNDARY and EXTERNAL_SOURCE blocks.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>

namespace KORVparse {

class IRcalc1d;
class IRdomain;

struct ChainRegion {
  IRdomain* domain = nullptr;
  IRcalc1d* chain = nullptr;
  int errors = 0;  // the missing blocks reported on the asking block

  bool complete() const { return domain != nullptr && chain != nullptr; }
  // True when a controller of the domain manipulates the object of that name in this region;
  // needs complete().
  bool controls(const std::string& objectName) const;
};

// Follows the two relative paths from block. Each block that is missing is reported on block
// ("No DOMAIN block could be found. ...", "No KORVCHAIN block could be found. ..."); a block of
// another class on the way is a fatal assertion.
ChainRegion findChainRegion(InputBlock& block, const std::string& domainPath,
                            const std::string& chainPath);

}  // namespace KORVparse
