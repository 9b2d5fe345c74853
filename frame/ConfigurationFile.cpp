#include "ConfigurationFile.h"

#include "KorvException.h"
#include "jsv.h"

#include <fstream>
#include <iostream>
#include <sstream>

void validateConfigurationFile(const std::string& path, const char* schemaText) {
  KORV_ASSERT(schemaText != nullptr, "frame/ConfigurationFile", "no schema is set for the configuration file");

  std::ifstream data(path);
  if (!data.good()) korv::fail("configuration file not found: " + path);

  std::istringstream schema{std::string(schemaText)};
  std::ostringstream report;
  const int verdict = jsv::validate(&report, data, schema, "configuration file '" + path + "'");
  // Each line of an error or warning at a place in the document names the file it is in.
  std::istringstream lines(report.str());
  for (std::string line; std::getline(lines, line);)
    std::cout << (line.rfind('/', 0) == 0 ? path + ": " : "") << line << '\n';
  std::cout.flush();
  if (verdict == 2)
    korv::fail("The configuration file '" + path + "' holds errors (listed above).\n"
               "Terminating KORVELLA due to JSON validation errors.");
}
