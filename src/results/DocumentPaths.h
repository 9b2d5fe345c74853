// Files as an XDMF document names them: relative to the document's own folder, so that a folder
// holding the document and the files it points to can be moved or copied as a whole and still
// opens, from whatever folder the reader is started.
#pragma once

#include <string>

namespace dataio {

// The file's path from the folder of the document (both as given: relative to the working
// folder, or absolute); symbolic links and dot segments resolved as far as the paths exist.
std::string pathFromDocument(const std::string& file, const std::string& document);

}  // namespace dataio
