/*
 * Reads per-section concentrations and mixture names from a text file into two maps and looks them
 * up by section name. The static readFile fills maps that belong to the caller, and the
 * constructor takes such maps over. Reading stops at the first malformed line, which is reported
 * with its number.
 */
#include "KORVchain/suspension/KCInitialConcentrations.h"

#include "KORVcore/MessageReporter.h"
#include "text/TextReading.h"

#include <fstream>
#include <sstream>

namespace KorvChain {

namespace {

constexpr std::size_t maxRestOfRow = 200;

// The result is false in every case, so a caller can report and fail in one return statement.
bool refuse(const std::string& path, std::size_t line, const std::string& what) {
  Korvella::getMessageReporter().report(
      1, "Initial concentration file '" + path + "', line " + std::to_string(line) + ": " +
             what + "\nProgram cannot continue.");
  return false;
}

}  // namespace

const double* InitialConcentrations::findConcentration(const std::string& section) const {
  const auto found = concentrations_.find(section);
  // The pointer refers into the map and is valid only as long as this object keeps the entry.
  return found == concentrations_.end() ? nullptr : &found->second;
}

const std::string* InitialConcentrations::findMixture(const std::string& section) const {
  const auto found = mixtures_.find(section);
  return found == mixtures_.end() ? nullptr : &found->second;
}

// The maps are not cleared first, and rows read before an error stay in them, so use them only
// after true.
bool InitialConcentrations::readFile(const std::string& path,
                                     std::map<std::string, double>& concentrations,
                                     std::map<std::string, std::string>& mixtures) {
  korv::text::requireRegularFile({"initial concentration file", path});
  std::ifstream file(path);
  if (!file) {
    Korvella::getMessageReporter().report(
        1, "Initial concentration file is not open.\nProgram cannot continue.\n(file: " + path +
               ")");
    return false;
  }
  std::string text;
  std::size_t line = 0;
  if (!std::getline(file, text)) return refuse(path, 1, "the file is empty.");
  ++line;
  {
    std::istringstream head(text);
    std::string word;
    double time = 0.0;
    // The blank matters: in '#time:0.' the word takes the whole text and no number is left.
    if (!(head >> word >> time))
      return refuse(path, line, "expected a word and a time, such as '#time: 0.'.");
  }
  if (!std::getline(file, text)) return refuse(path, 2, "the heading line is missing.");
  ++line;
  while (std::getline(file, text)) {
    // Blank lines count too, so that reported numbers match the file.
    ++line;
    std::istringstream row(text);
    std::string name;
    if (!(row >> name)) continue;
    // Tested before the values are read, so 'end' can stand alone; a section of that name cannot
    // be listed.
    if (name == "end") return true;
    std::string value;
    std::string mixture;
    if (!(row >> value >> mixture))
      return refuse(path, line, "expected a cross-section name, a concentration and a mixture.");
    std::istringstream number(value);
    double concentration = 0.0;
    // The eof test rejects trailing characters: '1e-3' passes, '0.001x' does not.
    if (!(number >> concentration) || !number.eof())
      return refuse(path, line, "the concentration '" + value + "' is not a number.");
    // A volume concentration, as the INITIAL block's global value.
    if (!(concentration >= 0.0 && concentration <= 1.0))
      return refuse(path, line,
                    "the concentration '" + value +
                        "' is no volume concentration (m3 sediment per m3 water) from 0 to 1.");
    std::string rest;
    std::getline(row, rest);
    if (rest.size() > maxRestOfRow)
      return refuse(path, line,
                    "the row is longer than 200 characters after its three values.");
    // Both maps are written only after all checks, so a refused row leaves no half entry.
    concentrations[name] = concentration;
    mixtures[name] = mixture;
  }
  return refuse(path, line, "the file ends without its closing line 'end'.");
}

}  // namespace KorvChain
