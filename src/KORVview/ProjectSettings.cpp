/*
 * Derives a project from a command file name, checks that the command file opens, and remembers
 * the project in a settings file below the user's configuration folder. readProjectSettings runs
 * these steps in order and throws before the settings are written, so a bad name leaves the stored
 * project as it was. Failing to store the settings is only reported on the console, and the run
 * can go on.
 */
#include "ProjectSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <system_error>

namespace Korvella {

namespace fs = std::filesystem;

namespace {

// An unset variable becomes an empty string, since a std::string must not be built from a null
// pointer.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// An XDG base folder: the variable when set and not empty, else the fallback below HOME.
fs::path xdgFolder(const char* variable, const char* fallback) {
  const std::string value = environment(variable);
  if (!value.empty()) return value;
  // Without HOME the fallback is a path relative to the working directory.
  return fs::path(environment("HOME")) / fallback;
}

}  // namespace

std::string Project::stem() const { return (fs::path(directory) / scenario).string(); }

// Works on the text alone, without touching the disk: "runs/a.krc" gives the directory "runs" and
// the scenario "a". Whatever follows the last dot of the file name is replaced, so "runs/a.txt"
// also leads to "runs/a.krc".
Project projectOf(const std::string& commandFileName) {
  Project project;
  const std::size_t slash = commandFileName.rfind('/');
  const std::size_t dot = commandFileName.rfind('.');
  // A slash at position 0 means the root folder, where the substring before it would be empty.
  project.directory = slash == std::string::npos ? "."
                      : slash == 0                ? "/"
                                                  : commandFileName.substr(0, slash);
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  // A dot counts only after the last slash, so "runs.d/a" keeps the scenario "a" and its directory
  // whole.
  const std::size_t end =
      dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot
                                                                            : std::string::npos;
  project.scenario = commandFileName.substr(start, end == std::string::npos ? end : end - start);
  project.commandFilePath =
      (fs::path(project.directory) / (project.scenario + ".krc")).string();
  return project;
}

Project readProjectSettings(const std::string& commandFileName) {
  printProjectSettingsTitle();
  const std::string settingsFile = getSettingsFilePath();
  std::cout << "\n";
  const Project project = projectOf(commandFileName);
  // The temporary stream tests that the file can be opened for reading, not just that it exists.
  if (!std::ifstream(project.commandFilePath)) {
    std::cout << " No commandfile for current scenario exists!!! Program terminates.\n";
    throw std::runtime_error("The command file '" + project.commandFilePath +
                             "' does not exist or cannot be read.");
  }
  std::cout << " PROJECT DIRECTORY:\n\n"
            << " " << project.directory << "\n\n"
            << " SCENARIO NAME:\n\n"
            << " " << project.scenario << "\n\n";
  writeProjectSettings(settingsFile, project);
  return project;
}

std::string getSettingsFilePath() {
  return (xdgFolder("XDG_CONFIG_HOME", ".config") / "korvella" / "kr.ini").string();
}

std::string getDocumentationDirectory() {
  return (xdgFolder("XDG_CACHE_HOME", ".cache") / "korvella" / "doc").string();
}

void writeProjectSettings(const std::string& settingsFilePath, const Project& project) {
  std::error_code ignored;  // a folder that cannot be made shows as a file that cannot be opened
  fs::create_directories(fs::path(settingsFilePath).parent_path(), ignored);
  std::ofstream file(settingsFilePath, std::ios::trunc);
  if (file) {
    file << project.directory << "\n" << project.scenario << "\n";
    // Closing flushes the buffer, so a write error that shows only then still sets the state
    // tested below. A file that did not open ends in the same message.
    file.close();
  }
  if (!file)
    std::cout << " Unable to write to ini-file:\n " << settingsFilePath << "\n"
              << " Settings not stored.\n";
}

void printProjectSettingsTitle() {
  std::string line;
  // The line character takes several bytes in UTF-8, so it is appended as a string and not as a
  // repeated char.
  for (int i = 0; i < 77; ++i) line += "─";
  std::cout << "┌" << line << "┐\n"
            << "│                           Current Project Settings                          │\n"
            << "└" << line << "┘\n";
}

}  // namespace Korvella
