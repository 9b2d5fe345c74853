#include "VocabularyReads.h"

#include "SourceScan.h"
#include "VocabularyReceivers.h"

#include "KORVparse/chain/IRGeo1DInputRoot.h"
#include "KORVparse/top/KorvellaInputRoot.h"
#include "setup/UntakenKeys.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cxxabi.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <typeinfo>

namespace korv::vocabulary {

namespace {

using KORVparse::InputBlock;
using KORVparse::InputTag;
using scan::SourceFile;
using scan::SourceTree;

const char* const parserFolder = "internalLibs/KORVMD_libs/src/KORVparse";

// Where the scan cannot see what a tag fills (its name or member comes from a list in
// defineTags, or the block turns the value into another member), the members that hold it.
struct Binding {
  const char* blockClass;
  const char* tag;
  std::vector<std::string> members;
};
const Binding bindings[] = {
    {"IRparam2d", "velocity_update_partial", {"velocity_update_mode_"}},
    {"IRextsrc1d", "cross_section", {"csIndex_"}},
    {"IRextsrc1d", "cross_sections", {"csIndexOff_"}},
    {"IRsoilSub", "zone", {"zoneSub_ptr_"}},
    {"IRspecout1d", "A", {"valuesA_"}},
    {"IRspecout1d", "b", {"valuesB_"}},
    {"IRspecout1d", "Q", {"valuesQ_"}},
    {"IRspecout1d", "Qb", {"valuesQb_"}},
    {"IRspecout1d", "TC", {"valuesTC_"}},
    {"IRspecout1d", "GT", {"valuesGT_"}},
    {"IRspecout1d", "wse", {"valuesWse_"}},
    {"IRspecout1d", "energy_line", {"valuesEnergyLine_"}},
    {"IRspecout1d", "v", {"valuesV_"}},
    {"IRspecout1d", "c", {"valuesC_"}},
    {"IRspecout1d", "F", {"valuesF_"}},
    {"IRspecout1d", "h", {"valuesH_"}},
    {"IRspecout1d", "geometry", {"geometry_"}},
    {"IRspecout1d", "geometry_bin", {"geometryBin_"}},
};

// Tags that code outside the parser reads by their name, not through a member: the converter
// takes PROJECT's title from the tree's JSON form as the simulation's name. The name must stand
// in that library's code.
struct NamedRead {
  const char* blockClass;
  const char* tag;
  const char* library;
};
const NamedRead namedReads[] = {
    {"IRproject", "title", "converter"},
};

// Reads that the scan finds for a tag but that read a member of the same name of another block
// (the ZONE's x_values in the subsurface model, the type_ of other blocks).
struct OtherMember {
  const char* blockClass;
  const char* tag;
  const char* library;
};
const OtherMember otherMembers[] = {
    {"IRextsrcSub", "x_values", "KORVsub"},
    {"IRturbulence2d", "type", "KORVchain1d"},
    {"IRturbulence2d", "type", "KORVplane"},
};

// Functions of a block class that the parser itself calls while it reads, defaults, checks,
// edits or documents a tree: a member they use is not read by the model for that.
const std::set<std::string> parserOperations = {
    "defineTags", "validate", "createActual", "resetMembers", "linkSubBlocks", "clearValues",
    "getExample", "getShortDescription", "getLongDescription", "addBlock", "deleteBlock",
    "addDefaultTags", "logicalClone", "accept", "setValue", "applyValue", "resetValue",
};

std::string demangled(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string text = status == 0 ? name.get() : type.name();
  const std::string space = "KORVparse::";
  return text.rfind(space, 0) == 0 ? text.substr(space.size()) : text;
}

using scan::identifierChar;

// The library a source belongs to: the engine's folder below internalLibs/KORVMD_libs/src, the
// folder below internalLibs or src, or the top folder.
std::string libraryOf(const std::string& path) {
  std::vector<std::string> parts;
  std::istringstream in(path);
  for (std::string part; std::getline(in, part, '/');) parts.push_back(part);
  if (parts.size() > 4 && parts[0] == "internalLibs" && parts[1] == "KORVMD_libs") return parts[3];
  if (parts.size() > 2 && (parts[0] == "internalLibs" || parts[0] == "src")) return parts[1];
  if (parts.size() == 2 && parts[0] == "src") return std::filesystem::path(parts[1]).stem().string();
  return parts[0];
}

// Where the code names an identifier through an object: the file and its accessor ('.', or the
// '-' of "->").
struct Access {
  std::string path;
  std::size_t accessor;
};

// Identifiers that the code names through an object (".x", "->x") and those it calls so
// ("->x("), each with where it does, and those it names with their class ("C::x"), with the
// files that do.
struct AccessIndex {
  std::map<std::string, std::vector<Access>> read;
  std::map<std::string, std::vector<Access>> called;
  std::map<std::string, std::set<std::string>> qualified;
};

AccessIndex indexAccesses(const SourceTree& tree) {
  AccessIndex index;
  for (const auto& [path, file] : tree.files()) {
    const std::string& code = file.code;
    std::size_t i = 0;
    while (i < code.size()) {
      if (!identifierChar(code[i]) || std::isdigit(static_cast<unsigned char>(code[i]))) {
        ++i;
        continue;
      }
      const std::size_t start = i;
      while (i < code.size() && identifierChar(code[i])) ++i;
      std::size_t before = start;
      while (before > 0 && std::isspace(static_cast<unsigned char>(code[before - 1]))) --before;
      const std::string name = code.substr(start, i - start);
      if (before >= 2 && code[before - 1] == ':' && code[before - 2] == ':') {
        // Class::member, as a pointer to a member or a static one.
        std::size_t owner = before - 2;
        while (owner > 0 && identifierChar(code[owner - 1])) --owner;
        index.qualified[code.substr(owner, before - 2 - owner) + "::" + name].insert(path);
        continue;
      }
      const bool dot = before >= 1 && code[before - 1] == '.';
      const bool arrow = before >= 2 && code[before - 1] == '>' && code[before - 2] == '-';
      if (!dot && !arrow) continue;
      const Access access{path, before - (arrow ? 2 : 1)};
      index.read[name].push_back(access);
      std::size_t after = i;
      while (after < code.size() && std::isspace(static_cast<unsigned char>(code[after]))) ++after;
      if (after < code.size() && code[after] == '(') index.called[name].push_back(access);
    }
  }
  return index;
}

// What the scan knows of one block class: its header, the files that define its functions,
// its functions and its base classes.
struct ClassSources {
  std::string header;
  std::vector<const SourceFile*> files;
  std::vector<std::pair<const SourceFile*, scan::FunctionBody>> functions;
  std::vector<std::string> bases;
};

// Every logical block below the root, with its path, depth first in definition order.
void walkBlocks(const InputBlock& block, const std::string& path,
                std::vector<std::pair<std::string, const InputBlock*>>& blocks) {
  for (std::size_t k = 0; k < block.getLogicalNumBlocks(); ++k) {
    const InputBlock& child = *block.getLogicalBlock(k);
    const std::string childPath = path.empty() ? child.getName() : path + " > " + child.getName();
    blocks.emplace_back(childPath, &child);
    walkBlocks(child, childPath, blocks);
  }
}

void addTagRows(const InputBlock& root, const std::string& file, TagReading& reading,
                std::vector<TagRow>& rows) {
  std::vector<std::pair<std::string, const InputBlock*>> blocks;
  walkBlocks(root, "", blocks);
  for (const auto& [path, block] : blocks)
    for (std::size_t i = 0; i < block->getLogicalNumTags(); ++i) {
      const InputTag& tag = *block->getLogicalTag(i);
      TagRow row;
      row.file = file;
      row.block = path;
      row.blockClass = demangled(typeid(*block));
      row.tag = tag.getName();
      row.members = reading.membersOf(row.blockClass, row.tag);
      row.readers = reading.readersOf(row.blockClass, row.members);
      for (const NamedRead& read : namedReads)
        if (row.blockClass == read.blockClass && row.tag == read.tag &&
            reading.libraryNames(read.library, read.tag))
          row.readers.push_back(read.library);
      for (const OtherMember& other : otherMembers)
        if (row.blockClass == other.blockClass && row.tag == other.tag)
          row.readers.erase(std::remove(row.readers.begin(), row.readers.end(), other.library),
                            row.readers.end());
      std::sort(row.readers.begin(), row.readers.end());
      row.readers.erase(std::unique(row.readers.begin(), row.readers.end()), row.readers.end());
      row.notUsedReason = tag.getNotUsedReason();
      rows.push_back(std::move(row));
    }
}

// ---- the 2D model's JSON schema

// Every key below the node, with its path; the members of alternatives (oneOf, allOf) and of
// list items ("[]") belong to the object they stand in.
void walkKeys(const nlohmann::json& node, const std::string& path, std::vector<std::string>& keys) {
  if (!node.is_object()) return;
  if (node.contains("properties"))
    for (const auto& [name, value] : node["properties"].items()) {
      const std::string keyPath = path + "/" + name;
      if (std::find(keys.begin(), keys.end(), keyPath) == keys.end()) keys.push_back(keyPath);
      walkKeys(value, keyPath, keys);
    }
  for (const char* alternatives : {"oneOf", "allOf"})
    if (node.contains(alternatives))
      for (const nlohmann::json& entry : node[alternatives]) walkKeys(entry, path, keys);
  if (node.contains("items")) walkKeys(node["items"], path + "[]", keys);
}

std::vector<std::string> segmentsOf(const std::string& path) {
  std::vector<std::string> segments;
  std::istringstream in(path);
  for (std::string segment; std::getline(in, segment, '/');) {
    if (segment.size() > 2 && segment.compare(segment.size() - 2, 2, "[]") == 0)
      segment.resize(segment.size() - 2);
    if (!segment.empty()) segments.push_back(segment);
  }
  return segments;
}

// The files of the 2D setup that name a key: a literal holding the key as one of its segments,
// the segments before it those of the key's path (so "PARAMETER/CFL" names .../PARAMETER/CFL),
// or a literal that the setup builds the key's name from (builtFrom).
class SetupNames {
public:
  explicit SetupNames(const std::string& root)
      : tree_(root, {"src/setup", "src/KORVplane", "src/KORVcommon", "src/main_setup.cpp",
                     "src/dataio", "src/model", "src/simulation", "src/results", "fronts"}) {
    for (const auto& [path, file] : tree_.files()) {
      // The setup's reference page and its list of untaken keys name keys without taking them.
      const std::string stem = std::filesystem::path(path).stem().string();
      if (stem == "SchemaReference" || stem == "SchemaReferenceMain" || stem == "UntakenKeys") continue;
      for (const scan::Literal& literal : file.literals) {
        if (literal.text.empty() || literal.text.size() > 200 ||
            literal.text.find_first_of(" \n\t") != std::string::npos)
          continue;
        const std::vector<std::string> segments = segmentsOf(literal.text);
        for (std::size_t k = 0; k < segments.size(); ++k)
          named_[segments[k]].push_back({stem, segments, k});
        if (segments.size() == 1 && literal.text.size() >= 4) prefixes_.emplace_back(literal.text, stem);
      }
    }
  }

