// The check that a whole HDF5 file reads, for files that another library goes on to read (the
// CGNS library's restart files).
//
// Some damaged structures crash the HDF5 library instead of failing: a group whose links the
// library lists in increasing name order (as the CGNS library lists every node's children) is
// first copied into a table, and when one of its records fails its checksum, the library frees
// the entries of that table that it never filled. The walk here reads every structure such a
// listing would, but in the library's native order, which walks the group's indexes without the
// table: a damaged record is then an error, and the file is refused before the other library
// touches it.
#pragma once

#include <string>

namespace h5io {

// Walks every object reachable from the root of the file at path through hard links: each
// object's header and its attributes with their values (all but those of variable length), a
// group's links in its name index and, where it keeps one, its creation-order index (each as
// many as the group says it holds), a dataset's type, extent and layout. The file is opened with
// the library's default driver, as other libraries open it, and only read.
// OpenFileFailed (path) when the library cannot open it; DamagedStructure (path, the object)
// where an object does not read whole, or a dataset holds a number type that is not this
// machine's native one of its class and size (a damaged type message, which the other library
// would read as a type to convert from).
void checkStructure(const std::string& path);

}  // namespace h5io
