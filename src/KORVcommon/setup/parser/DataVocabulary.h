// The vocabulary of the source and boundary blocks of the command file, as data.
//
// Per module (indexed by DataParser::Family): its name, where its source and boundary block
// lists lie, the source type and sink names with their values and the source ids they may
// add up to, and the block kinds and boundary type names with the boundary ids they may
// combine to (kind value + 2 x type value). Read by the data parsers (DataParser.h) and by the
// setup's boundary, source and series contents, which walk the module and kind lists.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace setup {

struct ModuleVocabulary {
  std::string name;
  std::string sourcePath;    // empty: the module has no source blocks
  std::string boundaryPath;  // empty: the module has no boundary blocks
  std::map<std::string, std::int32_t> sourceTypes;
  std::map<std::string, std::int32_t> sinks;
  std::set<std::int32_t> validSourceIds;
  std::map<std::string, std::int32_t> kinds;
  std::map<std::string, std::int32_t> boundaryTypes;
  std::set<std::int32_t> validBoundaryIds;
};

// One entry per module, in module order 0 to 7.
const std::vector<ModuleVocabulary>& moduleVocabulary();

// "STANDARD", "INTERNAL", "LINKED", in this order.
const std::vector<std::string>& boundaryKinds();

// The linked inflow types of hydraulic boundaries ("type_downstream").
const std::map<std::string, std::int32_t>& downstreamTypes();

}  // namespace setup