  std::vector<std::string> readersOf(const std::string& keyPath) const {
    const std::vector<std::string> path = segmentsOf(keyPath);
    const std::string& key = path.back();
    std::set<std::string> files;
    const auto found = named_.find(key);
    if (found != named_.end())
      for (const Name& name : found->second) {
        bool aligned = name.at < path.size();
        for (std::size_t back = 1; aligned && back <= name.at; ++back)
          aligned = name.segments[name.at - back] == path[path.size() - 1 - back];
        if (aligned) files.insert(name.file);
      }
    for (const auto& [prefix, file] : prefixes_)
      if (key.size() > prefix.size() && key.rfind(prefix, 0) == 0 && builtFrom(prefix, key))
        files.insert(file);
    return {files.begin(), files.end()};
  }

private:
  // A name the setup builds from the prefix: a numbered one ("data" + "2", "tracer" + "2" +
  // "_file") or one after a prefix ending in '_' ("vertical_param_" + "a").
  static bool builtFrom(const std::string& prefix, const std::string& key) {
    std::size_t at = prefix.size();
    if (prefix.back() == '_') return key.find_first_of("_/", at) == std::string::npos;
    const std::size_t digits = key.find_first_not_of("0123456789", at);
    if (digits == at) return false;
    return digits == std::string::npos || key.compare(digits, std::string::npos, "_file") == 0;
  }

