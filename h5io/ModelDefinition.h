// The model definition stored in a model-definition, run or results file: the JSON command text
// of the model, held as one string at ".config/model".
#pragma once

#include "h5io/File.h"

#include <string>

namespace h5io {

// The JSON text at ".config/model". Any h5io failure becomes KorvException reporting "Reading the
// model definition from file failed: " and the failure's text.
std::string readModelDefinition(const File& file);

}  // namespace h5io
