// The checksum a text restart ends with (a river chain's hydraulic, sediment and topography
// restarts), as a subsurface restart ends with its "KVSUBSUM": the last line is
//
//   <lead>checksum <digest>
//
// the lead being what the file's grammar opens a line of its own with ("#", "", "// "), and the
// digest the FNV-1a digest (GeometryDigest.h) of every byte before the line, in sixteen
// hexadecimal digits. A reader checks it before it reads anything else, so that a changed digit,
// a misspelt or deleted section and a line cut short are refused naming the file; a file that
// does not end with such a line (of an earlier version, or whose checksum line was removed on
// purpose after an edit) is read as before.
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace KORVtools {

// write, then the checksum line of what it wrote.
std::function<void(std::ostream&)> withChecksum(std::string lead, std::function<void(std::ostream&)> write);

// Checks the checksum line ending text, a file's content, and takes it off. The fault, "line
// <n>: ..." (the caller names the file), when the digest is not that of what the file holds;
// empty when it is, or when the file ends with no checksum line.
std::string takeOffChecksum(std::string& text, const std::string& lead);

// The file at path read whole; false when it cannot be opened.
bool readWholeFile(const std::string& path, std::string& text);

}  // namespace KORVtools
