
#include "KORVcore/MessageReporter.h"
#include "KorvException.h"

namespace Korvella {

void failedInputCheck(const char* condition, const std::string& message, const char* source,
                      int line) {
  getMessageReporter().report(1, (message.empty() ? std::string(condition) : message) +
                                     ", in file: " + source + " on line " + std::to_string(line) +
                                     ", Version: " + korv::versionText +
                                     ", compiled at: " + __DATE__ + ", " + __TIME__);
}

}  // namespace Korvella
