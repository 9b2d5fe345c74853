#include "KORVparse/plane/RestartFile.h"

#include "KORVcore/RestartGeometry.h"
#include "KORVcore/ResultTimes.h"
#include "KORVcore/Settings.h"
#include "KORVparse/plane/IRgeom2d.h"
#include "KORVparse/plane/IRkorvplane.h"

#include <fstream>

namespace KORVparse {

namespace {

const IRkorvplane* regionOf(const InputBlock& block) {
  for (const InputBlock* above = block.getActualParent(); above != nullptr; above = above->getActualParent())
    if (const auto* plane = dynamic_cast<const IRkorvplane*>(above)) return plane;
  return nullptr;
}

}  // namespace

std::string checkRestartFile(const InputBlock& initial, const std::string& file, double& restartTime) {
  const std::string path = Korvella::resolvePath(file, "");
  if (!std::ifstream(path))
    return "Restart file '" + path +
           "' does not exist. Please give a valid file name for the restart file. Note: Relative "
           "path can be inserted manually, e.g. ../gridFolder/grid.2dm (not over the 'load file' "
           "botton).";
  if (std::string error = Korvella::settleRestartTime(file, restartTime); !error.empty()) return error;
  const IRkorvplane* plane = regionOf(initial);
  const MeshFile* mesh = plane != nullptr && plane->geom_ptr != nullptr ? plane->geom_ptr->mesh() : nullptr;
  if (mesh == nullptr) return "";
  return Korvella::otherGeometryRefusal(plane->regionName, "the restart file '" + path + "'",
                                        Korvella::readPlaneRestartDigest(file), "the mesh '" + mesh->path() + "'",
                                        mesh->geometryDigest());
}

}  // namespace KORVparse
