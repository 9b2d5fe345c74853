// Domain detection of the model-definition file (or multi-domain runfile) and of the results
// file, used by the fronts 'simulation' and 'results'.
//
// Both detectors read one HDF5 file through h5io and report every failure as an exception of
// the domaindetector family: ReadFailedException when the file or the dataset cannot be read
// (the message names the file, not the dataset), FileRefusedException when it cannot be read
// now (another program holds it, a journal beside it is pending), InvalidJsonException when the
// stored command file is no JSON, UnknownDomainException when the content names no known domain
// kind. The fronts 'simulation' and 'results' derive their own exceptions from
// domaindetector::Exception and catch the family as a whole.
#pragma once

#include "fronts/DomainKind.h"

#include <stdexcept>
#include <string>

namespace domaindetector {

class Exception : public std::runtime_error {
public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

class UnknownDomainException : public Exception {
public:
  UnknownDomainException()
      : Exception("The model definition file does not specify a valid domain.") {}
};

// The text is no strict JSON: "Parsing the ... failed: " and the parser's message, which gives
// the line and the column where it stops being JSON.
class InvalidJsonException : public Exception {
public:
  explicit InvalidJsonException(const std::string& report) : Exception(report) {}
};

class ReadFailedException : public Exception {
public:
  explicit ReadFailedException(const std::string& path)
      : Exception("Reading from the file '" + path + "' failed.") {}
};

// The file cannot be read as it stands now (another program holds it, or a journal beside it
// cannot be completed): the HDF5 layer's message, which names the file and what to do.
class FileRefusedException : public Exception {
public:
  explicit FileRefusedException(const std::string& message) : Exception(message) {}
};

// The kind named by the command-file text in the string dataset ".config/model":
// "/SETUP/KORVHPC" gives KORVHPC (also when "/SETUP/KORVMD" exists), else "/SETUP/KORVMD" gives
// KORVMD. ReadFailedException when the file or the dataset cannot be read;
// InvalidJsonException, naming the file and the place, when the text is no strict JSON;
// UnknownDomainException when it names neither kind.
DomainKind detectDomainFromModelFile(const std::string& path);

// KORVHPC when the results file has no dataset ".config/domain"; otherwise its text, exactly
// "KORVHPC" or "KORVMD". ReadFailedException when the file cannot be opened or read;
// UnknownDomainException for any other text.
DomainKind detectDomainFromResultsFile(const std::string& path);

}  // namespace domaindetector
