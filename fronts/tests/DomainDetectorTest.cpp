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

const fs::path tmpDir = fs::path(KORV_TEST_TMP) / ("fronts_detect_" + std::to_string(::getpid()));

const std::string unknownDomain = "The model definition file does not specify a valid domain.";

// A detection either gives a kind or fails with a message.
struct Outcome {
  std::optional<DomainKind> kind;
  std::string message;
};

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

class FrontsDomainDetection : public ::testing::Test {
protected:
  void SetUp() override { fs::create_directories(tmpDir); }
  fs::path file(const std::string& name) const { return tmpDir / name; }
};

TEST_F(FrontsDomainDetection, ModelFileKindFromTheStoredCommandFile) {
  struct Case {
    const char* modelText;
    std::optional<DomainKind> kind;
  };
  const Case cases[] = {
      {R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{}}}})", KORVHPC},
      {R"({"SETUP":{"KORVHPC":null}})", KORVHPC},
      {R"({"SETUP":{"KORVMD":{},"KORVHPC":{}}})", KORVHPC},
      {R"({"SETUP":{"KORVMD":{"PROJECT":{}}}})", KORVMD},
      {R"({"SETUP":{}})", std::nullopt},
      {R"({"SETUP":["KORVHPC"]})", std::nullopt},
      {R"({"KORVHPC":{}})", std::nullopt},
      {R"({"SETUP":{"KORVHPC":{}}} // comment)", std::nullopt},
      {R"({"SETUP":{"KORVHPC":{}}} {})", std::nullopt},
      {"not json", std::nullopt},
      {"", std::nullopt},
  };
  const fs::path path = file("model.h5");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modelText);
    frontstest::writeModelFile(path, c.modelText);
    expectOutcome(outcomeOf([&] { return domaindetector::detectDomainFromModelFile(path); }),
                  c.kind, c.kind ? "" : unknownDomain);
  }
}

TEST_F(FrontsDomainDetection, ModelFileThatCannotBeReadNamesTheFile) {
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
    SCOPED_TRACE(c.domain.value_or("(none)"));
    frontstest::writeResultsFile(path, c.domain);
    expectOutcome(outcomeOf([&] { return domaindetector::detectDomainFromResultsFile(path); }),
                  c.kind, c.kind ? "" : unknownDomain);
  }
}

TEST_F(FrontsDomainDetection, ResultsFileThatCannotBeReadNamesTheFile) {
  const fs::path notHdf5 = file("results.txt");
  frontstest::writeText(notHdf5, "KORVMD");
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
  struct Case {
    const char* text;
    std::optional<DomainKind> kind;
  };
  const Case cases[] = {
      {R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":null}}})", KORVHPC},
      {R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{}},"KORVMD":{}}})", KORVHPC},
      {R"({"SETUP":{"KORVMD":{}}})", KORVMD},
      {R"({"SETUP":{"KORVHPC":{}}})", std::nullopt},
      {R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{}}}} // comment)", std::nullopt},
      {R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{}}}} trailing)", std::nullopt},
      {"[1, 2]", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream commandFile(c.text);
    expectOutcome(outcomeOf([&] { return setupfront::detectDomainFromCommandFile(commandFile); }),
                  c.kind, c.kind ? "" : unknownDomain);
  }
}

}  // namespace
