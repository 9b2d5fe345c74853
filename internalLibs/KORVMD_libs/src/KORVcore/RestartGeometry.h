// Whether a restart belongs to the geometry of the region that continues from it. Every restart
// kind stores the digest (GeometryDigest.h) of the geometry that a run continuing from it must
// read: a plane's the mesh its run read at start-up, a subsurface region's its lattice, a river
// chain's the cross sections its state fits (with a moving bed those of the topography restart
// of the same time). A continue compares it with the digest of the geometry it read and refuses
// another; a restart written before the digest existed holds none and is read as before.
//
// A plane's restart that holds another digest than its mesh is judged by the mesh it stores
// (judgeMeshFit): it fits where its cells and nodes are those of the mesh in number and place,
// so that its state fits every cell; a bed that differs in elevation only (a dredged mesh) is
// taken with a warning of how many nodes differ and by how much, and so are nodes numbered
// otherwise in the mesh file while the cells keep their order (their state is then taken cell by
// cell and node by node). Everything else is another mesh, refused saying what differs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Korvella {

// The error text of a restart of another geometry, naming the region, the restart ("the restart
// file 'a.h5'") and the geometry it was read for ("the mesh 'b.2dm'"); empty when the digests
// agree or the restart holds none.
std::string otherGeometryRefusal(const std::string& region, const std::string& restart,
                                 const std::optional<std::string>& restartDigest,
                                 const std::string& geometry, const std::string& geometryDigest);

// The digest a plane's restart file stores (the HDF5 file's root attribute, the CGNS file's
// descriptor of its base, for a name ending in ".cgns"); none for a file that holds none or
// cannot be read (its reader says why when the run reads it).
std::optional<std::string> readPlaneRestartDigest(const std::string& fileName);

// A plane's mesh as a restart stores it or a region read it: x, y and z of every node in node
// order, and every cell in cell order as its corner count followed by its corners (positions
// in the node list, from 0); the nodes' numbers in the mesh file, where known, for messages.
struct PlaneMeshPlan {
  std::vector<double> nodes;
  std::vector<std::int32_t> cells;
  std::vector<std::int32_t> numbers;
};

// The mesh a plane's restart file stores (its coordinates and topology; for a CGNS file those of
// its zone); none for a file whose mesh cannot be read (its reader says why).
std::optional<PlaneMeshPlan> readPlaneRestartPlan(const std::string& fileName);

// What a continue found of the mesh a restart stores against the mesh its region read.
struct MeshFit {
  enum class Kind { same, otherBed, renumbered, other };
  Kind kind = Kind::same;
  // The warning of a fit that differs (otherBed, renumbered), the refusal of another mesh; empty
  // for the same mesh.
  std::string text;
  // renumbered: the restart's node at each node of the region.
  std::vector<std::size_t> storedNode;
};

// region names the region, restart the restart ("the restart file 'a.h5'"), mesh the mesh
// ("the mesh 'b.2dm'").
MeshFit judgeMeshFit(const std::string& region, const std::string& restart, const PlaneMeshPlan& stored,
                     const std::string& mesh, const PlaneMeshPlan& read);

// The fit of the plane restart file (resolved) to the region's mesh: the same where it holds no
// digest (of an earlier version) or the mesh's, else judged by the mesh it stores (read only
// then: readPlan gives the region's); a file whose mesh cannot be read is refused as another
// geometry.
template <typename ReadPlan>
MeshFit judgePlaneRestart(const std::string& region, const std::string& restart, const std::string& path,
                          const std::string& mesh, const std::string& meshDigest, const ReadPlan& readPlan);

}  // namespace Korvella

template <typename ReadPlan>
Korvella::MeshFit Korvella::judgePlaneRestart(const std::string& region, const std::string& restart,
                                              const std::string& path, const std::string& mesh,
                                              const std::string& meshDigest, const ReadPlan& readPlan) {
  const std::optional<std::string> digest = readPlaneRestartDigest(path);
  if (!digest || *digest == meshDigest) return {};
  const std::optional<PlaneMeshPlan> stored = readPlaneRestartPlan(path);
  if (!stored) return {MeshFit::Kind::other, otherGeometryRefusal(region, restart, digest, mesh, meshDigest), {}};
  return judgeMeshFit(region, restart, *stored, mesh, readPlan());
}
