/*
 * Builds and parses the time-bearing solution names of a plane region's CGNS restart file, and
 * reads back its solution times, geometry digest and mesh. The functions that take a path lock the
 * library, open the file through ReadFile and then query it by index; those that take an index
 * work on a file already open and leave the locking to their caller. The lock is not recursive, so
 * code that already holds it must use the index functions. Reading goes to the first base, zone
 * and element section.
 */
#include "KORVcore/CgnsRestart.h"

#include "GeometryDigest.h"
#include "KORVcore/MessageReporter.h"

#include "h5io/Exceptions.h"
#include "h5io/Structure.h"

#include <cgns_io.h>
#include <cgnslib.h>

#include <sys/stat.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

namespace Korvella::cgns {

namespace {

// The time is padded with blanks on the left to 25 characters, so a seven-letter prefix fills the
// 32 characters a CGNS name may have: 12.5 gives the prefix, 16 blanks and "12.500000".
std::string solutionName(const char* prefix, double time) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%25f", prefix, time);
  return name;
}

// A file as it lies on the disk: device, inode, size and last change.
using FileState = std::array<long long, 5>;

std::optional<FileState> stateOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileState{static_cast<long long>(status.st_dev), static_cast<long long>(status.st_ino),
                   static_cast<long long>(status.st_size), static_cast<long long>(status.st_mtim.tv_sec),
                   static_cast<long long>(status.st_mtim.tv_nsec)};
}

// Walks the file's HDF5 structure whole, once per state of the file (a continue opens its file
// for every state it reads); an empty text when it reads whole, else why the file is refused.
std::string hdf5Refusal(const std::string& path) {
  // Shared by the whole process without a guard of its own; it relies on the caller of ReadFile
  // holding lock().
  static std::set<FileState> walked;
  // Taken before the walk: if the file changes meanwhile, the state remembered is the old one and
  // the next open walks it again.
  const std::optional<FileState> state = stateOf(path);
  if (state && walked.count(*state) != 0) return {};
  try {
    h5io::checkStructure(path);
  } catch (const h5io::DamagedStructure& damage) {
    return "it is damaged (its HDF5 object '" + damage.object() + "' " + damage.damage() + ").";
  } catch (const h5io::Exception& refusal) {
    return h5io::textAfterNaming(refusal, path);
  }
  // Only a file that read whole is remembered, so a refused one is walked and refused again at the
  // next open.
  if (state) walked.insert(*state);
  return {};
}

}  // namespace

std::mutex& lock() {
  static std::mutex mutex;
  return mutex;
}

bool isCgnsFile(const std::string& name) {
  const std::string extension = ".cgns";
  // The size comparison comes first because the subtraction would wrap around for a shorter name.
  // Case counts: "a.CGNS" does not match.
  return name.size() >= extension.size() &&
         name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}

std::string cellSolutionName(double time) {
  // 12.3456 becomes 12345 milliseconds and so 12.345.
  return solutionName(cellSolutionPrefix, std::floor(time * 1000.0) / 1000.0);
}

std::string vertexSolutionName(double time) { return solutionName(vertexSolutionPrefix, time); }

