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
// The one way a temporary takes its name, for every writer (takeName): it is brought to the disk,
// renamed over the file, and the folder's entry brought to the disk after, so that a power loss
// at any moment leaves the earlier file or the whole new one, never an empty one. A name that is
// a symbolic link (a user's, to a file on another disk) stays one: <file> above is the file the
// link leads to (namedFile), beside which the temporary lies and which it replaces.
// The one rule for what a run may remove: a temporary whose process no longer runs is a dead
// run's, left by a kill, a crash or a full disk (also one named by the number a thread of this
// process bears now); a live process's (this one's, or a second run's in the same folder) is
// never touched. The writers clear those of their files, and the Tecplot
// scratch of their folders, when they claim them (OutputClaims.h), and h5io a file's when it
// creates one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korv {

// What the name path stands for: the file a symbolic link leads to (through every link, also
// one to no file yet), else path itself; a name written through (writtenThrough) stands for itself.
std::string namedFile(const std::string& path);
// The temporary file of this process for path: beside namedFile(path).
std::string temporaryPath(const std::string& path);
// The third name of an exchange of the file at path with its twin, beside namedFile(path).
std::string exchangePath(const std::string& path);
// The journal of the file at path, beside namedFile(path).
std::string journalPath(const std::string& path);

// Brings what the file at path holds to the disk (a temporary, before it takes its name); false
// when it cannot be opened or the disk does not take it (errno says why).
bool syncToDisk(const std::string& path);
// Brings the entries of path's folder (a file created, renamed or linked in it) to the disk; true
// also where the folder cannot be opened to ask (its entries then go with the system's writes).
bool syncFolderOf(const std::string& path);

// Writes the bytes whole into the file open at fd; false (errno set) when it takes them not.
bool writeWhole(int fd, const char* data, std::size_t size);
// The same at an offset of the file, for the writers that change a file in place or fill it in
// blocks (a binary Tecplot file, a shapefile table and their journals). Through pwritev, which
// no other writer of the programs uses, so that a test can stop a run at any of these writes.
bool writeWholeAt(int fd, std::uint64_t offset, const char* data, std::size_t size);
// Brings the data of the file open at fd to the disk (fdatasync; a file system that keeps nothing
// to write answers EINVAL, which counts as done); false (errno says why) when the disk takes them not.
bool syncData(int fd);
// The bytes of the file at path (a journal) read whole; none when it cannot be opened.
std::optional<std::vector<char>> readWholeFile(const std::string& path);

// Whether an output's name is written through as it stands instead of being replaced by its
// temporary: a name of something that is no plain file (a device, also through a link), which
// stays what it is. What it names is then written in place.
bool writtenThrough(const std::string& path);
// The temporary takes path's name: brought to the disk, renamed over namedFile(path) (replacing:
// no; linked to it, only where no file has that name yet), the folder's entry then on the disk;
// where the name is written through, its bytes copied into what the name stands for (brought to
// the disk) and the temporary removed. False (errno says why) when that cannot be done; the
// temporary then stays, unless it was renamed already and only its folder's entry failed.
enum class Taking { replacing, onlyWhereFree };
bool takeName(const std::string& temporary, const std::string& path, Taking taking = Taking::replacing);
// A new file at path holding the bytes (the first part of a journal), written into path's
// temporary (writeWholeAt), which then takes the name (takeName): a kill leaves no file there, or
// the whole one. Open for reading and writing what follows it; -1 (errno says why, the temporary
// removed) when it cannot be made.
int createWhole(const std::string& path, const char* data, std::size_t size);
// The file at path (a plain file, or a link to one: not written through) gets the second name
// `other` (which it replaces whole): the same file by a hard link where the folders allow, else a
// copy, in both ways through other's temporary and takeName. False (errno says why, other as it
// was) when it cannot.
bool giveSecondName(const std::string& path, const std::string& other);

// Whether name (a file name) is a temporary of the file named base, of a process that no longer
// runs: base + "." + pid + ".tmp", or base + ".previous." + pid + ".tmp".
bool isLeftTemporaryOf(const std::string& name, const std::string& base);

// Removes the entries of path's folder whose file names `left` picks.
void removeBeside(const std::string& path, const std::function<bool(const std::string& name)>& left);
// Removes the temporaries of path (and of its journal) that dead runs left beside it (and beside
// the file a link of that name leads to).
void removeLeftTemporaries(const std::string& path);
// Removes the Tecplot scratch files that dead runs left in the folder.
void removeLeftTecplotScratch(const std::string& folder);

}  // namespace korv
