#include "h5io/ModelDefinition.h"

#include "h5io/Exceptions.h"
#include "h5io/Strings.h"

#include "KorvException.h"
#include "src/model/ModelContracts.h"

namespace h5io {

std::string readModelDefinition(const File& file) {
  try {
    return readString(file, model::ModelDefinitionPath);
  } catch (const Exception& failure) {
    korv::fail(std::string("Reading the model definition from file failed: ") + failure.what());
  }
}

}  // namespace h5io
