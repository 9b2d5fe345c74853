// The KORVMD branch of the setup's command-file schema against the converter: the stored branch
// is the one the vocabulary gives, and the converter's document of a river model passes the
// whole embedded schema without errors or warnings.
#include "KrcSchema.h"
#include "KrcToJson.h"

#include "ChainModelSupport.h"
#include "KORVparse/top/KorvellaInputRoot.h"
#include "TestFolder.h"
#include "jsv.h"
#include "setup/SetupSchema.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using nlohmann::json;

// Returns jsv's code for the document against the embedded schema: the tests below expect 0 for no
// finding, 1 for an unknown member and 2 for a value of the wrong type. The report is replaced on
// each call, so it tells of the last document checked.
int validated(const json& document, std::string& report) {
  std::istringstream data(document.dump());
  std::istringstream schema(setup::embeddedSchema());
  std::ostringstream out;
  const int result = jsv::validate(&out, data, schema);
  report = out.str();
  return result;
}

TEST(KorvmdSchema, StoredBranchIsTheVocabularys) {
  const json stored = json::parse(setup::embeddedSchema())
                          .at("/properties/SETUP/properties/KORVMD"_json_pointer);
  const json expected = converter::korvmdSchema();
  // Two json objects are equal whatever order their members were written in, so a mismatch means a
  // real difference. The whole expected branch is then written to the test's folder, from where it
  // can be stored.
  if (stored != expected) {
    const std::string path = korv::testing::testFolder() + "/korvmd-schema.json";
    std::ofstream(path) << expected.dump(2) << "\n";
    FAIL() << "The KORVMD branch of src/setup/SetupSchema.json is not the vocabulary's; the "
              "branch to store is in "
           << path;
  }
}

class ConvertedRiverModel : public KORVparse::test::ChainModel {};

TEST_F(ConvertedRiverModel, PassesTheSchemaCleanly) {
  const std::string text = KORVparse::test::edited(
      KORVparse::test::model, "PROJECT {\n", "PROJECT {\n   title = flood\n");
  KORVparse::KorvellaInputRoot root;
  KORVparse::test::parseWithDefaults(root, text);
  ASSERT_TRUE(KORVparse::test::validated(root).errors.empty());
  const json document = converter::commandTreeToJson(root);
  std::string report;
  EXPECT_EQ(validated(document, report), 0) << report;

  // CLF is added beside the correct CFL, so an unknown name alone gives 1.
  json misspelt = document;
  misspelt["/SETUP/KORVMD/KORVCHAIN_1D/0/TIMESTEP/CLF"_json_pointer] = 0.9;
  EXPECT_EQ(validated(misspelt, report), 1) << report;
  EXPECT_NE(report.find("/SETUP/KORVMD/KORVCHAIN_1D/0/TIMESTEP/CLF"), std::string::npos) << report;

  // CFL exists with a number from the defaults; the text replaces it, which gives 2.
  json wrongType = document;
  wrongType["/SETUP/KORVMD/KORVCHAIN_1D/0/TIMESTEP/CFL"_json_pointer] = "fast";
  EXPECT_EQ(validated(wrongType, report), 2) << report;

  // The array is replaced by its own first element, so a repeatable block given as a plain object
  // gives 2.
  json single = document;
  single["/SETUP/KORVMD/KORVCHAIN_1D"_json_pointer] = document["SETUP"]["KORVMD"]["KORVCHAIN_1D"][0];
  EXPECT_EQ(validated(single, report), 2) << report;
}

}  // namespace
