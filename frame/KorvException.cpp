#include "KorvException.h"

#include <iostream>

namespace korv {

void fail(const std::string& message) {
  std::cerr << " -> " << message << std::endl;
  throw KorvException();
}

void failedCondition(const char* condition, const std::string& message, const char* source,
                     int line) {
  const std::string text = message.empty() ? std::string(condition) : message;
  fail(text + ", in file: " + source + " on line " + std::to_string(line) + ", version " +
       versionText);
}

}  // namespace korv
