/*
 * Walks a flat array row by row, one row per element, testing every value for finiteness and then
 * applying the geometry rule the dataset id selects; the first failure ends the scan through
 * `refuse`, which does not return.
 */
#include "StoredValues.h"

#include "KorvException.h"

#include <cmath>
#include <sstream>

namespace simulation {

namespace {

template <typename Real>
[[noreturn]] void refuse(const std::string& origin, const std::string& path, std::size_t element, int column,
                         Real value, const char* expected) {
  std::ostringstream message;
  message << "Inconsistent " << origin << " '" << path << "', element " << element << ": value " << column
          << " is " << value << ", expected " << expected << ".";
  korv::fail(message.str());
}

}  // namespace

template <typename Real>
void checkStoredValues(model::DataID id, const std::string& path, const Real* values, std::size_t elements,
                       int size, const std::string& origin) {
  const auto width = static_cast<std::size_t>(size);
  for (std::size_t e = 0; e < elements; ++e) {
    // With size 2, element 3 starts at values[6].
    const Real* row = values + e * width;
    for (int k = 0; k < size; ++k) {
      // Catches infinity too, which would pass the "above 0" test below.
      if (!std::isfinite(row[k])) refuse(origin, path, e, k, row[k], "a finite number");
    }
    switch (id) {
      case model::DataID::GeomArea_CellsAll:
      case model::DataID::GeomLeng:
        if (!(row[0] > 0)) refuse(origin, path, e, 0, row[0], "a value above 0");
        break;
      // Reads two values, so size must be at least 2: (0.6, 0.8) passes, (1, 0.1) has length 1.005
      // and is refused.
      case model::DataID::NormVect:
        // Single precision stores a unit vector to about 1e-7.
        if (!(std::fabs(std::hypot(row[0], row[1]) - Real(1)) < Real(1e-3))) {
          refuse(origin, path, e, 0, row[0], "a unit vector (nx, ny)");
        }
        break;
      default: break;
    }
  }
}

// The template body is visible only here, so other sources can link just these two precisions.
template void checkStoredValues<double>(model::DataID, const std::string&, const double*, std::size_t, int,
                                        const std::string&);
template void checkStoredValues<float>(model::DataID, const std::string&, const float*, std::size_t, int,
                                       const std::string&);

}  // namespace simulation
