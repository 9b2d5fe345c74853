// setup::DataParser, setup::SourceParser, setup::BoundaryParser: one source or boundary block
// of the command file, named by its block identifier.
//
// A block identifier is a short text that locates one block: for a source the module name,
// "/[", the block's index in its module's list, "]/" and the block's name
// ("hydraulics/[0]/rain"); for a boundary the module name, "/", the kind ("STANDARD",
// "INTERNAL" or "LINKED"), "[", the index, "]/" and the name ("hydraulics/LINKED[2]/weir").
// Parsing it gives the block's module, index and numeric type id (DataVocabulary.h; -1 when the
// tags do not combine to a valid id) and lets the caller read the block's tags. Used by the
// setup's boundary, source, series and edge-classification contents. The reader is not owned.
#pragma once

#include "KORVcommon/setup/parser/DataVocabulary.h"
#include "dataio/ICommandFileReader.h"

#include <cstdint>
#include <string>

namespace setup {

class DataParser {
public:
  enum Family : std::int32_t {
    Hydraulics = 0,
    Morphology = 1,
    Tracers = 2,
    Suspended = 3,
    Turbulence = 4,
    Temperature = 5,
    Vegetation = 6,
    Lagrangian = 7,
  };

  virtual ~DataParser() = default;
  // The command-file path of the array that holds the block.
  virtual std::string getPath() const;

  // Member key of the block: a text (else the default) or any JSON number (else the default).
  std::string getString(const std::string& key, const std::string& defaultValue) const;
  double getReal(const std::string& key, double defaultValue) const;

  const std::string& getIdentifier() const { return identifier; }
  Family getBlockFamily() const { return family; }
  std::int32_t getBlockIndex() const { return blockIndex; }
  std::int32_t getType() const { return type; }

  bool isValidSourceType(const std::string& text) const;
  bool isValidSink(const std::string& text) const;
  bool isValidBoundaryType(const std::string& text) const;

  // The module whose source ids hold the id; any other id throws std::out_of_range
  // ("Unknown DataParser::Family in getFamily").
  static Family getFamily(std::int32_t sourceTypeId);
  // Bed-load source ids 30, 31, 32.
  static bool isBedloadType(std::int32_t sourceTypeId);

protected:
  explicit DataParser(const api::ICommandFileReader* reader) : reader(reader) {}

  // Keeps the identifier and splits it at runs of "[", "]" and "/"; fails unless it has at
  // least minimumTokens tokens and token 0 is a module name, then sets the family.
  std::vector<std::string> tokenize(const std::string& text, std::size_t minimumTokens);
  // A block-index token as a decimal integer; a token that is none fails naming the identifier.
  std::int32_t parseIndex(const std::string& token) const;
  const ModuleVocabulary& module() const;

  const api::ICommandFileReader* reader;
  Family family = Hydraulics;
  std::string identifier;
  std::int32_t blockIndex = -1;
  std::int32_t type = -1;
};

class SourceParser : public DataParser {
public:
  explicit SourceParser(const api::ICommandFileReader* reader) : DataParser(reader) {}
  SourceParser(const api::ICommandFileReader* reader, const std::string& identifier);

  // Tags "type" and "sink" (default "exact"): type id = type value + sink value when valid.
  void parse(const std::string& text);
};

class BoundaryParser : public DataParser {
public:
  explicit BoundaryParser(const api::ICommandFileReader* reader) : DataParser(reader) {}
  BoundaryParser(const api::ICommandFileReader* reader, const std::string& identifier);

  std::string getPath() const override;

  // Tag "type" of the kind's array: type id = kind value + 2 x type value when valid; for
  // hydraulics also "type_downstream".
  void parse(const std::string& text);

  const std::string& getKind() const { return kind; }
  // Hydraulic linked inflow type 0 to 3; -1 when absent, not valid, or another module.
  std::int32_t getDownstreamType() const { return downstreamType; }

private:
  std::string kind;
  std::int32_t downstreamType = -1;
};

}  // namespace setup
