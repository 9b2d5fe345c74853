// convertKrcFile: the converter's work on one KRC file, shared by KRv4_converter and its fuzz
// target.
#include "KrcToJson.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVparse/grammar/InputParseError.h"
#include "KORVparse/grammar/InputParser.h"
#include "KORVparse/top/KorvellaInputRoot.h"
#include "KorvException.h"
#include "text/TextReading.h"

#include <fstream>
#include <iostream>
#include <sstream>

namespace converter {

namespace {

// While it lives, counts the errors the reporter shows without ending the run.
class ErrorCount {
public:
  ErrorCount()
      : handle_(Korvella::getMessageReporter().addListener([this](int, const std::string&) { ++count_; })) {}
  ~ErrorCount() { Korvella::getMessageReporter().removeListener(handle_); }
  ErrorCount(const ErrorCount&) = delete;
  ErrorCount& operator=(const ErrorCount&) = delete;

  int count() const { return count_; }

private:
  int count_ = 0;
  int handle_;
};

}  // namespace

std::string convertKrcFile(const std::string& path) {
  KORVparse::KorvellaInputRoot root;
  std::ostringstream summary;
  {
    const ErrorCount errors;
    korv::text::requireRegularFile({"command file", path});
    std::ifstream in(path);
    KORVparse::InputParser parser(&root);
    parser.parse(in, false, path);
    const bool valid = parser.validateSummary(summary);
    if (!valid || errors.count() > 0) {
      // After an error of the text the tree may still validate: its summary would call the
      // file parsed.
      if (!valid || root.getNumWarnings() > 0)
        std::cerr << summary.str() << " in '" << path << "'" << std::endl;
      korv::fail("Parsing the input file failed.");
    }
  }
  // The JSON command file keeps only the project's title: the pacing would be lost unsaid.
  if (root.proj_ptr != nullptr && root.proj_ptr->realTimeFactor > 0.0)
    Korvella::getMessageReporter().report(
        2, "PROJECT: real_time_factor = " + KORVtools::toString(root.proj_ptr->realTimeFactor) +
               " is not written into the JSON command file: the runs of KRv4_KORVMD_omp are not "
               "paced. It paces only the runs of the command file in the desktop program.");
  std::string text;
  try {
    text = printDocument(commandTreeToJson(root));
  } catch (const KORVparse::InputParseError& error) {
    korv::fail("Near line " + std::to_string(error.line) + " of the file '" + path + "': " + error.message +
               ".\nParsing the input file failed.");
  } catch (const nlohmann::json::exception& error) {
    // What the parser lets through must still print; this names the fault if it does not.
    korv::fail("The JSON form of the file cannot be written: " + std::string(error.what()) +
               ".\nParsing the input file failed.");
  }
  std::cerr << summary.str() << std::endl;
  return text;
}

}  // namespace converter
