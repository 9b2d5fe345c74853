// Source and boundary identifiers: module, block index, type ids from the vocabulary, the
// downstream type, and the family of a source id.
#include "ParserTestFiles.h"

#include "KORVcommon/setup/parser/DataParser.h"
#include "dataio/JSONReader.h"

#include <stdexcept>

namespace {

using setup::BoundaryParser;
using setup::DataParser;
using setup::SourceParser;
using setup::test::failureReport;

// A command file with one block of the given members in the list at path (keys split at "/").
std::string blockDocument(const std::string& path, const std::string& members, int index = 0) {
  // Empty blocks go before the wanted one so that it lands at the index: index 3 gives
  // [{},{},{},{members}].
  std::string list = "[";
  for (int i = 0; i < index; ++i) list += "{},";
  list += "{" + members + "}]";
  std::string text = list;
  std::vector<std::string> keys;
  // When no further "/" is found, substr clamps its length to the rest of the path, and setting
  // start to the size ends the loop.
  for (std::size_t start = 0; start < path.size();) {
    const std::size_t stop = path.find('/', start);
    keys.push_back(path.substr(start, stop - start));
    start = stop == std::string::npos ? path.size() : stop + 1;
  }
  // The keys are wrapped from the innermost outwards, so "A/B" yields {"A":{"B":[...]}}.
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    // Empty keys, as from a trailing or doubled "/", are skipped and add no level.
    if (!key->empty()) text = "{\"" + *key + "\":" + text + "}";
  }
  return text;
}

// The id is the sum of the type and sink values, and -1 if a name is unknown or the sum is not
// allowed in the module. For hydraulics "total" alone is 10 and with "infinity" 12. A suspended
// "concentration" gives 110 with either "exact" or "concentration", but -1 with "available".
TEST(SourceParser, TypeIdIsTypePlusSinkWhenValid) {
  struct Case {
    const char* module;
    const char* path;
    const char* members;
    DataParser::Family family;
    std::int32_t type;
  };
  // These paths have to match the block lists of the module vocabulary, or the parser would look
  // for the block somewhere else in the document.
  const char* hyd = "SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/SOURCE";
  const char* sus = "SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/SUSLOAD/SOURCE";
  const char* tem = "SETUP/KORVHPC/KORVPLANE_2D/TEMPERATURE/SOURCE";
  const char* bed = "SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDLOAD/SOURCE";
  const Case cases[] = {
      {"hydraulics", hyd, R"("type":"total")", DataParser::Hydraulics, 10},
      {"hydraulics", hyd, R"("type":"total","sink":"infinity")", DataParser::Hydraulics, 12},
      {"hydraulics", hyd, R"("type":"total","sink":"concentration")", DataParser::Hydraulics, -1},
      {"hydraulics", hyd, R"("type":"distributed","sink":"available")", DataParser::Hydraulics, 21},
      {"hydraulics", hyd, R"("type":"rain")", DataParser::Hydraulics, -1},
      {"suspended", sus, R"("type":"concentration","sink":"available")", DataParser::Suspended, -1},
      {"suspended", sus, R"("type":"concentration","sink":"exact")", DataParser::Suspended, 110},
      {"suspended", sus, R"("type":"concentration","sink":"concentration")", DataParser::Suspended, 110},
      {"suspended", sus, R"("type":"total","sink":"concentration")", DataParser::Suspended, 100},
      {"temperature", tem, R"("type":"meteo","sink":"available")", DataParser::Temperature, -1},
      {"temperature", tem, R"("type":"meteo")", DataParser::Temperature, 60},
      {"morphology", bed, R"("type":"total","sink":"infinity")", DataParser::Morphology, 32},
  };
  for (const Case& c : cases) {
    // The block sits at index 3 behind three empty ones, so a parser that ignored the index in the
    // identifier would find no type.
    const dataio::JSONReader reader(blockDocument(c.path, c.members, 3));
    const SourceParser parser(&reader, std::string(c.module) + "/[3]/A");
    EXPECT_EQ(parser.getBlockFamily(), c.family) << c.members;
    EXPECT_EQ(parser.getBlockIndex(), 3);
    EXPECT_EQ(parser.getType(), c.type) << c.module << " " << c.members;
    EXPECT_EQ(parser.getIdentifier(), std::string(c.module) + "/[3]/A");
  }
}

