/*
 * Resolves a block identifier to a module, a block index and a numeric type id, and then reads
 * further tags of that block on request. Both parse methods first call tokenize, which sets the
 * family, then store the index (and the kind of a boundary), and only then read tags, because
 * getString and getReal locate the block through getPath and blockIndex. An unknown module ends
 * the setup, whereas tags that combine to no valid id just leave the type at -1 for the caller to
 * judge.
 */
#include "KORVcommon/setup/parser/DataParser.h"

#include "KorvException.h"

#include <stdexcept>

namespace setup {

namespace {

const char* const separators = "[]/";

// Reports through known whether the key was found, since 0 is also a regular table value, such as
// that of the sink "exact".
std::int32_t valueOf(const std::map<std::string, std::int32_t>& table, const std::string& key, bool& known) {
  const auto it = table.find(key);
  known = it != table.end();
  return known ? it->second : 0;
}

}  // namespace

std::string DataParser::getPath() const { return module().sourcePath; }

std::string DataParser::getString(const std::string& key, const std::string& defaultValue) const {
  // getPath is virtual, so for a boundary this call reaches the array of its kind.
  return reader->getString(getPath(), blockIndex, key, defaultValue);
}

double DataParser::getReal(const std::string& key, double defaultValue) const {
  return reader->getDouble(getPath(), blockIndex, key, defaultValue);
}

bool DataParser::isValidSourceType(const std::string& text) const { return module().sourceTypes.count(text) == 1; }

bool DataParser::isValidSink(const std::string& text) const { return module().sinks.count(text) == 1; }

bool DataParser::isValidBoundaryType(const std::string& text) const {
  return module().boundaryTypes.count(text) == 1;
}

DataParser::Family DataParser::getFamily(std::int32_t sourceTypeId) {
  // Vegetation and Lagrangian are left out because their validSourceIds are empty.
  for (const Family candidate : {Hydraulics, Morphology, Temperature, Suspended, Turbulence, Tracers}) {
    if (moduleVocabulary()[candidate].validSourceIds.count(sourceTypeId) == 1) return candidate;
  }
  throw std::out_of_range("Unknown DataParser::Family in getFamily");
}

bool DataParser::isBedloadType(std::int32_t sourceTypeId) { return sourceTypeId >= 30 && sourceTypeId <= 32; }

std::vector<std::string> DataParser::tokenize(const std::string& text, std::size_t minimumTokens) {
  // Kept before any check so that later messages, such as the one in parseIndex, can name the
  // block.
  identifier = text;
  std::vector<std::string> tokens;
  std::size_t start = text.find_first_not_of(separators);
  // A run of separators counts as one break: "hydraulics/[0]/rain" gives "hydraulics", "0",
  // "rain", and "hydraulics/LINKED[2]/weir" gives "hydraulics", "LINKED", "2", "weir".
  while (start != std::string::npos) {
    const std::size_t stop = text.find_first_of(separators, start);
    tokens.push_back(text.substr(start, stop == std::string::npos ? std::string::npos : stop - start));
    start = stop == std::string::npos ? stop : text.find_first_not_of(separators, stop);
  }
  if (tokens.size() < minimumTokens) korv::fail("block identifier <" + text + "> is incomplete");

  const auto& modules = moduleVocabulary();
  for (std::size_t m = 0; m < modules.size(); ++m) {
    if (modules[m].name == tokens[0]) {
      // The position in the vocabulary becomes the enum value, so the modules must stand in the
      // order of Family.
      family = static_cast<Family>(m);
      return tokens;
    }
  }
  korv::fail("block identifier <" + text + "> names no module");
}

std::int32_t DataParser::parseIndex(const std::string& token) const {
  try {
    return std::stoi(token);
  } catch (const std::logic_error&) {
    korv::fail("block identifier <" + identifier + "> has no valid block index");
  }
}

const ModuleVocabulary& DataParser::module() const { return moduleVocabulary()[family]; }

SourceParser::SourceParser(const api::ICommandFileReader* reader, const std::string& identifier)
    : DataParser(reader) {
  parse(identifier);
}

void SourceParser::parse(const std::string& text) {
  const std::vector<std::string> tokens = tokenize(text, 2);
  if (module().sourcePath.empty()) korv::fail("module <" + module().name + "> has no source blocks");
  blockIndex = parseIndex(tokens[1]);

  bool typeKnown = false, sinkKnown = false;
  const std::int32_t typeValue = valueOf(module().sourceTypes, getString("type", ""), typeKnown);
  const std::int32_t sinkValue = valueOf(module().sinks, getString("sink", "exact"), sinkKnown);
  const std::int32_t id = typeValue + sinkValue;
  // Both tags must be known and their sum listed. For tracers, "total" 140 with "available" 1
  // gives the valid 141, while "concentration" 150 with "available" gives 151, which is not
  // listed, so type becomes -1.
  type = typeKnown && sinkKnown && module().validSourceIds.count(id) == 1 ? id : -1;
}

BoundaryParser::BoundaryParser(const api::ICommandFileReader* reader, const std::string& identifier)
    : DataParser(reader) {
  parse(identifier);
}

std::string BoundaryParser::getPath() const { return module().boundaryPath + kind; }

void BoundaryParser::parse(const std::string& text) {
  const std::vector<std::string> tokens = tokenize(text, 3);
  if (module().boundaryPath.empty()) korv::fail("module <" + module().name + "> has no boundary blocks");
  // Kind and index must be set before the first getString, as both are part of where the tag is
  // looked up.
  kind = tokens[1];
  blockIndex = parseIndex(tokens[2]);

  bool kindKnown = false, typeKnown = false;
  const std::int32_t kindValue = valueOf(module().kinds, kind, kindKnown);
  const std::int32_t typeValue = valueOf(module().boundaryTypes, getString("type", ""), typeKnown);
  // For tracers, "LINKED" 1800 with "linked_on" 6 gives 1800 + 12 = 1812, which is valid;
  // "STANDARD" with the same type gives 1612, which is not listed, so type becomes -1.
  const std::int32_t id = kindValue + 2 * typeValue;
  type = kindKnown && typeKnown && module().validBoundaryIds.count(id) == 1 ? id : -1;

  // Reset first because parse can be called again on the same object, and the previous block's
  // value must not survive.
  downstreamType = -1;
  if (family == Hydraulics) {
    bool known = false;
    const std::int32_t value = valueOf(downstreamTypes(), getString("type_downstream", ""), known);
    if (known) downstreamType = value;
  }
}

}  // namespace setup
