// Validation of a worker program's configuration file (-f) against its embedded JSON schema.
#pragma once

#include <string>

// Opens the file at path and validates it against schemaText with jsv::validate; the
// validator's report of errors and warnings goes to standard output, each line of a place in the
// document led by the path ("simulation.json: /SIMULATION/TIME/end: Error: ..."). Warnings never
// stop a program. Throws KorvException with its report, which names the file, when the file
// cannot be opened or has validation errors.
void validateConfigurationFile(const std::string& path, const char* schemaText);
