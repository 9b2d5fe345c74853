// Reading a KRC command file into a Domain, as the console modes and the simulation window do.
// The Domain of KRv4_desktop is built with parseCommandFileInput as its input callback, and
// every read echoes the parsed tree into the run's log (Domain::readInput with echo on).
#pragma once

#include "KORVparse/grammar/InputParseError.h"

#include <iosfwd>
#include <string>

namespace KORVparse {
class InputBlock;
}

namespace Korvella {

class Domain;
class MessageReporter;

// Parses the text into the root and validates it. A syntax error is no exception here: the
// result fails with "Parse error near line L: <message>." followed by that line of the text;
// otherwise the defaults are added and the result is the validation summary (desktop form),
// preceded by the values the parser refused, with their lines.
KORVparse::InputReadResult parseCommandFileInput(std::istream& in, const std::string& fileName,
                                                 KORVparse::InputBlock& root);

// Reads stem + ".krc" into the Domain (echo on). An error ends the process unless the
// settings continue after errors.
void readCommandFile(Domain& domain, const std::string& stem);

// "End of program KORVELLA" at information level.
void reportEndOfProgram(MessageReporter& reporter);

}  // namespace Korvella
