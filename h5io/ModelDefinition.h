// The model definition stored in a model-definition, run or results file: the JSON command text
// of the model, held as one string at ".config/model".
#pragma once

#include "h5io/File.h"

#include <string>

namespace h5io {

// The JSON text at ".config/model". Any h5io failure becomes KorvException reporting "Reading the
// model definition from file failed: " and the failure's text.
std::string readModelDefinition(const File& file);

// Writes the file's model definition to the text file at path (the programs' archive option),
// whole or not at all: a file the disk does not take whole is a KorvException naming it, and a
// file that had the name keeps it.
void restoreModelDefinition(const File& file, const std::string& path);

}  // namespace h5io
