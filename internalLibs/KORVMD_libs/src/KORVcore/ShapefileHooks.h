// How the shapefile writers (ShapefileWriter.cpp, ShapefileTables.cpp) have shapelib open, write
// and check their files. Not part of what KORVcore offers.
#pragma once

#include "KORVcore/ShapefileTables.h"

#include <shapefil.h>

#include <string>

namespace Korvella::detail {

// The library's own messages stay off the console: the caller reports in its words.
SAHooks quietHooks();
// The same, keeping the first failure of a write on this thread (writeFailure): the library's
// buffered writes do not all tell theirs, so a file found short afterwards reports it (a full
// disk, the file-size limit). With toTemporary every file the library opens or removes is the
// temporary of the name it asks for (korv::temporaryPath).
SAHooks trackedHooks(bool toTemporary);
int writeFailure();
// The name of the version of a file that waits for the run's start while its successor is
// written (the third name of an exchange, Temporaries.h), and hooks that read it for the name.
std::string waitingVersion(const std::string& path);
SAHooks waitingHooks();
// The record count and the field names of the table open at dbf.
tables::TableFields fieldsOf(DBFHandle dbf);
// Whether the file holds as many bytes as its header says (a table's, or a shape file's). errno
// the write's failure (EIO when none was seen) otherwise.
bool holdsItsLength(const std::string& path, bool table);

}  // namespace Korvella::detail
