// Test support: a results file of a multi-domain run with two 2D sub-domains, written with h5io
// in the layout the multi-domain results program reads (h5io/PlaneResultsLayout.h below
// "/Domain/<name>"), and the values each stored result has.
//
// "lake": two triangles on four nodes; "river": a quadrilateral and a triangle on five nodes.
// Both store "wse" at the nodes and "depth" at the cells at outputs 0, 1, 2 (times 0, 600, 1200).
#pragma once

#include "ResultsFile.h"

#include "h5io/PlaneResultsLayout.h"

#include <string>
#include <vector>

namespace results::test {

struct SubDomainMesh {
  std::string name;
  std::vector<double> coordinates;  // x y z per node
  std::vector<std::int32_t> topology;
  std::uint64_t cells;
};

inline const std::vector<SubDomainMesh>& subDomainMeshes() {
  static const std::vector<SubDomainMesh> meshes = {
      {"lake", {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {4, 0, 1, 2, 4, 1, 3, 2}, 2},
      {"river", {2, 0, 0, 3, 0, 0, 3, 1, 0, 2, 1, 0, 4, 0, 0}, {5, 0, 1, 2, 3, 4, 1, 4, 2}, 2}};
  return meshes;
}

inline const std::vector<double> outputTimes = {0.0, 600.0, 1200.0};

// Value of a result at entry e (node or cell) of output k in sub-domain s.
inline double nodeWse(int s, int e, int k) { return 10.0 * s + e + 0.25 * k; }
inline double cellDepth(int s, int e, int k) { return 0.5 + s + 0.1 * e + 0.125 * k; }

// The two sub-domains with their meshes and results; extra adds datasets afterwards.
inline void writeMultiDomainResults(const std::string& path,
                                    const std::function<void(const h5io::File&)>& extra = {}) {
  namespace layout = h5io::plane;
  const h5io::File file = h5io::openFile(path, h5io::Truncate);
  h5io::writeString(file, layout::DomainKindPath, layout::DomainKind);
  for (int s = 0; s < static_cast<int>(subDomainMeshes().size()); ++s) {
    const SubDomainMesh& mesh = subDomainMeshes()[s];
    const std::string group = std::string(layout::SubDomainsPath) + "/" + mesh.name;
    writeTable(file, group + layout::CoordinatesPath, mesh.coordinates, 3);
    writeTable(file, group + layout::TopologyPath, mesh.topology, 1);
    h5io::writeAttribute(file, group + layout::TopologyPath, layout::ElementCountAttribute,
                         static_cast<std::uint32_t>(mesh.cells));
    const int nodes = static_cast<int>(mesh.coordinates.size() / 3);
    for (int k = 0; k < static_cast<int>(outputTimes.size()); ++k) {
      std::vector<double> wse, depth;
      for (int e = 0; e < nodes; ++e) wse.push_back(nodeWse(s, e, k));
      for (int e = 0; e < static_cast<int>(mesh.cells); ++e) depth.push_back(cellDepth(s, e, k));
      writeTable(file, group + layout::resultPath(layout::NodeResultsPath, "wse", k), wse, 1,
                 outputTimes[k]);
      writeTable(file, group + layout::resultPath(layout::CellResultsPath, "depth", k), depth, 1,
                 outputTimes[k]);
    }
  }
  if (extra) extra(file);
  h5io::flush(file);
}

}  // namespace results::test
