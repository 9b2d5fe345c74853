// MeshFile: what the checks of a plane model need of its `.2dm` mesh, so that they run where the
// command file is validated (converter, multi-domain setup, the run's own validation) and not
// only when the model builds its grid: the nodestrings, the range of the node elevations and
// whether the mesh reaches far beyond its cells (korv::text::meshBeyondItsCells). The plane
// model reads the mesh again, with the same cards (text/MeshCards.h), when it builds its grid.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace KORVparse {

struct MeshFile {
  std::string path;
  // name -> node numbers (positive, in line order); of several lines of one name the last.
  std::map<std::string, std::vector<int>> nodeStrings;
  bool hasNodes = false;
  double lowestNode = 0.0, highestNode = 0.0;  // the node elevations [m]
  std::optional<std::string> extentFault;
};

// Reads the mesh at path. A path that is no regular file (a device, a pipe), a line beyond the
// line reader's bound and a card whose numbers cannot be read throw KorvException naming the
// file, the line and the word; none when the file cannot be opened. A cell that names a node the
// mesh lacks is left to the plane model's reader, which names it.
std::optional<MeshFile> readMeshFile(const std::string& path);

}  // namespace KORVparse
