// Whether a restart belongs to the geometry of the region that continues from it. Every restart
// kind stores the digest (GeometryDigest.h) of the geometry that a run continuing from it must
// read: a plane's the mesh its run read at start-up, a subsurface region's its lattice, a river
// chain's the cross sections its state fits (with a moving bed those of the topography restart
// of the same time). A continue compares it with the digest of the geometry it read and refuses
// another; a restart written before the digest existed holds none and is read as before.
#pragma once

#include <optional>
#include <string>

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

}  // namespace Korvella