  struct Name {
    std::string file;
    std::vector<std::string> segments;
    std::size_t at;
  };
  SourceTree tree_;
  std::map<std::string, std::vector<Name>> named_;
  std::vector<std::pair<std::string, std::string>> prefixes_;
};

std::string cell(const std::string& text) {
  std::string escaped;
  for (const char c : text) escaped += c == '|' ? std::string("\\|") : std::string(1, c);
  return escaped;
}

}  // namespace

class TagReading::Sources {
public:
  explicit Sources(const std::string& root)
      : parser_(root, {parserFolder}),
        outside_(root, {"src", "frame", "fronts", "internalLibs", "h5io", "physics", "parloop",
                        "validation"}),
        index_(indexAccesses(outside_)),
        receivers_(parser_, outside_) {}

  // The members tag `name` of the class fills.
  std::vector<std::string> membersOf(const std::string& blockClass, const std::string& name) {
    for (const Binding& binding : bindings)
      if (blockClass == binding.blockClass && name == binding.tag) return binding.members;
    for (const std::string& owner : lineage(blockClass)) {
      const ClassSources& sources = classSources(owner);
      // In defineTags first, then anywhere in the class's files.
      for (const bool inDefinitions : {true, false})
        for (const auto& [file, function] : sources.functions) {
          if (inDefinitions != (function.name == "defineTags")) continue;
          for (const scan::Literal& literal : file->literals) {
            if (literal.text != name || literal.at < function.begin || literal.at >= function.end)
              continue;
            const std::string rest =
                scan::restOfExpression(file->code, literal.at + literal.text.size() + 2);
            const std::vector<std::string> members = scan::addressedNames(rest);
            if (!members.empty()) return members;
          }
        }
    }
    return {};
  }

