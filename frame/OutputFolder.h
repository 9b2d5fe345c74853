// The folder an output file is to be written into, checked before a program starts its work: a
// path (-o) into a folder that does not exist would fail only when the file is opened, at the
// end of a whole run for a multi-domain results file, and say no more than that the opening
// failed.
#pragma once

#include <string>

namespace korv {

// A KorvException unless the folder of path exists as a folder: "The <what> '<path>' (-o)
// cannot be written: its folder '<folder>' does not exist (looked for at '<absolute>'). ...".
// A path without a folder part is written into the working folder, which exists.
void requireOutputFolder(const std::string& path, const std::string& what);

}  // namespace korv
