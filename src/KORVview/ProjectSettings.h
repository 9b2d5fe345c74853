// The project of a command file: the folder it lies in (the project directory, against which
// the engine resolves relative names) and its name without extension (the scenario). Both are
// printed under a title and recorded in the two-line settings file
// ${XDG_CONFIG_HOME:-~/.config}/korvella/kr.ini; nothing in the program reads it back.
//
// A command-file name splits at its last '/' ("\" is an ordinary character); without a folder
// the project directory is ".". The scenario ends before the last '.' of the file name.
#pragma once

#include <string>

namespace Korvella {

struct Project {
  std::string directory;
  std::string scenario;
  std::string commandFilePath;  // directory / scenario + ".krc"
  std::string stem() const;     // directory / scenario: the command file without ".krc"
};

// The project of a command-file name, without looking at the disk.
Project projectOf(const std::string& commandFileName);

// Prints the title and the project, and records it in the settings file. Throws
// std::runtime_error naming the command file when it does not exist; a settings file that
// cannot be written only costs two lines of output.
Project readProjectSettings(const std::string& commandFileName);

// ${XDG_CONFIG_HOME}/korvella/kr.ini, or ~/.config/korvella/kr.ini when XDG_CONFIG_HOME is
// unset or empty (HOME unset: relative to the current folder).
std::string getSettingsFilePath();
void writeProjectSettings(const std::string& settingsFilePath, const Project& project);
void printProjectSettingsTitle();

// ${XDG_CACHE_HOME:-~/.cache}/korvella/doc: where the Help menus write the reference pages.
std::string getDocumentationDirectory();

}  // namespace Korvella