bool solutionTime(const std::string& name, const char* prefix, double& time) {
  // The padding puts a run of blanks between prefix and time, hence the first blank for one and
  // the last for the other. A name that ends in a blank leaves stod nothing to read; it throws,
  // and the result is false with time untouched.
  const std::size_t first = name.find(' ');
  if (first == std::string::npos || name.substr(0, first) != prefix) return false;
  try {
    time = std::stod(name.substr(name.find_last_of(' ') + 1));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

ReadFile::ReadFile(const std::string& path) {
  // With an error code the check does not throw; a path that cannot be examined counts as not
  // existing.
  std::error_code ignored;
  if (!std::filesystem::exists(path, ignored)) {
    failure_ = "it does not exist.";
    return;
  }
  int storage = CGIO_FILE_NONE;
  if (cgio_check_file(path.c_str(), &storage) == CG_OK && storage == CGIO_FILE_HDF5) {
    failure_ = hdf5Refusal(path);
    if (!failure_.empty()) return;
  }
  if (cg_open(path.c_str(), CG_MODE_READ, &index_) != CG_OK) {
    // Keeps isOpen false and the destructor from closing a file that was never opened.
    index_ = -1;
    failure_ = cg_get_error();
  }
}

ReadFile::~ReadFile() {
  if (index_ >= 0) cg_close(index_);
}

std::vector<double> cellSolutionTimes(const std::string& path, std::string* failure) {
  // Declared before the ReadFile, so it is released after it: the closing still happens under the
  // lock.
  std::lock_guard<std::mutex> guard(lock());
  const ReadFile opened(path);
  if (!opened.isOpen()) {
    getMessageReporter().report(2, "Failed to open file " + path + " error: " + opened.failure());
    if (failure != nullptr) *failure = opened.failure();
    return {};
  }
  const int file = opened.index();
  std::vector<double> times;
  int solutions = 0;
  if (cg_nsols(file, 1, 1, &solutions) != CG_OK) {
    getMessageReporter().report(2, "Failed to read the solutions of " + path +
                                       " error: " + cg_get_error());
    solutions = 0;
  }
  for (int s = 1; s <= solutions; ++s) {
    char name[33] = {};
    CGNS_ENUMT(GridLocation_t) location{};
    if (cg_sol_info(file, 1, 1, s, name, &location) != CG_OK) {
      getMessageReporter().report(2, "Failed to solution info " + std::to_string(s) + " of " +
                                         path + " error: " + cg_get_error());
      continue;
    }
    const std::string text = name;
    double time = 0.0;
    // Solutions of another prefix, such as the vertex ones, are passed over silently; only a cell
    // solution without a readable time is reported.
    if (solutionTime(text, cellSolutionPrefix, time))
      times.push_back(time);
    else if (text.rfind(cellSolutionPrefix, 0) == 0)
      getMessageReporter().report(2, "The solution '" + text + "' of " + path +
                                         " does not end in its time; it is left out.");
  }
  return times;
}

bool writeGeometryDigest(int file, const std::string& digest) {
  return cg_goto(file, 1, "end") == CG_OK && cg_descriptor_write(korv::geometryDigestKey, digest.c_str()) == CG_OK;
}

std::optional<std::string> storedGeometryDigest(int file) {
  int descriptors = 0;
  // Descriptor calls act on the library's current position, which this sets to the first base.
  if (cg_goto(file, 1, "end") != CG_OK || cg_ndescriptors(&descriptors) != CG_OK) return std::nullopt;
  std::optional<std::string> digest;
  for (int d = 1; d <= descriptors && !digest; ++d) {
    char name[33] = {};
    char* text = nullptr;
    if (cg_descriptor_read(d, name, &text) != CG_OK) continue;
    // A descriptor without text gives an empty digest, which differs from having none.
    if (std::string(name) == korv::geometryDigestKey) digest = std::string(text != nullptr ? text : "");
    // The library allocated the text; it is freed only after the copy above.
    cg_free(text);
  }
  return digest;
}

std::optional<std::string> readGeometryDigest(const std::string& path) {
  std::lock_guard<std::mutex> guard(lock());
  const ReadFile opened(path);
  if (!opened.isOpen()) return std::nullopt;
  return storedGeometryDigest(opened.index());
}

std::optional<PlaneMeshPlan> readMeshPlan(const std::string& path) {
  std::lock_guard<std::mutex> guard(lock());
  const ReadFile opened(path);
  if (!opened.isOpen()) return std::nullopt;
  return storedMeshPlan(opened.index());
}

std::optional<PlaneMeshPlan> storedMeshPlan(int file) {
  char name[33] = {};
  cgsize_t size[3] = {0, 0, 0};
  if (cg_zone_read(file, 1, 1, name, size) != CG_OK || size[0] < 0 || size[1] < 0) return std::nullopt;
  const auto nodes = static_cast<std::size_t>(size[0]);
  PlaneMeshPlan plan;
  plan.nodes.assign(3 * nodes, 0.0);
  const char* names[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
  std::vector<double> coordinate(nodes);
  cgsize_t first = 1, last = size[0];
  for (int c = 0; c < 3; ++c) {
    if (nodes > 0 && cg_coord_read(file, 1, 1, names[c], CGNS_ENUMV(RealDouble), &first, &last, coordinate.data()) != CG_OK)
      return std::nullopt;
    // Coordinates arrive one axis at a time and are stored interleaved: y of node 2 goes to
    // position 7.
    for (std::size_t n = 0; n < nodes; ++n) plan.nodes[3 * n + static_cast<std::size_t>(c)] = coordinate[n];
  }
  char section[33] = {};
  CGNS_ENUMT(ElementType_t) type{};
  cgsize_t start = 0, end = 0, entries = 0;
  int boundaries = 0, parents = 0;
  if (cg_section_read(file, 1, 1, 1, section, &type, &start, &end, &boundaries, &parents) != CG_OK || end < start ||
      cg_ElementDataSize(file, 1, 1, 1, &entries) != CG_OK || entries < 0)
    return std::nullopt;
  // The offsets need one entry more than there are elements, and end - start is already one less
  // than their number, hence the 2.
  std::vector<cgsize_t> connectivity(static_cast<std::size_t>(entries)),
      offsets(static_cast<std::size_t>(end - start) + 2);
  if (cg_poly_elements_read(file, 1, 1, 1, connectivity.data(), offsets.data(), nullptr) != CG_OK) return std::nullopt;
  // Each element is its type followed by its corners, counted from 1. A triangle of nodes 4, 7, 9
  // is stored in the plan as 3, 3, 6, 8, and k moves on by 4.
  for (std::size_t k = 0; k < connectivity.size();) {
    const std::size_t corners = connectivity[k] == CGNS_ENUMV(TRI_3) ? 3 : connectivity[k] == CGNS_ENUMV(QUAD_4) ? 4 : 0;
    // An element of another type, or one whose corners would run past the data, gives up the whole
    // mesh rather than a part of it.
    if (corners == 0 || k + corners >= connectivity.size()) return std::nullopt;
    plan.cells.push_back(static_cast<std::int32_t>(corners));
    for (std::size_t c = 1; c <= corners; ++c) plan.cells.push_back(static_cast<std::int32_t>(connectivity[k + c] - 1));
    k += corners + 1;
  }
  return plan;
}

}  // namespace Korvella::cgns
