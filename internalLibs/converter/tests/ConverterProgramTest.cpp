// KRv4_converter as a program: where the JSON goes, the shape of a river-chain model's
// document, and the ends of a broken KRC file and of an output that cannot be written.
#include "ChainModelSupport.h"
#include "ConverterRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using korv::testing::ProcessResult;
using korv::testing::testFolder;
using nlohmann::json;

// The parser tests' river model with a PARALLEL block and an author.
const std::string riverModel =
    KORVparse::test::edited(KORVparse::test::edited(KORVparse::test::model, "PROJECT {\n",
                                                    "PROJECT {\n   author = someone\n"),
                            "DOMAIN {\n", "DOMAIN {\n   PARALLEL {\n      number_threads = 2\n   }\n");

class Converter : public converter::test::ConverterRun {
protected:
  void SetUp() override {
    write("river.krg", "");
    write("inflow.txt", "0 10\n3600 25\n");
  }
};

TEST_F(Converter, WithoutOutputTheDocumentGoesToStandardOutput) {
  const ProcessResult run = convert({write("model.krc", riverModel)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_FALSE(run.out.empty());
  EXPECT_EQ(run.out.back(), '\n');
  const json document = json::parse(run.out);
  EXPECT_EQ(run.out, document.dump(2) + "\n");  // sorted keys, indentation 2
  const json& setup = document.at("SETUP");
  EXPECT_EQ(setup.size(), 2u);
  EXPECT_EQ(setup.at("simulation_name"), "unnamed_project");
  const json& domain = setup.at("KORVMD");
  EXPECT_FALSE(domain.contains("PARALLEL"));
  ASSERT_TRUE(domain.at("KORVCHAIN_1D").is_array());
  ASSERT_EQ(domain.at("KORVCHAIN_1D").size(), 1u);
  const json& region = domain.at("KORVCHAIN_1D")[0];
  EXPECT_EQ(region.at("region_name"), "river");
  EXPECT_EQ(region.at("GEOMETRY").at("cross_section_order"),
            json::parse(R"(["CS1", "CS2", "CS3", "CS4"])"));
  EXPECT_EQ(region.at("HYDRAULICS").at("BOUNDARY").size(), 2u);
  EXPECT_EQ(region.at("HYDRAULICS").at("BOUNDARY")[1].at("weir_level"), 409.5);
  EXPECT_EQ(region.at("HYDRAULICS").at("PARAMETER").at("stretch_boundary_elem"), "yes");
  EXPECT_EQ(region.at("OUTPUT").at("SPECIAL_OUTPUT")[0].at("Q"), json::parse(R"(["time", "max"])"));
  EXPECT_EQ(region.at("TIMESTEP").at("total_run_time"), 3600.0);
}

TEST_F(Converter, OutputFileHoldsTheSameDocumentAndTitleNamesTheSimulation) {
  const std::string krc = write("model.krc", KORVparse::test::edited(riverModel, "author = someone", "title = flood"));
  const ProcessResult toStdout = convert({krc});
  const ProcessResult toFile = convert({krc, "-o", "model.json"});
  ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(korv::testing::readTextFile(testFolder() + "/model.json"), toStdout.out);
  EXPECT_EQ(json::parse(toStdout.out).at("/SETUP/simulation_name"_json_pointer), "flood");
}

TEST_F(Converter, OutputThatCannotBeOpenedIsAnError) {
  const ProcessResult run = convert({write("model.krc", riverModel), "-o", "missing/model.json"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("'missing/model.json' cannot be written"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find('{'), std::string::npos);
}

TEST_F(Converter, BrokenFilesStopWithTheLocatedMessageAndNoJson) {
  struct Case {
    const char* what;
    std::string text;
    const char* located;
  };
  const Case cases[] = {
      {"unknown tag", KORVparse::test::edited(riverModel, "width = 12.0", "widht = 12.0"),
       "Parse error near line 38, col 24: Tag named 'widht' is not defined"},
      {"missing closing brace", riverModel.substr(0, riverModel.size() - 2),
       "End of file reached in an invalid state"},
      {"validation", "PROJECT {\n}\nDOMAIN {\n}\n", "There is no KORVCHAIN_1D"},
  };
  for (const Case& c : cases) {
    const ProcessResult run = convert({write("broken.krc", c.text), "-o", "broken.json"});
    EXPECT_EQ(run.exitCode, 1) << c.what;
    EXPECT_NE(run.err.find("Parsing the input file failed."), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.located), std::string::npos) << c.what << "\n" << run.err;
    EXPECT_FALSE(exists(testFolder() + "/broken.json")) << c.what;
  }
  const ProcessResult missing = convert({"nowhere.krc"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("InputParser: reading from file 'nowhere.krc' failed"),
            std::string::npos)
      << missing.err;
}

// Without -o the standard output carries the document and nothing else: the banner of a
// reserved area name and the messages of a broken file go to the error stream.
TEST_F(Converter, MessagesGoToTheErrorStreamAndTheDocumentAloneToStandardOutput) {
  const ProcessResult banner = convert(
      {write("kr.krc", KORVparse::test::edited(riverModel, "DOMAIN {\n", "DOMAIN {\n   multiregion = kr\n"))});
  ASSERT_EQ(banner.exitCode, 0) << banner.err;
  EXPECT_EQ(banner.out, json::parse(banner.out).dump(2) + "\n");
  EXPECT_NE(banner.err.find("River hydraulics and morphodynamics"), std::string::npos) << banner.err;

  const ProcessResult broken =
      convert({write("broken.krc", KORVparse::test::edited(riverModel, "width = 12.0", "widht = 12.0"))});
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_EQ(broken.out, "");
  for (const char* message : {"Tag named 'widht' is not defined",
                              " -> Parsing the input file failed.\n",
                              " -> ... unfortunately KORVELLA is killed!\n"}) {
    EXPECT_NE(broken.err.find(message), std::string::npos) << message << "\n" << broken.err;
  }
}

TEST_F(Converter, CommandLineErrorsAreTclaps) {
  const ProcessResult run = convert({});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("PARSE ERROR"), std::string::npos) << run.err;
}

}  // namespace
