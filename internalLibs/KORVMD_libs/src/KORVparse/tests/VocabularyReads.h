// The table of where the model reads each tag of its inputs (docs/vocabulary.md): one row per
// tag of every logical block of the command file and the 1D geometry file, with the member the
// tag fills and the libraries whose code reads that member or a getter of it; one row per key
// of the 2D model's JSON schema, with the setup files that name it. Made from the parser's
// definitions at run time and a plain reading of the sources (SourceScan.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace korv::vocabulary {

struct TagRow {
  std::string file;        // "command file" or "geometry file"
  std::string block;       // the logical path, "DOMAIN > KORVCHAIN_1D > GEOMETRY"
  std::string blockClass;  // the block class, IRgeom1d
  std::string tag;
  std::vector<std::string> members;  // what the tag fills
  std::vector<std::string> readers;  // libraries whose code reads one of them
  std::string notUsedReason;         // the tag's mark: read, not used by the model
};

struct KeyRow {
  std::string path;                  // "/SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/STRINGDEF[]/name"
  std::vector<std::string> readers;  // files of the 2D setup that name it
  std::string refusal;               // why the setup refuses or does not use it, where it does
};

struct Table {
  std::vector<TagRow> tags;
  std::vector<KeyRow> keys;
};

// What the sources of a checkout say of the tags of the parser's block classes.
class TagReading {
public:
  explicit TagReading(const std::string& sourceRoot);
  ~TagReading();

  // The members that the tag of the class fills, as its defineTags binds them (or the bindings
  // the scan cannot see); empty when neither tells.
  std::vector<std::string> membersOf(const std::string& blockClass, const std::string& tag);
  // The libraries outside the parser whose code reads one of the members through an object
  // that sees the class, or calls a function of the class that uses one.
  std::vector<std::string> readersOf(const std::string& blockClass,
                                     const std::vector<std::string>& members);
  // True when code of the library holds the literal.
  bool libraryNames(const std::string& library, const std::string& literal) const;

private:
  class Sources;
  std::unique_ptr<Sources> sources_;
};

// The table of the checkout at sourceRoot.
Table makeTable(const std::string& sourceRoot);
// docs/vocabulary.md.
std::string tableText(const Table& table);

std::string joined(const std::vector<std::string>& words);
std::vector<std::string> linesOf(const std::string& text);

}  // namespace korv::vocabulary
