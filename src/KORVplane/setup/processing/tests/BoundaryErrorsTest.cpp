// Refused boundary, source, region, node-string and series input: each case changes the grid
// command file and names the message the setup writes on the error stream before it stops.
#include "BoundaryTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace boundarytest;

// The pointers below are built from this one, so it has to stay the first of the three: globals of
// one file are initialised in the order they are written.
const std::string plane = "/SETUP/KORVHPC/KORVPLANE_2D";
const std::string boundaries = plane + "/HYDRAULICS/BOUNDARY";
const std::string sources = plane + "/HYDRAULICS/SOURCE";

// A complete, valid block that cases splice into a STANDARD list. Where a second block follows it,
// the second is the one refused, which is why those messages name index [1]. Its discharge is a
// constant, so it needs no series file.
const char* const inflow =
    R"({"name": "in", "string_name": "upstream", "type": "uniform_in", "discharge": 1.0, "slope": 0.001})";

// One refusal: the changes are applied in order to a fresh grid command, and message is a part of
// the error output, not the whole of it.
struct Case {
  const char* name;
  // The value is JSON text, so a string carries its own quotes, as in R"("nosuch")". The text null
  // is a marker of this test: it removes the key instead of storing a JSON null.
  std::vector<std::pair<std::string, std::string>> changes;  // JSON pointer, JSON value
  std::string message;                                        // "%d": the test folder
};

// Replaces the first "%d" only and returns text without one unchanged, so it can be applied to
// every value and message.
std::string replaceFolder(std::string text, const std::string& folder) {
  const std::size_t p = text.find("%d");
  if (p != std::string::npos) text.replace(p, 2, folder);
  return text;
}