// A known type name is not enough: "uniform_in" is 100 as STANDARD but -1 as LINKED, since that
// sum is not allowed. The linked inflow type is read for hydraulics only; the morphology case
// gives one and still gets -1, as does an unknown name such as "sideways".
TEST(BoundaryParser, TypeIdIsKindPlusTwiceTypeWhenValid) {
  struct Case {
    const char* identifier;
    std::string path;
    const char* members;
    std::int32_t type;
    std::int32_t downstream;
  };
  const char* hyd = "SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/BOUNDARY/";
  const std::string hydStandard = std::string(hyd) + "STANDARD";
  const std::string hydLinked = std::string(hyd) + "LINKED";
  const std::string hydInternal = std::string(hyd) + "INTERNAL";
  const std::string morStandard = "SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDLOAD/BOUNDARY/STANDARD";
  const std::string trbStandard = "SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/TURBULENCE/BOUNDARY/STANDARD";
  const std::string lagStandard = "SETUP/KORVHPC/KORVPLANE_2D/LAGRANGIAN/BOUNDARY/STANDARD";
  const Case cases[] = {
      {"hydraulics/STANDARD[0]/in", hydStandard, R"("type":"uniform_in")", 100, -1},
      {"hydraulics/STANDARD[0]/out", hydStandard, R"("type":"hqrelation_out")", 110, -1},
      {"hydraulics/LINKED[0]/w", hydLinked, R"("type":"uniform_in")", -1, -1},
      {"hydraulics/LINKED[0]/w", hydLinked, R"("type":"weir_linked_constant","type_downstream":"froude_downstream")", 326, 2},
      {"hydraulics/INTERNAL[0]/h", hydInternal, R"("type":"hqrelation_internal","type_downstream":"uniform")", 218, 0},
      {"hydraulics/INTERNAL[0]/h", hydInternal, R"("type":"wall_internal","type_downstream":"sideways")", 222, -1},
      {"morphology/STANDARD[0]/s", morStandard, R"("type":"sedimentograph","type_downstream":"froude_downstream")", 404, -1},
      {"turbulence/STANDARD[0]/k", trbStandard, R"("type":"undefined")", -1, -1},
      {"turbulence/STANDARD[0]/k", trbStandard, R"("type":"k_eps_in")", 1304, -1},
      {"lagrangian/STANDARD[0]/p", lagStandard, R"("type":"particle_out")", -1, -1},
      {"lagrangian/STANDARD[0]/p", lagStandard, R"("type":"particle_in")", 1900, -1},
      {"hydraulics/SIDEWAYS[0]/x", std::string(hyd) + "SIDEWAYS", R"("type":"uniform_in")", -1, -1},
  };
  // Invalid combinations and even the unknown kind SIDEWAYS leave the parser usable with type -1;
  // the constructor throws for malformed identifiers, which have a test of their own.
  for (const Case& c : cases) {
    const dataio::JSONReader reader(blockDocument(c.path, c.members));
    const BoundaryParser parser(&reader, c.identifier);
    EXPECT_EQ(parser.getType(), c.type) << c.identifier << " " << c.members;
    EXPECT_EQ(parser.getDownstreamType(), c.downstream) << c.identifier << " " << c.members;
    EXPECT_EQ(parser.getPath(), c.path);
  }
}

// Only the separators before the block name split the identifier. The rest, "weir/[a]", belongs to
// the name, and its brackets must not be taken for the block index 2.
TEST(BoundaryParser, BlockNameMayHoldSeparators) {
  const std::string path = "SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/BOUNDARY/LINKED";
  const dataio::JSONReader reader(blockDocument(path, R"("type":"zhydrograph_linked")", 2));
  const BoundaryParser parser(&reader, "hydraulics/LINKED[2]/weir/[a]");
  EXPECT_EQ(parser.getKind(), "LINKED");
  EXPECT_EQ(parser.getBlockIndex(), 2);
  EXPECT_EQ(parser.getType(), 334);
}

