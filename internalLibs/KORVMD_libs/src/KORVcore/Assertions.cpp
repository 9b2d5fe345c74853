#include "KORVcore/Assertions.h"

#include "KORVcore/MessageReporter.h"
#include "KorvException.h"

#include <cstdlib>

namespace Korvella {

std::string assertionText(const char* condition, const std::string& message, const char* source,
                          int line) {
  return (message.empty() ? std::string(condition) : message) + ", in file: " + source +
         " on line " + std::to_string(line) + ", Version: " + korv::versionText +
         ", compiled at: " + __DATE__ + ", " + __TIME__;
}

void failedAssertion(const char* condition, const std::string& message, const char* source,
                     int line) {
  getMessageReporter().fatal(assertionText(condition, message, source, line));
  std::abort();
}

void failedInputCheck(const char* condition, const std::string& message, const char* source,
                      int line) {
  getMessageReporter().report(1, assertionText(condition, message, source, line));
}

}  // namespace Korvella
