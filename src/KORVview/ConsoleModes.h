// The three console modes of KRv4_desktop, each after the banner (Unicode frame):
//   - check (-t): reads and validates the command file, "... syntactically correct ... ";
//   - reference pages (-doc): writes doc_KORVELLA.html and doc_KORVCHAIN_GEOMETRY.html into the
//     current folder;
//   - console run (-b): opens the ".log" and ".err" files of the command file, reads it, starts
//     and runs the simulation on this thread.
// Errors of the input and the engine end the process with exit code 1 through the message
// reporter; a reference page that cannot be written throws std::runtime_error.
#pragma once

#include <string>

namespace Korvella {

// stem: the command file without ".krc".
int runCheckMode(const std::string& stem);
int runDocumentationMode();
// An empty stem: the hint to give one with -f, and exit code 0.
int runConsoleMode(const std::string& stem);

}  // namespace Korvella
