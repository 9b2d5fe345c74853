// The check of the real values a run loads from the model-definition file, or a re-run from the
// results file: every value is a finite number in the working precision (a value beyond the
// single-precision range turns into inf in the single-precision programs), and the mesh
// geometry the update divides by is plausible (cell areas and edge lengths above 0, unit
// normals). The first value that fails is refused through `korv::fail`, naming where it comes
// from (`origin`, "model-definition data"), the dataset, the element and the value.
#pragma once

#include "catalogue/Identifiers.h"

#include <cstddef>
#include <string>

namespace simulation {

template <typename Real>
void checkStoredValues(model::DataID id, const std::string& path, const Real* values, std::size_t elements,
                       int size, const std::string& origin = "model-definition data");

}  // namespace simulation
