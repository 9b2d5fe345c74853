// Temporaries: the files a writer fills beside an output before they take its name (a restart,
// a results file, a Tecplot or shapefile set replaced whole) and the scratch files of the binary
// Tecplot writer. Each is named by the process that writes it, so that runs in one folder never
// take each other's:
//
//   <file>.<pid>.tmp             the temporary of <file> (and "<file>.previous.<pid>.tmp", the
//                                third name of an exchange of two files, KORVtools::exchangeFiles)
//   tecio_scratch_<pid>_<n>.tmp  the values of a binary Tecplot file, as earlier versions wrote it
//
// Beside them, a file that grows in place keeps "<file>.journal": what a kill in the midst of a
// change leaves to make the file whole (the HDF5 layer's flushes, a binary Tecplot file's zones,
// a shapefile table's columns). It is no temporary: a dead run's journal stays until a program
// makes its file whole.
//
// The one rule for what a run may remove: a temporary whose process no longer runs is a dead
// run's, left by a kill, a crash or a full disk; a live process's (this one's, or a second run's
// in the same folder) is never touched. The writers clear those of their files, and the Tecplot
// scratch of their folders, when they claim them (OutputClaims.h); the Tecplot writer clears its
// scratch folder when it opens a file, and h5io a file's when it creates one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace korv {

// The temporary file of this process for path.
std::string temporaryPath(const std::string& path);
// The journal beside the file at path.
std::string journalPath(const std::string& path);

// Brings what the file at path holds to the disk (a temporary, before it takes its name); false
// when it cannot be opened or the disk does not take it (errno says why).
bool syncToDisk(const std::string& path);

// Writes the bytes whole into the file open at fd; false (errno set) when it takes them not.
bool writeWhole(int fd, const char* data, std::size_t size);
// The same at an offset of the file, for the writers that change a file in place or fill it in
// blocks (a binary Tecplot file, a shapefile table and their journals). Through pwritev, which
// no other writer of the programs uses, so that a test can stop a run at any of these writes.
bool writeWholeAt(int fd, std::uint64_t offset, const char* data, std::size_t size);

// Whether an output's name is written through as it stands instead of being replaced by its
// temporary: a symbolic link (a user's, to a file on another disk) or no plain file (a device),
// which stays what the user made it. What it names is then written in place, cut and refilled:
// the one output a kill may leave half written.
bool writtenThrough(const std::string& path);
// The temporary, whole on the disk, takes path's name: renamed over it, or, where the name is
// written through, its bytes copied into what the name stands for (brought to the disk) and the
// temporary removed. False (errno says why) when that cannot be done; the temporary then stays.
bool takeName(const std::string& temporary, const std::string& path);

// Whether name (a file name) is a temporary of the file named base, of a process that no longer
// runs: base + "." + pid + ".tmp", or base + ".previous." + pid + ".tmp".
bool isLeftTemporaryOf(const std::string& name, const std::string& base);

// Removes the entries of path's folder whose file names `left` picks.
void removeBeside(const std::string& path, const std::function<bool(const std::string& name)>& left);
// Removes the temporaries of path (and of its journal) that dead runs left beside it.
void removeLeftTemporaries(const std::string& path);
// Removes the Tecplot scratch files that dead runs left in the folder.
void removeLeftTecplotScratch(const std::string& folder);

}  // namespace korv
