#include "KORVplane/boundaries/KPLevelTable.h"

#include "KorvException.h"

#include <sstream>

namespace KorvPlane {

void checkRisingLevels(const Korvella::SerieTable& rows, const std::string& file) {
  for (std::size_t i = 1; i < rows.size(); ++i) {
    if (rows[i].empty() || rows[i - 1].empty() || rows[i][0] > rows[i - 1][0]) continue;
    std::ostringstream text;
    text << "The water levels of the h-Q table in the file '" << file << "' must increase strictly, but row "
         << i + 1 << " (" << rows[i][0] << ") does not lie above row " << i << " (" << rows[i - 1][0] << ").";
    korv::fail(text.str());
  }
}

}  // namespace KorvPlane
