#include "DeviceConstants.h"

#include "parloop/Device.h"
#include "parloop/Runtime.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace simulation {

namespace {

[[noreturn]] void stop(const char* message) {
  std::cout << message << std::flush;
  std::exit(1);
}

}  // namespace

void uploadConstant(int count, const char* typeText, int elementSize, const void* hostData, const char* name) {
  if (parloop::deviceMirror() == nullptr) return;
  const bool sized = std::strcmp(name, "G_INT") == 0 || std::strcmp(name, "G_REAL") == 0;
  if (!sized && std::strcmp(name, "G_Debug") != 0) stop("error: unknown const name\n");
  if (sized && elementSize > maxConstSize) stop("error: MAX_CONST_SIZE not big enough\n");
  parloop::declareConst(count, typeText, elementSize, hostData, name);
}

}  // namespace simulation
