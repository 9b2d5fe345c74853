// The temporaries that whole-or-nothing writers write a file under before it takes its name
// (temporaryPath, File.h): named by the writing process, so that runs in one folder never take
// each other's; and the clearing of those that killed runs left.
#pragma once

#include <functional>
#include <string>

namespace h5io {

// Whether name (a file name) is the temporary base + "." + pid + ".tmp" of a process that no
// longer runs. A run that still writes it (a second run in the same folder) keeps it.
bool isLeftTemporaryOf(const std::string& name, const std::string& base);

// Removes the entries of path's folder whose file names `left` picks.
void removeBeside(const std::string& path, const std::function<bool(const std::string& name)>& left);

// Removes the temporaries of path that killed runs left beside it.
void removeLeftTemporaries(const std::string& path);

}  // namespace h5io
