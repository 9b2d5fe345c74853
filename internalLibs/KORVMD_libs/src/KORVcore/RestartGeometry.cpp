#include "KORVcore/RestartGeometry.h"

#include "GeometryDigest.h"
#include "KORVcore/CgnsRestart.h"
#include "KORVcore/Settings.h"
#include "h5io/Attributes.h"
#include "h5io/Exceptions.h"

namespace Korvella {

std::string otherGeometryRefusal(const std::string& region, const std::string& restart,
                                 const std::optional<std::string>& restartDigest,
                                 const std::string& geometry, const std::string& geometryDigest) {
  if (!restartDigest || *restartDigest == geometryDigest) return {};
  return "The region '" + region + "' would continue from " + restart +
         ", which was written for another geometry than " + geometry + " (geometry digest " +
         *restartDigest + " against " + geometryDigest +
         "): a run continues only from the state of its own geometry, not from that of another "
         "model, also of the same size. Continue from a restart that a run of this geometry wrote.";
}

std::optional<std::string> readPlaneRestartDigest(const std::string& fileName) {
  const std::string path = resolvePath(fileName, "");
  if (cgns::isCgnsFile(fileName)) return cgns::readGeometryDigest(path);
  try {
    return h5io::readTextAttribute(h5io::openFile(path, h5io::ReadOnly), "/", korv::geometryDigestKey);
  } catch (const h5io::Exception&) {
    return std::nullopt;
  }
}

}  // namespace Korvella
