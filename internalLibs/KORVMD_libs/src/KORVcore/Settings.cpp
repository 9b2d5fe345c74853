/*
 * Holds the one settings object of the process and turns file names of the input into paths
 * against its working directory.
 */
#include "KORVcore/Settings.h"

#include <cctype>
#include <cmath>
#include <filesystem>

namespace Korvella {

// gravity is declared before sqrtGravity, so its default is already set when the root is taken.
Settings::Settings() : sqrtGravity(std::sqrt(gravity)) {}

void Settings::setConstants(double gravityOfRun, double viscosityOfRun, double densityOfRun) {
  gravity = gravityOfRun;
  sqrtGravity = std::sqrt(gravity);
  viscosity = viscosityOfRun;
  density = densityOfRun;
}

Settings& getSettings() {
  static Settings settings;
  return settings;
}

namespace {

bool hasDriveLetter(const std::string& name) {
  return name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
}

}  // namespace

std::string resolvePath(std::string name, std::string directory) {
  namespace fs = std::filesystem;
  // Joining an empty name adds the closing separator: "out" gives "out/".
  if (name.empty()) return directory.empty() ? directory : (fs::path(directory) / "").string();
  if (hasDriveLetter(name) || fs::path(name).is_absolute()) return name;
  const std::string& base = directory.empty() ? getSettings().workingDirectory : directory;
  return (fs::path(base) / name).string();
}

}  // namespace Korvella
