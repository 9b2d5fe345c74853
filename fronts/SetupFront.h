// The front 'setup' (KRv4_setup): from a JSON command file it starts KRv4_KORVHPC_setup or
// KRv4_KORVMD_setup, by the model block the command file holds.
//
// The setup front reports its failures through its own exception family, rooted in
// setupfront::Exception.
#pragma once

#include "fronts/DomainKind.h"
#include "fronts/FrontFrame.h"

#include <istream>
#include <stdexcept>
#include <string>

namespace setupfront {

class Exception : public std::runtime_error {
public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

class MissingParametersException : public Exception {
public:
  MissingParametersException()
      : Exception("Please provide the path to a configuration file (*.json) as the first "
                  "parameter.") {}
};

class UnknownDomainException : public Exception {
public:
  UnknownDomainException()
      : Exception("The model definition file does not specify a valid domain.") {}
};

// The command file is no strict JSON: "Parsing the configuration file '<path>' failed: " and
// the parser's message, which gives the line and the column where it stops being JSON.
class InvalidJsonException : public Exception {
public:
  explicit InvalidJsonException(const std::string& report) : Exception(report) {}
};

class ReadFailedException : public Exception {
public:
  explicit ReadFailedException(const std::string& path)
      : Exception("Reading from the configuration file '" + path + "' failed.") {}
};

// Parses the command file (read from path) as strict JSON: "/SETUP/KORVHPC/KORVPLANE_2D" gives
// KORVHPC, else "/SETUP/KORVMD" gives KORVMD. InvalidJsonException for a text that is no
// strict JSON, UnknownDomainException when it names neither kind.
domaindetector::DomainKind detectDomainFromCommandFile(std::istream& commandFile,
                                                      const std::string& path);

fronts::FrontSettings frontSettings();

}  // namespace setupfront
