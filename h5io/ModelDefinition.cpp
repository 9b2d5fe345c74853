#include "h5io/ModelDefinition.h"

#include "h5io/Exceptions.h"
#include "h5io/Strings.h"

#include "FileSizeLimit.h"
#include "KorvException.h"
#include "Temporaries.h"
#include "src/model/ModelContracts.h"

#include <cstdio>
#include <fstream>

namespace h5io {

std::string readModelDefinition(const File& file) {
  try {
    return readString(file, model::ModelDefinitionPath);
  } catch (const Exception& failure) {
    korv::fail(std::string("Reading the model definition from file failed: ") + failure.what());
  }
}

void restoreModelDefinition(const File& file, const std::string& path) {
  const std::string text = readModelDefinition(file);
  // Written beside its name first: a file of that name stays as it was until the text is whole.
  const std::string temporary = korv::temporaryPath(path);
  std::ofstream archive(temporary, std::ios::binary | std::ios::trunc);
  archive << text;
  archive.close();
  if (!archive || !korv::takeName(temporary, path)) {
    std::remove(temporary.c_str());
    korv::fail("Restoring the model definition failed: the file <" + path + "> cannot be written (" +
               korv::unwrittenQuestion + ").");
  }
}

}  // namespace h5io