// The constructors refuse these identifiers from their text and the vocabulary, so an empty
// document is enough. The index 99999999999 consists of digits but does not fit in 32 bits, and a
// boundary identifier without a block name is incomplete.
TEST(DataParserIdentifiers, MalformedIdentifiersAreRefused) {
  const dataio::JSONReader reader("{}");
  struct Case {
    bool boundary;
    const char* identifier;
    const char* message;
  };
  const Case cases[] = {
      {false, "hydraulics", " -> block identifier <hydraulics> is incomplete\n"},
      {false, "rivers/[0]/a", " -> block identifier <rivers/[0]/a> names no module\n"},
      {false, "hydraulics/[x]/a", " -> block identifier <hydraulics/[x]/a> has no valid block index\n"},
      {false, "hydraulics/[99999999999]/a", " -> block identifier <hydraulics/[99999999999]/a> has no valid block index\n"},
      {false, "lagrangian/[0]/a", " -> module <lagrangian> has no source blocks\n"},
      {true, "vegetation/STANDARD[0]/a", " -> module <vegetation> has no boundary blocks\n"},
      {true, "hydraulics/[0]", " -> block identifier <hydraulics/[0]> is incomplete\n"},
  };
  for (const Case& c : cases) {
    const std::string printed = failureReport([&] {
      // The two parsers expect different forms: a source has its index right after the module, a
      // boundary has the kind before the index.
      if (c.boundary) {
        BoundaryParser parser(&reader, c.identifier);
      } else {
        SourceParser parser(&reader, c.identifier);
      }
    });
    EXPECT_EQ(printed, c.message);
  }
}

// Ids here are the summed ones, sink included, so 22 belongs to hydraulics just as 10 does.
TEST(DataParserFamily, SourceIdsMapToTheirModule) {
  struct Case {
    std::int32_t id;
    DataParser::Family family;
  };
  const Case cases[] = {{10, DataParser::Hydraulics},  {22, DataParser::Hydraulics}, {31, DataParser::Morphology},
                        {60, DataParser::Temperature}, {110, DataParser::Suspended}, {121, DataParser::Turbulence},
                        {150, DataParser::Tracers}};
  for (const Case& c : cases) EXPECT_EQ(DataParser::getFamily(c.id), c.family) << c.id;
  // This failure is a std::out_of_range and not a KorvException, so failureReport does not fit and
  // the exception is caught by hand.
  try {
    DataParser::getFamily(13);
    // Reached only if getFamily returned for 13; without it the test would pass in silence.
    ADD_FAILURE() << "no exception";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Unknown DataParser::Family in getFamily");
  }
  // The bed-load ids reach from 30 to 32; 33 checks the upper edge and 10 an id of another module.
  EXPECT_TRUE(DataParser::isBedloadType(30));
  EXPECT_TRUE(DataParser::isBedloadType(32));
  EXPECT_FALSE(DataParser::isBedloadType(33));
  EXPECT_FALSE(DataParser::isBedloadType(10));
}

// Names are checked against the module's vocabulary alone, so the empty document does. A valid
// name may still give no valid id: "undefined" is a turbulence boundary type, yet as STANDARD its
// id is -1.
TEST(DataParserTags, ValidityOfNamesIsPerModule) {
  const dataio::JSONReader reader("{}");
  const SourceParser temperature(&reader, "temperature/[0]/t");
  EXPECT_TRUE(temperature.isValidSourceType("meteo"));
  EXPECT_FALSE(temperature.isValidSourceType("total"));
  EXPECT_TRUE(temperature.isValidSink("exact"));
  EXPECT_FALSE(temperature.isValidSink("available"));
  const BoundaryParser turbulence(&reader, "turbulence/STANDARD[0]/k");
  EXPECT_TRUE(turbulence.isValidBoundaryType("undefined"));
  EXPECT_FALSE(turbulence.isValidBoundaryType("uniform_in"));
}

}  // namespace