  // The libraries outside the parser whose code reads one of the members of the class, or calls
  // a function of the class that uses one, through an object of the class (or one the reading
  // cannot type): a member of the same name of another block is that block's.
  std::vector<std::string> readersOf(const std::string& blockClass,
                                     const std::vector<std::string>& members) {
    // A function of the class that uses a member, or such a function, is a getter of it.
    std::set<std::string> names(members.begin(), members.end());
    std::set<std::string> getters;
    const std::vector<std::string> owners = lineage(blockClass);
    for (bool grown = true; grown;) {
      grown = false;
      for (const std::string& owner : owners)
        for (const auto& [file, function] : classSources(owner).functions) {
          if (parserOperations.count(function.name) > 0 || function.name == owner ||
              getters.count(function.name) > 0)
            continue;
          const std::string body = file->code.substr(function.begin, function.end - function.begin);
          // A member the function's class does not have is a name of the function's own (a
          // parameter of the parser core's getTagNamed is no block's `name`).
          const bool uses = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
            return (getters.count(name) > 0 || receivers_.declares(owner, name)) && scan::usesWord(body, name);
          });
          if (!uses) continue;
          getters.insert(function.name);
          names.insert(function.name);
          grown = true;
        }
    }
    std::set<std::string> libraries;
    const std::string& header = classSources(blockClass).header;
    const auto collect = [&](const std::map<std::string, std::vector<Access>>& index, const std::string& name) {
      const auto found = index.find(name);
      if (found == index.end()) return;
      for (const Access& access : found->second) {
        if (outside_.seenHeaders(access.path).count(header) == 0) continue;
        const Receiver receiver = receivers_.receiverOf(*outside_.find(access.path), access.accessor);
        if (receiver.kind == Receiver::Kind::other ||
            (receiver.kind == Receiver::Kind::block && !receivers_.related(receiver.blockClass, blockClass)))
          continue;
        libraries.insert(libraryOf(access.path));
      }
    };
    for (const std::string& member : members) {
      collect(index_.read, member);
      // A pointer to the member names its class.
      for (const std::string& owner : owners) {
        const auto qualified = index_.qualified.find(owner + "::" + member);
        if (qualified == index_.qualified.end()) continue;
        for (const std::string& path : qualified->second)
          if (outside_.seenHeaders(path).count(header) > 0) libraries.insert(libraryOf(path));
      }
    }
    for (const std::string& getter : getters) collect(index_.called, getter);
    libraries.erase("KORVparse");
    return {libraries.begin(), libraries.end()};
  }

  // True when code of the library holds the literal.
  bool libraryNames(const std::string& library, const std::string& literal) const {
    for (const auto& [path, file] : outside_.files())
      if (libraryOf(path) == library)
        for (const scan::Literal& named : file.literals)
          if (named.text == literal) return true;
    return false;
  }

