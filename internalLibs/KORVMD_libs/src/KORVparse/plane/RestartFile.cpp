/*
 * Judges the file from which an INITIAL block continues: it must open, its restart time is
 * settled, and its mesh is compared with that of the enclosing plane region. checkRestartFile
 * finds the region by climbing the parents, then searches the region's tree for an earlier block
 * naming the same file, which leaves the mesh finding to that block. Refusals come back as text,
 * while a tolerable difference becomes a warning on the block.
 */
#include "KORVparse/plane/RestartFile.h"

#include "KORVcore/RestartGeometry.h"
#include "KORVcore/ResultTimes.h"
#include "KORVcore/Settings.h"
#include "KORVparse/plane/IRgeom2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/tags/InputTag.h"

#include <fstream>

namespace KORVparse {

namespace {

const IRkorvplane* regionOf(const InputBlock& block) {
  for (const InputBlock* above = block.getActualParent(); above != nullptr; above = above->getActualParent())
    if (const auto* plane = dynamic_cast<const IRkorvplane*>(above)) return plane;
  return nullptr;
}

// Whether a continuing INITIAL block of the region before `initial` names the file at path.
bool namedBefore(const InputBlock& block, const InputBlock& initial, const std::string& path, bool& reached) {
  // Walks the tree depth first in block order. `reached` is shared by all levels of the recursion,
  // so meeting `initial` deep down also ends the loops above it, and blocks after it are not
  // considered.
  for (std::size_t i = 0; i < block.getNumBlocks() && !reached; ++i) {
    const InputBlock& child = *block.getBlock(i);
    if (&child == &initial) {
      reached = true;
      return false;
    }
    const auto tag = [&child](const char* name) {
      return child.getNumTagsNamed(name) > 0 ? child.getTagNamed(name, 0)->getRawValue() : std::string();
    };
    // Both paths are compared after resolvePath, so that different spellings that resolve alike
    // count as one file. An absent tag reads as an empty string.
    if (child.getName() == "INITIAL" && tag("type") == "continue" && Korvella::resolvePath(tag("file"), "") == path)
      return true;
    if (namedBefore(child, initial, path, reached)) return true;
  }
  return false;
}

}  // namespace

std::string checkRestartFile(InputBlock& initial, const std::string& file, double& restartTime) {
  const std::string path = Korvella::resolvePath(file, "");
  if (!std::ifstream(path))
    return "Restart file '" + path +
           "' does not exist. Please give a valid file name for the restart file. Note: Relative "
           "path can be inserted manually, e.g. ../gridFolder/grid.2dm (not over the 'load file' "
           "botton).";
  // The time is settled before the search for an earlier block, because each block has its own
  // restartTime to fill even when another one judges the mesh.
  if (std::string error = Korvella::settleRestartTime(file, restartTime); !error.empty()) return error;
  const IRkorvplane* plane = regionOf(initial);
  const MeshFile* mesh = plane != nullptr && plane->geom_ptr != nullptr ? plane->geom_ptr->mesh() : nullptr;
  bool reached = false;
  // Without a region or a readable mesh there is nothing to compare, and the null test must come
  // first since namedBefore dereferences `plane`.
  if (mesh == nullptr || namedBefore(*plane, initial, path, reached)) return "";
  const Korvella::MeshFit fit =
      Korvella::judgePlaneRestart(plane->regionName, "the restart file '" + path + "'", file,
                                  "the mesh '" + mesh->path() + "'", mesh->geometryDigest(), [mesh] { return mesh->plan(); });
  if (fit.kind == Korvella::MeshFit::Kind::other) return fit.text;
  if (!fit.text.empty()) initial.addWarning(fit.text);
  return "";
}

}  // namespace KORVparse
