// KRv4_converter as a program: where the JSON goes, the shape of a river-chain model's
// document, and the ends of a broken KRC file and of an output that cannot be written; the
// parse errors of mutated files, each naming its file.
#include "ChainModelSupport.h"
#include "ConverterRun.h"
#include "KrcToJson.h"
#include "Mutants.h"
#include "ReporterTestSupport.h"

#include "KORVcore/Settings.h"
#include "KorvException.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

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
    write("river.krg", KORVparse::test::geometryWith({"CS1", "CS2", "CS3", "CS4"}));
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
  EXPECT_EQ(region.at("HYDRAULICS").at("BOUNDARY")[1].at("weir_level"), 401.5);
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

TEST_F(Converter, ARealTimeFactorThatTheJsonCannotCarryIsAWarning) {
  const ProcessResult run = convert(
      {write("paced.krc", KORVparse::test::edited(riverModel, "author = someone", "real_time_factor = 10"))});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(json::parse(run.out).at("SETUP").contains("real_time_factor"));
  EXPECT_NE(Korvella::test::unwrapped(run.err)
                .find("WARNING -> PROJECT: real_time_factor = 10 is not written into the JSON "
                      "command file: the runs of KRv4_KORVMD_omp are not paced."),
            std::string::npos)
      << run.err;
}

// A JSON file that cannot be created, and one the disk does not take whole (under a file-size
// limit, as on a full disk): exit 1 saying why, and neither the file nor its temporary left.
TEST_F(Converter, AnOutputThatCannotBeWrittenIsAnErrorSayingWhy) {
  const std::string krc = write("model.krc", riverModel);
  const struct {
    const char* output;
    std::uint64_t fileSizeLimit;
    const char* said;
  } cases[] = {
      {"missing/model.json", 0, "The JSON file 'missing/model.json' cannot be written."},
      {"limited.json", 1000,
       "The JSON file 'limited.json' cannot be written whole (is the disk full, or the file larger than the system "
       "allows?)."},
  };
  for (const auto& c : cases) {
    const ProcessResult run = convert({krc, "-o", c.output}, c.fileSizeLimit);
    EXPECT_EQ(run.exitCode, 1) << c.output;
    EXPECT_NE(Korvella::test::unwrapped(run.err).find(c.said), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find('{'), std::string::npos);
    EXPECT_FALSE(exists(testFolder() + "/" + c.output)) << c.output;
  }
  for (const auto& entry : std::filesystem::directory_iterator(testFolder()))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path().filename() << " left";
}

