// Domain detection of model-definition files, results files and command files: which kind each
// input gives, and which message a front shows when it gives none.
#include "TestFiles.h"
#include "fronts/DomainDetector.h"
#include "fronts/SetupFront.h"
#include "h5io/Dataset.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using domaindetector::DomainKind;
using domaindetector::KORVHPC;
using domaindetector::KORVMD;

// The process id keeps test programs that run at the same time out of each other's files.
const fs::path tmpDir = fs::path(KORV_TEST_TMP) / ("fronts_detect_" + std::to_string(::getpid()));

// Expected from the domaindetector functions and from setupfront alike, so the wording in both
// exception families has to stay the same.
const std::string unknownDomain = "The model definition file does not specify a valid domain.";
// The wording is the JSON library's own; the line and column of a case are appended to it.
const std::string parseError = "[json.exception.parse_error.101] parse error at line ";

// A detection either gives a kind or fails with a message.
struct Outcome {
  std::optional<DomainKind> kind;
  std::string message;
};

// Keeps the text of the exception but not its type, so the tests tell failures apart by message
// alone. An exception outside std::runtime_error passes through and fails the test.
Outcome outcomeOf(const std::function<DomainKind()>& detect) {
  try {
    return {detect(), ""};
  } catch (const std::runtime_error& failure) {
    return {std::nullopt, failure.what()};
  }
}

void expectOutcome(const Outcome& actual, std::optional<DomainKind> kind,
                   const std::string& message) {
  EXPECT_EQ(actual.kind, kind);
  EXPECT_EQ(actual.message, message);
}

// A case gives a kind, names no kind (unknownDomain), or is no JSON: then the message is
// "Parsing the <subject> failed: " and the parser's text, which starts with the place.
struct DetectionCase {
  const char* text;
  std::optional<DomainKind> kind;
  // When this is set, expectDetection does not look at the case's kind and expects none.
  const char* place;  // "<line>, column <column>" of a parse error, else null
};

void expectDetection(const Outcome& actual, const DetectionCase& c, const std::string& subject) {
  if (c.place == nullptr) return expectOutcome(actual, c.kind, c.kind ? "" : unknownDomain);
  EXPECT_EQ(actual.kind, std::nullopt);
  // Only the start is compared, because the parser's account of what it met follows. The closing
  // colon matters: without it an expected "1, column 2" would also accept "1, column 26".
  const std::string start = "Parsing the " + subject + " failed: " + parseError + c.place + ":";
  // substr shortens to what is there, so a message shorter than start shows up as a mismatch and
  // does not throw.
  EXPECT_EQ(actual.message.substr(0, start.size()), start) << actual.message;
}

class FrontsDomainDetection : public ::testing::Test {
protected:
  // Runs before each test and accepts a folder that is already there.
  void SetUp() override { fs::create_directories(tmpDir); }
  fs::path file(const std::string& name) const { return tmpDir / name; }
};

TEST_F(FrontsDomainDetection, ModelFileKindFromTheStoredCommandFile) {
  // A KORVHPC member is enough here, even a null one, whereas the command file needs KORVPLANE_2D
  // inside it. It also wins over a KORVMD that comes first in the text. In the array case
  // "KORVHPC" is an element and not a member name, so no kind is found. The object in the comment
  // case fills columns 1 to 24 and a blank follows, so the parser stops at the slash in column 26.
  // "not json" fails at column 2, because its n could still begin null.
  const DetectionCase cases[] = {
      {R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{}}}})", KORVHPC, nullptr},
      {R"({"SETUP":{"KORVHPC":null}})", KORVHPC, nullptr},
      {R"({"SETUP":{"KORVMD":{},"KORVHPC":{}}})", KORVHPC, nullptr},
      {R"({"SETUP":{"KORVMD":{"PROJECT":{}}}})", KORVMD, nullptr},
      {R"({"SETUP":{}})", std::nullopt, nullptr},
      {R"({"SETUP":["KORVHPC"]})", std::nullopt, nullptr},
      {R"({"KORVHPC":{}})", std::nullopt, nullptr},
      {R"({"SETUP":{"KORVHPC":{}}} // comment)", std::nullopt, "1, column 26"},
      {R"({"SETUP":{"KORVHPC":{}}} {})", std::nullopt, "1, column 26"},
      {"not json", std::nullopt, "1, column 2"},
      {"", std::nullopt, "1, column 1"},
  };
  const fs::path path = file("model.h5");
  for (const DetectionCase& c : cases) {
    SCOPED_TRACE(c.text);
    frontstest::writeModelFile(path, c.text);
    expectDetection(outcomeOf([&] { return domaindetector::detectDomainFromModelFile(path); }), c,
                    "model text '.config/model' of the file '" + path.string() + "'");
  }
}

