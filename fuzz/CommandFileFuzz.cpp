// Fuzz target: a JSON command file as the setup reads it: validation against the embedded
// schema, then the command-file reader and the composition of the model from its text. Any
// input ends in a model or in KorvException.
#include "FuzzInput.h"

#include "ConfigurationFile.h"
#include "model/Factory.h"
#include "KorvException.h"
#include "SetupSchema.h"
#include "dataio/JSONReader.h"


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = korv::fuzz::writeInputFile("command.json", data, size);
  const korv::fuzz::QuietStreams quiet;
  try {
    validateConfigurationFile(path, setup::embeddedSchema());
    const dataio::JSONReader reader(path);
    reader.getObjectMemberNames("SETUP/KORVHPC/KORVPLANE_2D");
    const std::unique_ptr<model::Model> composed = model::Factory::createModelFromCommandFile(reader.dump());
    composed->assemble();
  } catch (const KorvException&) {
  }
  return 0;
}
