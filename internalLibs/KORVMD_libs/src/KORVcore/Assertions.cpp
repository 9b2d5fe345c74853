
#include "KORVcore/MessageReporter.h"
#include "KorvException.h"

namespace Korvella {

void failedInputCheck(const char* condition, const std::string& message, const char* source,
                      int line) {
  // The message of a check that input reaches speaks to the user, who needs the input named, not
  // the program's source; a bare condition is a developer's text and keeps where it stands.
  if (!message.empty()) {
    getMessageReporter().report(1, message);
    return;
  }
  getMessageReporter().report(1, std::string(condition) + ", in file: " + source + " on line " + std::to_string(line) +
                                     ", Version: " + korv::versionText + ", compiled at: " + __DATE__ + ", " +
                                     __TIME__);
}

}  // namespace Korvella