// Applies each case to its own command, runs the setup in this process and searches the captured
// error stream. The number in brackets in a message is the block's position in its list, counted
// from 0, so a case that moves its faulty block has to change the message too. The message for the
// undefined region stops after "on line ", which keeps the test independent of the line number
// that follows.
TEST(BoundaryErrors, RefusedInputIsNamedAndStopsTheSetup) {
  const std::string standard = boundaries + "/STANDARD";
  const Case cases[] = {
      {"node string missing from the mesh",
       {{plane + "/GEOMETRY/STRINGDEF/1/name", R"("nosuch")"}},
       " -> node string <nosuch> of SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/STRINGDEF[1]/name is not in the mesh file\n"},
      {"upstream side in capitals",
       {{plane + "/GEOMETRY/STRINGDEF/2/upstream_direction", R"("LEFT")"}},
       " -> upstream tag in boundary <weir> not valid.\n"},
      {"boundary names alike",
       {{standard, std::string("[") + inflow + R"(, {"name": "in", "string_name": "downstream", "type": "uniform_out", "slope": 0.001}])"}},
       " -> non-valid boundary definition:\n -> hydraulics/STANDARD[1]/in\n -> not unique name\n"},
      {"two boundaries on one node string",
       {{standard, std::string("[") + inflow + R"(, {"name": "out", "string_name": "upstream", "type": "uniform_out", "slope": 0.001}])"}},
       " -> non-valid boundary definition:\n -> hydraulics/STANDARD[1]/out\n -> multiple BC defined on ns <upstream>\n"},
      {"standard type in the linked list",
       {{boundaries + "/LINKED", R"([{"name": "x", "string_name": "weir", "string_name_downstream": "downstream", "type": "uniform_in"}])"}},
       " -> non-valid boundary definition:\n -> hydraulics/LINKED[0]/x\n -> non valid combination of tags\n"},
      {"linked boundary without downstream node string",
       {{boundaries + "/LINKED", R"([{"name": "x", "string_name": "weir", "type": "weir_linked_constant"}])"}},
       " -> non-valid boundary definition:\n -> hydraulics/LINKED[0]/x\n -> missing tag <string_name_downstream>\n"},
      {"block without name",
       {{standard, R"([{"string_name": "upstream", "type": "uniform_in"}])"}},
       " -> non-valid boundary definition:\n -> \n -> mandatory tag <name> not defined\n"},
      {"unknown boundary type",
       {{standard, R"([{"name": "in", "string_name": "upstream", "type": "uniform"}])"}},
       " -> non-valid boundary definition:\n -> hydraulics/STANDARD[0]/in\n -> non valid boundary type <uniform>\n"},
      {"slope of zero",
       {{standard, R"([{"name": "out", "string_name": "downstream", "type": "uniform_out", "slope": 0}])"}},
       " -> non-valid boundary definition:\n -> hydraulics/STANDARD[0]/out\n -> tag <slope> must be positive\n"},
      {"negative Froude number",
       {{standard, R"([{"name": "in", "string_name": "upstream", "type": "froude_in", "discharge": 1, "froude_number": -0.5}])"}},
       " -> non-valid boundary definition:\n -> hydraulics/STANDARD[0]/in\n -> tag <froude_number> must be positive\n"},
      {"uniform downstream rule without a positive slope",
       {{boundaries + "/INTERNAL", R"([{"name": "h", "string_name": "weir", "type": "hqrelation_internal", "type_downstream": "uniform", "slope": -1, "hqrelation_file": "h.txt"}])"}},
       " -> non-valid boundary definition:\n -> hydraulics/INTERNAL[0]/h\n -> tag <slope> must be positive\n"},
      {"uniform inflow without friction",
       {{standard, std::string("[") + inflow + "]"}, {plane + "/HYDRAULICS/FRICTION", "null"}},
       " -> Boundary type of <hydraulics/STANDARD[0]/in> requires friction to be activated.\n"},
      {"node string not declared",
       {{standard, R"([{"name": "in", "string_name": "nosuch", "type": "uniform_out", "slope": 0.01}])"}},
       " -> The node string <nosuch> of a boundary is not declared in GEOMETRY/STRINGDEF.\n"},
      {"inflow without discharge",
       {{standard, R"([{"name": "in", "string_name": "upstream", "type": "uniform_in", "slope": 0.001}])"}},
       " -> missing tag <discharge> or <discharge_file> in hydraulics/STANDARD[0]/in\n"},
      {"missing series file",
       {{standard, R"([{"name": "in", "string_name": "upstream", "type": "uniform_in", "slope": 0.001, "discharge_file": "%d/gone.txt"}])"}},
       " -> unable to read file <%d/gone.txt>\n"},
      {"series keys not increasing",
       {{standard, R"([{"name": "in", "string_name": "upstream", "type": "uniform_in", "slope": 0.001, "discharge_file": "%d/q.txt"}])"}},
       " -> series file <%d/q.txt>, line 3: the key 10 does not increase (previous key 60)\n"},
      {"source on an undefined region",
       {{sources, R"([{"name": "rain", "region_name": "nowhere", "type": "distributed", "data": 1}])"}},
       " -> region <nowhere> not defined, in file: KORVplane/setup/processing/SrcData on line "},
      {"two hydraulic sources on one region",
       {{sources, R"([{"name": "a", "region_name": "west", "type": "total", "data": 1}, {"name": "b", "region_name": "west", "type": "total", "data": 2}])"}},
       " -> non-valid source definition:\n -> hydraulics/[1]/b\n -> multiple SRC defined on region <west>\n"},
      {"unknown sink",
       {{sources, R"([{"name": "a", "region_name": "west", "type": "total", "sink": "sideways", "data": 1}])"}},
       " -> non-valid source definition:\n -> hydraulics/[0]/a\n -> non valid source sink <sideways>\n"},
      {"source without data",
       {{sources, R"([{"name": "rain", "region_name": "west", "type": "distributed"}])"}},
       " -> missing tag <data> or <data_file> in hydraulics/[0]/rain\n"},
      {"region of a missing material",
       {{plane + "/GEOMETRY/REGIONDEF/0/index", "[1, 7]"}},
       " -> SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/REGIONDEF[0]/index: MatID <7> in region 'west' is not a material "
       "index of the mesh's cells\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The document is built anew for each case, so a change made by one case cannot reach the
    // next.
    nlohmann::json command = gridCommand();
    const std::string folder = testFolder().string();
    writeText(testFolder() / "q.txt", "0 1\n60 2\n10 3\n");
    for (const auto& [pointer, value] : c.changes) {
      // The pointer is split at its last slash, because a key is erased through its parent:
      // ".../HYDRAULICS/FRICTION" gives the parent ".../HYDRAULICS" and the key "FRICTION". The
      // parent has to be an object.
      if (value == "null") {
        at(command, pointer.substr(0, pointer.rfind('/'))).erase(pointer.substr(pointer.rfind('/') + 1));
      } else {
        // The folder is put in before parsing, so it becomes part of the JSON string. Assigning
        // through at() also creates levels the grid command lacks, such as BOUNDARY with its
        // STANDARD list.
        at(command, pointer) = nlohmann::json::parse(replaceFolder(value, folder));
      }
    }
    const SetupRun run = runSetup(command);
    // A non-fatal check, so a case that is accepted by mistake still shows its error text below
    // and the remaining cases still run.
    EXPECT_TRUE(run.failed);
    // Each call fills in one "%d", so the two nested calls allow for up to two in a message.
    // Searching for a substring leaves room for other lines before and after it.
    EXPECT_NE(run.errors.find(replaceFolder(replaceFolder(c.message, folder), folder)), std::string::npos) << run.errors;
  }
}

}  // namespace
