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
  if (jsv::validate(&std::cout, data, schema, "configuration file '" + path + "'") == 2)
    korv::fail("Terminating KORVELLA due to JSON validation errors.");
}
