/*
 * Carries a failure from the place that detects it to the exit code. fail and failedCondition
 * throw the report as a KorvException, runReportingFailure catches it around the program's work,
 * and printLastWords writes it through reportLines.
 */
#include "KorvException.h"

#include <ostream>

const char* KorvException::what() const noexcept {
  return report_.empty() ? korv::killedText : report_.c_str();
}

void KorvException::printLastWords(std::ostream& errors) const {
  errors << korv::reportLines(*this) << " -> " << korv::killedText << std::endl;
}

namespace korv {

void fail(const std::string& report) { throw KorvException(report); }

void failedCondition(const char* condition, const std::string& message, const char* source,
                     int line) {
  const std::string text = message.empty() ? std::string(condition) : message;
  fail(text + ", in file: " + source + " on line " + std::to_string(line) + ", version " +
       versionText);
}

std::string reportLines(const KorvException& failure) {
  const std::string& report = failure.report();
  if (report.empty()) return "";
  std::string lines;
  std::size_t begin = 0;
  // For "a\nb" the loop emits " -> a" and leaves begin at 2, and the return adds " -> b"; a report
  // without a line feed skips the loop.
  for (std::size_t end = report.find('\n'); end != std::string::npos; end = report.find('\n', begin)) {
    lines += " -> " + report.substr(begin, end - begin) + "\n";
    begin = end + 1;
  }
  return lines + " -> " + report.substr(begin) + "\n";
}

int runReportingFailure(const std::function<void()>& body, std::ostream& stream) {
  const char* const unhandledLine = " -> unhandled exception (actually, this should never happen)";
  try {
    body();
    return 0;
  } catch (const KorvException& e) {
    // printLastWords writes the killed line itself, so this branch returns before the shared one
    // below.
    e.printLastWords(stream);
    return 1;
  } catch (const std::exception& e) {
    stream << unhandledLine << "\n -> " << e.what() << "\n";
  } catch (...) {
    stream << unhandledLine << "\n";
  }
  stream << " -> " << killedText << std::endl;
  return 1;
}

}  // namespace korv
