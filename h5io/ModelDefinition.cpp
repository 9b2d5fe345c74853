#include "h5io/ModelDefinition.h"

#include "h5io/Exceptions.h"
#include "h5io/Strings.h"

#include "KorvException.h"

namespace h5io {

std::string readModelDefinition(const File& file) {
  const std::string path = std::string(".config") + "/" + "model";
  try {
    return readString(file, path);
  } catch (const Exception& failure) {
    korv::fail(std::string("Reading the model definition from file failed: ") + failure.what());
  }
}

}  // namespace h5io
