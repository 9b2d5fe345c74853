// The windows of another process on the display of the tests (the virtual X server that CTest
// starts): found by the process id that Qt records on its windows (_NET_WM_PID) and closed as
// a window manager closes them (WM_DELETE_WINDOW), so that a program started as a child can
// be watched and ended from outside.
#pragma once

#include <string>
#include <vector>

namespace Korvella::test {

// The titles of the mapped top-level windows of the process.
std::vector<std::string> windowTitles(long processId);
// Waits (at most `seconds`) until a mapped window of the process has a title ending in
// `titleEnd`.
bool waitForWindow(long processId, const std::string& titleEnd, double seconds);
// Asks the first mapped window whose title ends in `titleEnd` to close; false when none.
bool closeWindow(long processId, const std::string& titleEnd);

}  // namespace Korvella::test