TEST_F(Converter, TheJsonFileNeverReplacesTheKrcFile) {
  const std::string krc = write("model.krc", riverModel);
  const ProcessResult run = convert({krc, "-o", "./model.krc"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("would replace the KRC file"), std::string::npos) << run.err;
  EXPECT_EQ(korv::testing::readTextFile(krc), riverModel);
}

TEST_F(Converter, BrokenFilesStopWithTheLocatedMessageAndNoJson) {
  struct Case {
    const char* what;
    std::string text;
    std::string located;
  };
  const Case cases[] = {
      {"unknown tag", KORVparse::test::edited(riverModel, "width = 12.0", "widht = 12.0"),
       "Parse error near line 38, col 24 of the file '" + testFolder() + "/broken.krc': Tag named 'widht' is not "
       "defined"},
      {"missing closing brace", riverModel.substr(0, riverModel.size() - 2),
       "The end of the file '" + testFolder() + "/broken.krc' was reached in an invalid state"},
      {"validation", "PROJECT {\n}\nDOMAIN {\n}\n", "There is no KORVCHAIN_1D"},
  };
  for (const Case& c : cases) {
    // The document of an earlier conversion goes too: the setup would read it without a word.
    ASSERT_EQ(convert({write("broken.krc", riverModel), "-o", "broken.json"}).exitCode, 0);
    const ProcessResult run = convert({write("broken.krc", c.text), "-o", "broken.json"});
    EXPECT_EQ(run.exitCode, 1) << c.what;
    EXPECT_NE(run.err.find("Parsing the input file failed."), std::string::npos) << run.err;
    EXPECT_NE(Korvella::test::unwrapped(run.err).find(c.located), std::string::npos) << c.what << "\n" << run.err;
    EXPECT_FALSE(exists(testFolder() + "/broken.json")) << c.what;
  }
  for (const auto& entry : std::filesystem::directory_iterator(testFolder()))
    EXPECT_NE(entry.path().extension(), ".tmp") << "a temporary file is left: " << entry.path();
  const ProcessResult missing = convert({"nowhere.krc"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("InputParser: reading from file 'nowhere.krc' failed"),
            std::string::npos)
      << missing.err;
}

// A value out of its range, as a user reads it: plain text, under the line of its block's brace,
// shown as an error, and no line about a simulation that the converter never runs.
TEST_F(Converter, AValueOutOfRangeIsShownAsAnErrorOnTheLineOfItsBlock) {
  const std::string text = KORVparse::test::edited(riverModel, "width = 12.0", "width = -12.0");
  const std::size_t brace = text.find("BOUNDARY {\n            name = outlet");
  ASSERT_NE(brace, std::string::npos);
  const std::string line = std::to_string(std::count(text.begin(), text.begin() + brace, '\n') + 1);
  const ProcessResult run = convert({write("range.krc", text), "-o", "range.json"});
  EXPECT_EQ(run.exitCode, 1);
  const std::string err = Korvella::test::unwrapped(run.err);
  for (const std::string& expected :
       {"ERROR -> Tag-Error in width from Block BOUNDARY (on line " + line + " in file '",
        std::string("* Value '-12.0' is not in range x > 0"), std::string("Input file has 0 warnings and 1 error in '")})
    EXPECT_NE(err.find(expected), std::string::npos) << expected << "\n" << run.err;
  for (const char* absent : {"&gt;", "Simulation stopped", "successfully parsed"}) {
    EXPECT_EQ(run.err.find(absent), std::string::npos) << absent << "\n" << run.err;
    EXPECT_EQ(run.out.find(absent), std::string::npos) << absent << "\n" << run.out;
  }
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
  // The tree of a text with errors may validate; the file is still not called parsed.
  EXPECT_EQ(broken.err.find("successfully parsed"), std::string::npos) << broken.err;
}

// The river model mutated (one to three bytes replaced, inserted or deleted), each mutant a file
// through the converter's work: every parse error it draws names the file beside the line, and
// every mutant refused is refused naming the file.
class ConvertedMutants : public Korvella::test::SettingsGuard {};

TEST_F(ConvertedMutants, EveryParseErrorNamesTheFileBesideItsLine) {
  const std::string folder = testFolder();
  std::ofstream(folder + "/river.krg") << KORVparse::test::geometryWith({"CS1", "CS2", "CS3", "CS4"});
  std::ofstream(folder + "/inflow.txt") << "0 10\n3600 25\n";
  Korvella::getSettings().workingDirectory = folder;
  Korvella::getSettings().continueOnError = true;  // as the converter: every error shown
  const std::string path = folder + "/mutant.krc";
  std::mt19937 random(20260116);
  int parseErrors = 0;
  for (int i = 0; i < 550; ++i) {
    const std::string text = KORVparse::test::mutated(riverModel, random);
    std::ofstream(path, std::ios::trunc) << text;
    bool refused = false;
    const Korvella::test::Console console = Korvella::test::consoleOf([&] {
      try {
        converter::convertKrcFile(path);
      } catch (const KorvException& failure) {
        refused = true;
        std::cerr << failure.report() << "\n";
      }
    });
    const std::string err = Korvella::test::unwrapped(console.err);
    if (refused) {
      EXPECT_NE(err.find(path), std::string::npos) << "a refusal names the file:\n" << err;
    }
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
      const bool located = line.find("Parse error") != std::string::npos || line.find("Near line") != std::string::npos ||
                           line.find("in an invalid state") != std::string::npos ||
                           line.find("trailing characters") != std::string::npos;
      if (!located) continue;
      ++parseErrors;
      EXPECT_NE(line.find(" of the file '" + path + "'"), std::string::npos) << line << "\nof the mutant\n" << text;
    }
  }
  EXPECT_GT(parseErrors, 100) << "the mutants draw parse errors";
}

TEST_F(Converter, CommandLineErrorsAreTclaps) {
  const ProcessResult run = convert({});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("PARSE ERROR"), std::string::npos) << run.err;
}

}  // namespace