private:
  // The class and its base classes, nearest first.
  std::vector<std::string> lineage(const std::string& blockClass) {
    std::vector<std::string> classes{blockClass};
    for (std::size_t i = 0; i < classes.size(); ++i)
      for (const std::string& base : classSources(classes[i]).bases)
        if (std::find(classes.begin(), classes.end(), base) == classes.end())
          classes.push_back(base);
    return classes;
  }

  const ClassSources& classSources(const std::string& blockClass) {
    const auto known = classes_.find(blockClass);
    if (known != classes_.end()) return known->second;
    ClassSources sources;
    for (const auto& [path, file] : parser_.files()) {
      bool defines = false;
      for (const std::size_t at : scan::wordPlaces(file.code, blockClass)) {
        std::size_t keyword = at;
        while (keyword > 0 && std::isspace(static_cast<unsigned char>(file.code[keyword - 1])))
          --keyword;
        const bool declared = keyword >= 5 && file.code.compare(keyword - 5, 5, "class") == 0;
        const std::size_t open = file.code.find_first_of("{;", at);
        if (declared && open != std::string::npos && file.code[open] == '{') {
          sources.header = path;
          readBases(file.code.substr(at + blockClass.size(), open - at - blockClass.size()),
                    sources.bases);
          defines = true;
        }
        if (file.code.compare(at + blockClass.size(), 2, "::") == 0) defines = true;
      }
      if (!defines) continue;
      sources.files.push_back(&file);
      for (const scan::FunctionBody& function : scan::memberFunctions(file, blockClass))
        sources.functions.emplace_back(&file, function);
    }
    return classes_.emplace(blockClass, std::move(sources)).first->second;
  }

  static void readBases(const std::string& text, std::vector<std::string>& bases) {
    std::istringstream words(text);
    for (std::string word; words >> word;) {
      while (!word.empty() && !identifierChar(word.back())) word.pop_back();
      while (!word.empty() && !identifierChar(word.front())) word.erase(word.begin());
      if (!word.empty() && word != "public" && word != "private" && word != "protected" &&
          word != "final" && word != "virtual")
        bases.push_back(word);
    }
  }

  SourceTree parser_;
  SourceTree outside_;
  AccessIndex index_;
  ReceiverTyping receivers_;
  std::map<std::string, ClassSources> classes_;
};

