/*
 * Goes through the whole list without stopping at the first refused key, so one run reports them
 * all; a warned key leaves the result true.
 */
#include "UntakenKeys.h"

#include "dataio/ICommandFileReader.h"

#include <iostream>

namespace setup {

bool checkUntakenKeys(const api::ICommandFileReader& reader) {
  bool taken = true;
  for (const UntakenKey& key : untakenKeys()) {
    if (!reader.existAll({key.path})) continue;
    if (key.refused) {
      std::cerr << " -> " << key.path << ": " << key.reason << "." << std::endl;
      taken = false;
    } else {
      std::cout << " -> WARNING: " << key.path << ": " << key.reason << "." << std::endl;
    }
  }
  return taken;
}

}  // namespace setup
