// IRgeom2d: the GEOMETRY block of a KORVPLANE_2D region (mandatory, single): the mesh of the
// plane (type_ "2dm", file_ resolved against the settings' working directory as the 2D
// sub-domain opens it), in file order the STRINGDEF blocks that name its nodestrings
// (stringdef_ptrV), from which the sub-domain builds the edge strings of boundaries, structures
// and outputs, and an optional moving bed (geombc_ptr). Its validation checks that the mesh
// opens and reads as the plane reads it, the mesh itself (MeshChecks.h) and that no two strings
// share a name.
//
// mesh() reads the mesh for these checks and for those of the blocks that look at it (the
// strings, boundaries, lateral couplings and the subsurface regions under the plane); it keeps
// the mesh of the last read until the file changes, so that a tree validated again does not read
// it again.
#pragma once

#include "KORVparse/plane/IRgeombc2d.h"
#include "KORVparse/plane/IRstringdef2d.h"
#include "KORVparse/plane/MeshFile.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace KORVparse {

class IRkorvplane;

class IRgeom2d : public LinkedBlock {
public:
  // The nodestrings of a mesh: name -> node numbers (positive, in line order).
  using NodeStrings = MeshFile::NodeStrings;

  explicit IRgeom2d(InputBlock* logicalParent);
  // The actual block; its parent must be an IRkorvplane.
  IRgeom2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors, then the mesh file and the uniqueness of the string
  // names.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  // The last STRINGDEF block of that name (exact comparison); null when there is none.
  IRstringdef2d* lastStringDef(const std::string& name) const;
  bool hasStringDef(const std::string& name) const { return lastStringDef(name) != nullptr; }

  // The two strings of an inner boundary (hydraulic or bed load) of that type, which messages
  // name as `described`: each must be a STRINGDEF (the last of its name counts) and, found both,
  // they must have as many nodes in the mesh and, as the plane builds the structure, lie on the
  // rims of a cut of the mesh (MeshStrings.h), where `ownSides` (a hydraulic structure) each on
  // its own side of the cut, sharing no side. The errors go to the boundary block; their number.
  int checkStringPair(InputBlock& boundary, const std::string& type, const std::string& first,
                      const std::string& second, const std::string& described, bool ownSides) const;

  // A boundary of a kind that needs the rim of the mesh on the string of that name: an error to
  // the block (which messages name as `described`) where the mesh's nodestring runs inside the
  // mesh (MeshStrings.h); their number. A string or mesh that is missing is reported elsewhere.
  int checkStringOnTheRim(InputBlock& boundary, const std::string& string, const std::string& described) const;

  // file_ resolved against the settings' working directory.
  std::string meshPath() const;
  // The mesh; none when it cannot be opened or has a fault, which meshFault() then names (the
  // GEOMETRY block reports it).
  const MeshFile* mesh() const;
  std::string meshFault() const;
  // The nodestrings of the mesh, of several lines of one name the last; none without a mesh.
  // They live with the mesh read last, until the next read.
  const NodeStrings* meshNodeStrings() const;
  // The lowest node elevation along the mesh's nodestring of that name, and its length in the
  // plan (the sum of its segments); none without a mesh or such a string of nodes.
  std::optional<double> lowestBedAlong(const std::string& stringName) const;
  std::optional<double> lengthOf(const std::string& stringName) const;

  std::string type_;
  std::string file_;
  std::vector<IRstringdef2d*> stringdef_ptrV;  // not owned, in file order
  IRgeombc2d* geombc_ptr = nullptr;            // MOVABLE_BED, null without one; not owned
  IRkorvplane* parent_ = nullptr;  // the actual KORVPLANE_2D block; none in the definition

private:
  void resetMembers();
  void linkSubBlocks();
  // The nodes of the mesh's nodestrings that the region's INNER_BOUNDARY blocks name: the rims of
  // the cuts across which their structures let the water pass.
  std::set<std::int32_t> nodesOfCuts(const MeshFile& mesh) const;

  // The last mesh read (or why it could not be), with what identifies that file's content.
  struct ReadMesh {
    std::string path;
    std::filesystem::file_time_type modified;
    std::uintmax_t size = 0;
    std::optional<MeshFile> mesh;
    std::string fault;
  };
  const ReadMesh& readMesh() const;
  mutable std::optional<ReadMesh> lastRead_;
};

}  // namespace KORVparse