TagReading::TagReading(const std::string& sourceRoot) : sources_(std::make_unique<Sources>(sourceRoot)) {}

TagReading::~TagReading() = default;

std::vector<std::string> TagReading::membersOf(const std::string& blockClass,
                                               const std::string& tag) {
  return sources_->membersOf(blockClass, tag);
}

std::vector<std::string> TagReading::readersOf(const std::string& blockClass,
                                               const std::vector<std::string>& members) {
  return sources_->readersOf(blockClass, members);
}

bool TagReading::libraryNames(const std::string& library, const std::string& literal) const {
  return sources_->libraryNames(library, literal);
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
  return text;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

Table makeTable(const std::string& sourceRoot) {
  Table table;
  TagReading reading(sourceRoot);
  addTagRows(KORVparse::KorvellaInputRoot(), "command file", reading, table.tags);
  addTagRows(KORVparse::IRGeo1DInputRoot(), "geometry file", reading, table.tags);

  std::ifstream in(std::filesystem::path(sourceRoot) / "src/setup/SetupSchema.json");
  const nlohmann::json schema = nlohmann::json::parse(in);
  std::vector<std::string> keys;
  const std::string branch = "/SETUP/KORVHPC";
  walkKeys(schema.at(nlohmann::json::json_pointer("/properties/SETUP/properties/KORVHPC")), branch,
           keys);
  const SetupNames names(sourceRoot);
  for (const std::string& key : keys) {
    KeyRow row{key, names.readersOf(key), ""};
    // An untaken key's entry covers the keys below it.
    for (const setup::UntakenKey& untaken : setup::untakenKeys()) {
      const std::string path = "/" + std::string(untaken.path);
      std::string plain = key;
      plain.erase(std::remove(plain.begin(), plain.end(), '['), plain.end());
      plain.erase(std::remove(plain.begin(), plain.end(), ']'), plain.end());
      if (plain == path || plain.rfind(path + "/", 0) == 0)
        row.refusal = std::string(untaken.refused ? "refused: " : "") + untaken.reason;
    }
    table.keys.push_back(std::move(row));
  }
  return table;
}

std::string tableText(const Table& table) {
  std::ostringstream text;
  text << "# Where the model reads each tag of its inputs\n\n"
          "Made by the test `Vocabulary.TheTableInDocsIsCurrent` (`ctest -R Vocabulary`) from "
          "the parser's block and tag definitions, the 2D model's schema "
          "(`src/setup/SetupSchema.json`) and a reading of the sources; the test fails for a "
          "tag that nothing outside the parser reads unless the tag says that it is read and "
          "not used by the model (the reference pages say so too). A tag's row names the "
          "member it fills and the libraries whose code reads that member or a function of "
          "its block that uses it, through an object of that block (a member of the same "
          "name of another block is that block's); a key's row names the files of the 2D "
          "setup that name it.\n";
  std::string file;
  for (const TagRow& row : table.tags) {
    if (row.file != file) {
      file = row.file;
      text << "\n## The " << file << " (KR" << (file == "command file" ? "C" : "G") << ")\n\n"
           << "| block | tag | fills | read in |\n|---|---|---|---|\n";
    }
    text << "| " << row.block << " | " << cell(row.tag) << " | " << joined(row.members) << " | "
         << (row.notUsedReason.empty() ? joined(row.readers)
                                       : "read, not used by the model: " + row.notUsedReason)
         << " |\n";
  }
  text << "\n## The 2D model's command file (JSON)\n\n| key | named in |\n|---|---|\n";
  for (const KeyRow& row : table.keys)
    text << "| " << row.path << " | "
         << (row.refusal.empty() ? joined(row.readers) : row.refusal) << " |\n";
  return text.str();
}

}  // namespace korv::vocabulary
