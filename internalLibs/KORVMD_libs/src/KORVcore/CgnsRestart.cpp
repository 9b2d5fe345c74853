#include "KORVcore/CgnsRestart.h"

#include "GeometryDigest.h"
#include "KORVcore/MessageReporter.h"

#include <cgnslib.h>

#include <cmath>
#include <cstdio>

namespace Korvella::cgns {

namespace {

std::string solutionName(const char* prefix, double time) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%25f", prefix, time);
  return name;
}

}  // namespace

std::mutex& lock() {
  static std::mutex mutex;
  return mutex;
}

bool isCgnsFile(const std::string& name) {
  const std::string extension = ".cgns";
  return name.size() >= extension.size() &&
         name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}

std::string cellSolutionName(double time) {
  return solutionName(cellSolutionPrefix, std::floor(time * 1000.0) / 1000.0);
}

std::string vertexSolutionName(double time) { return solutionName(vertexSolutionPrefix, time); }

bool solutionTime(const std::string& name, const char* prefix, double& time) {
  const std::size_t first = name.find(' ');
  if (first == std::string::npos || name.substr(0, first) != prefix) return false;
  try {
    time = std::stod(name.substr(name.find_last_of(' ') + 1));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::vector<double> cellSolutionTimes(const std::string& path) {
  std::lock_guard<std::mutex> guard(lock());
  int file = 0;
  if (cg_open(path.c_str(), CG_MODE_READ, &file) != CG_OK) {
    getMessageReporter().report(2, "Failed to open file " + path + " error: " + cg_get_error());
    return {};
  }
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
    if (solutionTime(text, cellSolutionPrefix, time))
      times.push_back(time);
    else if (text.rfind(cellSolutionPrefix, 0) == 0)
      getMessageReporter().report(2, "The solution '" + text + "' of " + path +
                                         " does not end in its time; it is left out.");
  }
  cg_close(file);
  return times;
}

bool writeGeometryDigest(int file, const std::string& digest) {
  return cg_goto(file, 1, "end") == CG_OK && cg_descriptor_write(korv::geometryDigestKey, digest.c_str()) == CG_OK;
}

std::optional<std::string> storedGeometryDigest(int file) {
  int descriptors = 0;
  if (cg_goto(file, 1, "end") != CG_OK || cg_ndescriptors(&descriptors) != CG_OK) return std::nullopt;
  std::optional<std::string> digest;
  for (int d = 1; d <= descriptors && !digest; ++d) {
    char name[33] = {};
    char* text = nullptr;
    if (cg_descriptor_read(d, name, &text) != CG_OK) continue;
    if (std::string(name) == korv::geometryDigestKey) digest = std::string(text != nullptr ? text : "");
    cg_free(text);
  }
  return digest;
}

std::optional<std::string> readGeometryDigest(const std::string& path) {
  std::lock_guard<std::mutex> guard(lock());
  int file = 0;
  if (cg_open(path.c_str(), CG_MODE_READ, &file) != CG_OK) return std::nullopt;
  std::optional<std::string> digest = storedGeometryDigest(file);
  cg_close(file);
  return digest;
}

}  // namespace Korvella::cgns
