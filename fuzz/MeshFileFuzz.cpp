// Fuzz target: the `.2dm` reader with the mesh construction and geometry. Any input ends in a
// mesh or in KorvException; nothing else may happen.
#include "FuzzInput.h"

#include "KorvException.h"
#include "mesh/MeshBuild.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = korv::fuzz::writeInputFile("mesh.2dm", data, size);
  const korv::fuzz::QuietStreams quiet;
  try {
    std::unique_ptr<setup::MeshKP> mesh(setup::loadMesh(path));
  } catch (const KorvException&) {
  }
  return 0;
}
