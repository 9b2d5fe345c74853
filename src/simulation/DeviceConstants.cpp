/*
 * Checks a table's name and element size, then declares it to the runtime, provided a device
 * mirror exists.
 */
#include "DeviceConstants.h"

#include "parloop/Device.h"
#include "parloop/Runtime.h"

#include "KorvException.h"

#include <cstring>
#include <string>

namespace simulation {

void uploadConstant(int count, const char* typeText, int elementSize, const void* hostData, const char* name) {
  if (parloop::deviceMirror() == nullptr) return;
  const bool sized = std::strcmp(name, "G_INT") == 0 || std::strcmp(name, "G_REAL") == 0;
  KORV_ASSERT(sized || std::strcmp(name, "G_Debug") == 0, "simulation/DeviceConstants",
              std::string("unknown const name ") + name);
  // Exactly 128 bytes still pass. The name was tested first, so an oversized table with an unknown
  // name is reported for its name.
  KORV_ASSERT(!sized || elementSize <= maxConstSize, "simulation/DeviceConstants",
              "MAX_CONST_SIZE not big enough for " + std::to_string(elementSize) + " bytes");
  parloop::declareConst(count, typeText, elementSize, hostData, name);
}

}  // namespace simulation
