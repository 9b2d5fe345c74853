// The results and restart files a run writes, checked when it ends: a file deleted or replaced
// while the run went on took the data written into it along (on Linux the writer goes on into
// a file that no longer has a name), so the run must not end as successfully processed.
//
// The writers record each file once it exists at its final path (the output files' opening,
// the whole-or-nothing replacement of a restart file, the HDF5 results files); the program
// that runs the Domain forgets all at the start of a run and asks for the vanished ones at
// its end. A file is the same while its path leads to the same device and inode. Recording
// and asking may happen on any thread.
#pragma once

#include <string>
#include <vector>

namespace Korvella {

// Records, under the path, the file now at `nowAt` (the path itself when empty; a temporary
// that is renamed to the path next); an earlier record of the path is replaced. A file gone
// already is recorded as vanished.
void recordWrittenFile(const std::string& path, const std::string& nowAt = std::string());
// The recorded paths where the recorded file is no longer found, in the order recorded.
std::vector<std::string> vanishedWrittenFiles();
void forgetWrittenFiles();

}  // namespace Korvella