TEST_F(FrontsDomainDetection, ModelFileThatCannotBeReadNamesTheFile) {
  // Four different causes must give the same message: no model text in the file, a file that is
  // not HDF5, a number where text belongs, and no file at all. The text file holds JSON that would
  // name KORVHPC, which shows that the detector does not fall back to reading plain JSON.
  const fs::path withoutModel = file("without-model.h5");
  frontstest::writeModelFile(withoutModel, std::nullopt);
  const fs::path notHdf5 = file("text.h5");
  frontstest::writeText(notHdf5, R"({"SETUP":{"KORVHPC":{}}})");
  const fs::path numericModel = file("numeric-model.h5");
  const double value = 1.0;
  h5io::write(h5io::openFile(numericModel, h5io::Truncate), ".config/model", &value, {1, 1});

  for (const fs::path& path : {withoutModel, notHdf5, numericModel, file("missing.h5")}) {
    SCOPED_TRACE(path);
    expectOutcome(outcomeOf([&] { return domaindetector::detectDomainFromModelFile(path); }),
                  std::nullopt, "Reading from the file '" + path.string() + "' failed.");
  }
}

TEST_F(FrontsDomainDetection, ResultsFileKindFromTheStoredDomain) {
  struct Case {
    std::optional<std::string> domain;
    std::optional<DomainKind> kind;
  };
  // A missing domain and an empty one differ: without a stored domain the file counts as KORVHPC,
  // while a stored empty text is unknown. Names are compared exactly, so lower case or a trailing
  // blank gives no kind.
  const Case cases[] = {
      {std::nullopt, KORVHPC},
      {"KORVHPC", KORVHPC},
      {"KORVMD", KORVMD},
      {"korvmd", std::nullopt},
      {"KORVMD ", std::nullopt},
      {"", std::nullopt},
  };
  const fs::path path = file("results.h5");
  for (const Case& c : cases) {
    // Shows the missing domain as "(none)", so that its trace differs from that of the empty text.
    SCOPED_TRACE(c.domain.value_or("(none)"));
    frontstest::writeResultsFile(path, c.domain);
    expectOutcome(outcomeOf([&] { return domaindetector::detectDomainFromResultsFile(path); }),
                  c.kind, c.kind ? "" : unknownDomain);
  }
}

TEST_F(FrontsDomainDetection, ResultsFileThatCannotBeReadNamesTheFile) {
  const fs::path notHdf5 = file("results.txt");
  frontstest::writeText(notHdf5, "KORVMD");
  // A domain stored as a number is a read failure and not an unknown domain. A file without any
  // domain is left out of this list because the test above expects KORVHPC for it.
  const fs::path numericDomain = file("numeric-domain.h5");
  const double value = 1.0;
  h5io::write(h5io::openFile(numericDomain, h5io::Truncate), ".config/domain", &value, {1, 1});

  for (const fs::path& path : {notHdf5, numericDomain, file("missing.h5")}) {
    SCOPED_TRACE(path);
    expectOutcome(outcomeOf([&] { return domaindetector::detectDomainFromResultsFile(path); }),
                  std::nullopt, "Reading from the file '" + path.string() + "' failed.");
  }
}

TEST(FrontsCommandFileDetection, KindFromTheModelBlock) {
  const DetectionCase cases[] = {
      {R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":null}}})", KORVHPC, nullptr},
      {R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{}},"KORVMD":{}}})", KORVHPC, nullptr},
      {R"({"SETUP":{"KORVMD":{}}})", KORVMD, nullptr},
      {R"({"SETUP":{"KORVHPC":{}}})", std::nullopt, nullptr},
      {"[1, 2]", std::nullopt, nullptr},
      {R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{}}}} // comment)", std::nullopt, "1, column 43"},
      {R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{}}}} trailing)", std::nullopt, "1, column 45"},
      {"{\n  \"SETUP\": {\n    \"KORVMD\": {,\n", std::nullopt, "3, column 16"},
      {"", std::nullopt, "1, column 1"},
  };
  for (const DetectionCase& c : cases) {
    SCOPED_TRACE(c.text);
    // The text comes from this stream; "m.json" is not opened and only has to reappear in the
    // message.
    std::istringstream commandFile(c.text);
    expectDetection(
        outcomeOf([&] { return setupfront::detectDomainFromCommandFile(commandFile, "m.json"); }),
        c, "configuration file 'm.json'");
  }
}

}  // namespace
