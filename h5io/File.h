// Files and the file-level operations of the HDF5 access layer: opening or creating a file,
// asking whether a path exists, listing the datasets of a group and linking to a dataset of
// another file.
//
// A File is a shared handle: copies (and every Dataset opened from it) keep the file open, and
// the file closes when the last of them goes. Every failure throws the h5io exception named in
// the comment of the operation (Exceptions.h), with the library silent meanwhile.
#pragma once

#include "h5io/Handle.h"

#include <string>
#include <vector>

namespace h5io {

// Open flags; combine with |. The values are part of the programs' conventions (0, 2, 17).
enum OpenFlag : unsigned {
  ReadOnly = 0x00,      // open an existing file for reading
  ReadWrite = 0x01,     // open an existing file for reading and writing
  Truncate = 0x02,      // create the file, emptying an existing one
  Excl = 0x04,          // create the file, failing when it exists
  Create = 0x10,        // with ReadWrite: create the file when it does not exist
  OpenOrCreate = ReadWrite | Create,
};

class File {
public:
  const std::string& getName() const { return name_; }
  hid_t id() const { return handle_.id(); }

private:
  friend File openFile(const std::string& path, unsigned flags);
  File(Handle handle, std::string name) : handle_(std::move(handle)), name_(std::move(name)) {}

  Handle handle_;
  std::string name_;
};

// Opens or creates the file as the flags say. OpenFileFailed (path).
//
// A file created (Truncate, Excl, or Create where none is) is written at its temporary
// (korv::temporaryPath, Temporaries.h) and takes its name with its first flush (see
// CommitDriver.h); the name holds what it held until then.
File openFile(const std::string& path, unsigned flags);

// Whether a write that flushes the file does so at once or leaves it to the file's next flush
// (a new file then takes its name only once it holds what makes it whole).
enum class Flush { now, later };

// Writes everything the library still holds of the file to the disk, so that a failure shows
// here and not silently when the file closes. FlushFailed (file name).
//
// A file the library could not write completely cannot be closed either; the layer keeps the
// library from closing it again when the program ends (where it would crash), so a failed
// write ends with its message and exit code.
void flush(const File& file);

// Gives up the file (this handle's share of it) without writing what was written since its last
// flush: a file created and never flushed leaves its name as it was and its temporary goes; one
// flushed before keeps its last flush. For a writer whose run did not begin. FlushFailed (file name).
void abandon(File&& file);

// True when an object or link exists at path; "/" always exists, and a path whose intermediate
// groups are missing (or are no groups) gives false. ExistenceCheckFailed (path); DamagedStructure
// (the file, the group) for a group on the way whose header does not read, rather than taking the
// path for missing.
bool exists(const File& file, const std::string& path);

// Names of the datasets directly inside the group, in increasing byte order of the names;
// members of other kinds are left out. InvalidGroupPath (group path); DamagedStructure (the
// file, the member) for a member of the group whose object header does not read.
std::vector<std::string> listDatasets(const File& file, const std::string& groupPath);
// The same for the groups directly inside the group.
std::vector<std::string> listGroups(const File& file, const std::string& groupPath);

// Creates an external link at linkPath (with missing groups) that resolves to targetPath in the
// file targetFile. CreateLinkFailed (link path).
void createExternalLink(const File& file, const std::string& linkPath,
                        const std::string& targetFile, const std::string& targetPath);

// Copies the object at path of one file, with its attributes and its storage (checksums), to the
// same path of another (missing groups created there). CopyObjectFailed (path).
void copyObject(const File& from, const std::string& path, const File& to);

}  // namespace h5io
