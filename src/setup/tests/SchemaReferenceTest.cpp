// The reference page of the 2D model's command file: every key of the schema with its unit,
// range, default and meaning, the keys the setup does not take marked, the example model shown
// as its files stand, the results file's layout; and the page in docs/ is the one the programs
// write.
#include "SchemaReference.h"
#include "SetupSchema.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

const std::string example = std::string(KORV_SOURCE_DIR) + "/docs/examples/channel";

std::string page() {
  std::ostringstream out;
  setup::writeSchemaReference(out, example);
  return out.str();
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(SchemaReference, EveryKeyHasItsRowWithUnitRangeDefaultAndMeaning) {
  const std::string text = page();
  struct Case {
    const char* row;  // a part of the key's row
  };
  const Case cases[] = {
      {"<tr><td><code>CFL</code></td><td>number</td><td>yes</td><td>-</td><td>&gt; 0</td><td>0.9</td><td>-</td>"
       "<td>Courant number"},
      {"<tr><td><code>minimum_water_depth</code></td><td>number</td><td>yes</td><td>m</td><td>&gt; 0</td><td>0.01</td>"},
      {"<tr><td><code>tracer1_file</code></td><td>string</td><td>no</td><td>-</td><td>-</td><td>-</td><td>-</td>"
       "<td>Tracer 1 over time: a series file of two columns"},
      {"<tr><td><code>num_tracers</code></td><td>integer</td><td>yes</td><td>-</td><td>&ge; 1, &le; 5</td><td>1</td>"},
      {"<tr><td><code>type</code></td><td>string</td><td>in alternatives</td><td>-</td><td>-</td><td>-</td>"
       "<td>&quot;passive_in&quot;, &quot;passive_out&quot;</td>"},
      {"<td><a href=\"#key-SETUP-KORVHPC-KORVPLANE_2D-TRACERS\">TRACERS</a></td><td>object</td><td>no</td>"},
  };
  for (const Case& c : cases) EXPECT_TRUE(contains(text, c.row)) << c.row;
  // Every key of the branch has a meaning: no row ends in an empty meaning cell.
  EXPECT_FALSE(contains(text, "<td></td></tr>"));
  // The refused and the unused keys say so.
  EXPECT_TRUE(contains(text, "<b>refused by the setup: the 2D model takes a tracer's diffusivity"));
  EXPECT_TRUE(contains(text, "<b>read, not used by the model: the 2D bed-load formulas take the mean diameter"));
  // The results file: the first column of the hydraulic state is the water level.
  EXPECT_TRUE(contains(text, "The first column of <code>CellsAll/HydState</code> is the <b>water surface elevation</b>"));
  EXPECT_TRUE(contains(text, "<tr><td><code>water_depth</code></td><td>1</td><td><code>CellsAll/HydState</code>[0], "
                             "<code>CellsAll/BottomEl</code>[0]</td>"));
  // The outputs a configuration may name, and no other: the flood-tracking record comes by
  // itself, and the simulation refuses its name.
  const std::string outputs = text.substr(text.find("id=\"results-outputs\""));
  EXPECT_TRUE(contains(outputs, "<tr><td><code>tracer5_drv</code></td>"));
  for (const char* refused : {"flood_tracking", "turb_eps", "suspended_qe"})
    EXPECT_FALSE(contains(outputs, std::string("<tr><td><code>") + refused + "</code>")) << refused;
  EXPECT_TRUE(contains(outputs, "The flood-tracking record <code>flood_tracking</code> is not asked for"));
}

TEST(SchemaReference, EveryKeyOfTheBranchHasAMeaning) {
  const nlohmann::json schema = nlohmann::json::parse(setup::embeddedSchema());
  std::vector<std::string> missing;
  const std::function<void(const nlohmann::json&, const std::string&, bool)> walk =
      [&](const nlohmann::json& node, const std::string& path, bool main) {
        if (!node.is_object()) return;
        if (node.contains("properties"))
          for (const auto& [name, value] : node["properties"].items()) {
            if (main && !value.contains("description")) missing.push_back(path + "/" + name);
            walk(value, path + "/" + name, main);
          }
        for (const char* list : {"oneOf", "allOf"})
          if (node.contains(list))
            for (const auto& entry : node[list]) walk(entry, path, false);
        if (node.contains("items")) walk(node["items"], path + "[]", main);
      };
  walk(schema.at(nlohmann::json::json_pointer("/properties/SETUP/properties/KORVHPC")), "/SETUP/KORVHPC", true);
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

// The example model stands on the page as its files do.
TEST(SchemaReference, TheExampleIsShownAsItsFilesStand) {
  const std::string text = page();
  for (const char* name : setup::referenceExampleFiles) {
    std::ifstream in(example + "/" + name);
    std::ostringstream file;
    file << in.rdbuf();
    std::string html;
    for (const char c : file.str()) html += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : c == '"' ? std::string("&quot;") : std::string(1, c);
    EXPECT_TRUE(contains(text, "<p><code>" + std::string(name) + "</code>:</p>\n<pre>\n" + html + "</pre>")) << name;
  }
  EXPECT_THROW(
      {
        std::ostringstream out;
        setup::writeSchemaReference(out, example + "/missing");
      },
      std::runtime_error);
}

TEST(SchemaReference, TheUsersPageInDocsIsCurrent) {
  const std::string fresh = page();
  std::ifstream in(std::string(KORV_SOURCE_DIR) + "/docs/reference/doc_KORVHPC.html");
  std::ostringstream stored;
  stored << in.rdbuf();
  std::istringstream a(fresh), b(stored.str());
  std::string left, right;
  int line = 1;
  while (std::getline(a, left) && std::getline(b, right) && left == right) ++line;
  EXPECT_TRUE(fresh == stored.str()) << "docs/reference/doc_KORVHPC.html differs from the schema from line " << line
                                 << "; write it anew: build/bin/korv_schema_reference docs/reference "
                                    "docs/examples/channel";
}

}  // namespace
