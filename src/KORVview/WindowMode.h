// The window mode of KRv4_desktop: errors no longer end the process, the console echo stops,
// and the main window opens: with a command file, the simulation window with that file as the
// run's command file and the command-file editor on it; without one, the 1D grid editor.
#pragma once

#include <string>

namespace Korvella {

// commandFile: the command file's path without ".krc", or empty.
int runWindowMode(int argc, char** argv, const std::string& commandFile);

}  // namespace Korvella
