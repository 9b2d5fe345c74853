// The CGNS restart file of a plane region: what its writer and every reader agree on, the one
// lock around all use of the CGNS library (which is not thread-safe), and the times of the
// solutions a file offers, with which the INITIAL blocks check a restart time.
//
// A file holds one base "base" with one unstructured zone "zone_unstructured". Every written
// time has a cell-centred solution named "FlowEle" followed by the time cut down to whole
// milliseconds in the format "%25f" (32 characters at most), and, where the bed moves, a vertex
// solution "FlowNod" followed by the uncut time in the same format. The base's descriptor
// "geometry_digest" holds the digest of the mesh its run read (RestartGeometry.h); files
// written before it have none.
#pragma once

#include "KORVcore/RestartGeometry.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Korvella::cgns {

inline constexpr const char* baseName = "base";
inline constexpr const char* zoneName = "zone_unstructured";
inline constexpr const char* cellSolutionPrefix = "FlowEle";
inline constexpr const char* vertexSolutionPrefix = "FlowNod";

// Held around every sequence of CGNS calls.
std::mutex& lock();

// Whether a file name names a CGNS file (it ends in ".cgns").
bool isCgnsFile(const std::string& name);

// The name of the cell-centred (cut to milliseconds) or vertex solution at a time.
std::string cellSolutionName(double time);
std::string vertexSolutionName(double time);

// The time of a solution from its name: the prefix before the first blank, the time after the
// last one; false for a name of another prefix or without a time.
bool solutionTime(const std::string& name, const char* prefix, double& time);

// A CGNS file open for reading (the caller holds the lock), closed when it goes, also when an
// exception leaves its reader. A file in HDF5 storage is first walked whole
// (h5io::checkStructure; once per state of the file on the disk: its device, inode, size and
// last change), since some damaged HDF5 structures crash the library where they should fail: a
// file whose walk fails is not handed to the library and stays closed.
class ReadFile {
public:
  explicit ReadFile(const std::string& path);
  ~ReadFile();
  ReadFile(const ReadFile&) = delete;
  ReadFile& operator=(const ReadFile&) = delete;

  bool isOpen() const { return index_ >= 0; }
  // The file's CGNS index; -1 when it is not open.
  int index() const { return index_; }
  // Why it is not open: "it does not exist.", that it is damaged and where, or the library's
  // error.
  const std::string& failure() const { return failure_; }

private:
  int index_ = -1;
  std::string failure_;
};

// The times of the cell-centred solutions of the file at path, in file order. A file that
// cannot be opened (also a damaged one, ReadFile), or a solution whose name cannot be read, is a
// warning naming the file and the reason (a file that cannot be opened: also in failure, when
// given); the list then holds what could be read.
std::vector<double> cellSolutionTimes(const std::string& path, std::string* failure = nullptr);

// The geometry digest of the open file (its CGNS index; the caller holds the lock): writing
// gives false on a failure of the library; reading gives none for a file without it.
bool writeGeometryDigest(int file, const std::string& digest);
std::optional<std::string> storedGeometryDigest(int file);
// The same of the file at path, opened (ReadFile) and closed under the lock; none also for a
// file that cannot be opened.
std::optional<std::string> readGeometryDigest(const std::string& path);
// The mesh of the open file's zone (RestartGeometry.h; the caller holds the lock), and the same
// of the file at path, opened and closed under the lock; none for a file that cannot be opened
// or whose zone cannot be read.
std::optional<PlaneMeshPlan> storedMeshPlan(int file);
std::optional<PlaneMeshPlan> readMeshPlan(const std::string& path);

}  // namespace Korvella::cgns
