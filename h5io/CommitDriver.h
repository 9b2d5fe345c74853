// The file driver through which the layer opens every file: what a file holds on the disk
// changes only when the library flushes it (h5io::flush, the close), and then whole or not at
// all. A write that fails or a program killed while it writes loses what it wrote since the last
// flush, never what was flushed before.
//
// How: the library writes a file by overwriting its metadata in place (the superblock, the
// groups' link tables) and by appending new objects at its end. Between two flushes the driver
// writes what lies beyond the bytes of the last flush straight to the file, where nothing of the
// flushed state refers to it, and keeps every write into those bytes in memory. The flush puts
// the appended objects on the disk, then the kept writes into "<file>.journal" beside the file,
// sealed by a checksum and on the disk, then into the file and on the disk, and removes the
// journal: a kill or a power loss before the seal leaves the file as it was flushed last (the
// journal is incomplete and ignored), one after it a journal that the next opening of the file
// completes. A file created (or emptied) is written under a temporary name, "<file>.<pid>.tmp",
// that takes the file's name with its first flush (korv::takeName: the folder's entry then on the
// disk, a name that is a link kept one); until then an earlier file of that name stays as it was. Such temporaries of the file that dead runs
// left go when it is created (korv::removeLeftTemporaries).
//
// A journal belongs to what the file holds: the sizes before and after the flush and a checksum
// of every block the flush overwrites. A copy of the folder (cp, tar, rsync) is completed as the
// original is; a journal that the file already holds goes without a word; one that fits neither
// (the file replaced or changed since, or the journal another file's) is refused naming both, as
// is a flush that cannot be completed now (another program has the file open, or it cannot be
// written here): the file is never read as it lies without its flush.
//
// After a failed write the driver writes nothing more of the file: neither the flush nor the
// close puts a half-written state on the disk.
#pragma once

#include "h5io/Handle.h"

#include <string>

namespace h5io::detail {

// A new file-access property list that opens files through the driver.
Handle committingAccess();

// Held by the layer around its flushes: the flush of a file within its lifetime, and the one
// when the file closes, write the file's state; the library flushes a file also on its own
// (when it creates one), which leaves the disk as it is.
class CommitRequest {
public:
  CommitRequest();
  ~CommitRequest();
  CommitRequest(const CommitRequest&) = delete;
  CommitRequest& operator=(const CommitRequest&) = delete;
};

// Held by the layer around an abandon (File.h): the file flushed under it writes nothing more to
// its name, neither at a later flush nor at its close; a new file's temporary goes at once.
class AbandonRequest {
public:
  AbandonRequest();
  ~AbandonRequest();
  AbandonRequest(const AbandonRequest&) = delete;
  AbandonRequest& operator=(const AbandonRequest&) = delete;
};

// The journal beside the file at path (beside the file it leads to, where the name is a link).
std::string journalPath(const std::string& path);

// Why the driver refused the last opening of a file on this thread (a journal it cannot take up,
// the file held by another program: one text naming the file and what to do), or empty; taking
// it clears it. The layer's outermost operation clears it when it begins.
std::string takeRefusal();
void clearRefusal();

}  // namespace h5io::detail
