// The console tee hands on whole lines and the unchanged text.
#include "KORVcore/StandardRedirector.h"

#include "KorvException.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using KORVtools::StandardRedirector;
using Lines = std::vector<std::string>;

TEST(StandardRedirector, LinesReachTheCallbackWholeAndInOrder) {
  std::ostringstream console;
  Lines lines;
  {
    StandardRedirector tee(0, console);
    tee.setCallback([&](const std::string& line) { lines.push_back(line); });
    console << "ab";
    console.put('c');
    console << "\nd";
    EXPECT_EQ(lines, Lines{"abc"});
    console << "\n\nblock one\nblock two\n" << 3.5 << std::endl;
    EXPECT_EQ(lines, (Lines{"abc", "d", "", "block one", "block two", "3.5"}));
    console << "pending";
  }
  EXPECT_EQ(lines.back(), "pending");
  EXPECT_EQ(console.str(), "abc\nd\n\nblock one\nblock two\n3.5\npending");
  console << "!";  // the stream has its own buffer back
  EXPECT_EQ(console.str().back(), '!');
}

TEST(StandardRedirector, WithoutCallbackOrLogTheTextPassesUnchanged) {
  std::ostringstream console;
  {
    StandardRedirector tee(1, console);
    tee.writeInputToLog("ignored without a log");
    console << "x\ty\r\n" << 12 << '\n';
  }
  EXPECT_EQ(console.str(), "x\ty\r\n12\n");
}

std::string fileText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Header: dashes, title, version, command file, start time (ctime form), dashes; then the
// console text inside one comment, the inserted command text outside it.
TEST(StandardRedirector, LogFileReadsAsACommandFile) {
  const std::string stem = korv::testing::testFolder() + "/run";
  std::ostringstream console;
  {
    StandardRedirector tee(0, console);
    tee.setLogFile(stem, korv::versionText);
    console << "-> reading\n";
    tee.writeInputToLog("PROJECT { }");
    console << "-> done\n";
  }
  const std::string text = fileText(stem + ".log");
  const std::string dashes = "// " + std::string(50, '-') + "\n";
  const std::string head = dashes + "// KORVELLA log file:\n// Version:  " + korv::versionText +
                           "\n// krc file: " + stem + ".krc\n// started:  ";
  ASSERT_EQ(text.substr(0, head.size()), head);
  const std::size_t timeEnd = text.find('\n', head.size());
  EXPECT_EQ(timeEnd - head.size(), 24u) << text;
  EXPECT_EQ(text.substr(timeEnd + 1),
            dashes + "/*\n-> reading\n*/\nPROJECT { }\n/*\n-> done\n\n*/\n");
  EXPECT_EQ(console.str(), "-> reading\n-> done\n");
}

// The error stream logs into ".err"; a second log of the same stem closes the first with its
// trailer and starts the file anew; an empty stem closes the log.
TEST(StandardRedirector, LogFilesFollowTheStemAndCloseWithTheirTrailer) {
  const std::string stem = korv::testing::testFolder() + "/model";
  std::ostringstream console;
  StandardRedirector tee(1, console);
  tee.setLogFile(stem, korv::versionText);
  console << "first\n";
  tee.setLogFile(stem, korv::versionText);
  console << "second\n";
  tee.setLogFile("", korv::versionText);
  console << "after\n";
  const std::string text = fileText(stem + ".err");
  EXPECT_EQ(text.find("first"), std::string::npos) << text;
  const std::string end = "/*\nsecond\n\n*/\n";
  ASSERT_GT(text.size(), end.size());
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
  EXPECT_EQ(console.str(), "first\nsecond\nafter\n");
}

// Without echo the console stays silent while the callback and the log still get the text.
TEST(StandardRedirector, EchoOffKeepsTheConsoleSilent) {
  const std::string stem = korv::testing::testFolder() + "/quiet";
  std::ostringstream console;
  Lines lines;
  {
    StandardRedirector tee(0, console);
    tee.setCallback([&](const std::string& line) { lines.push_back(line); });
    tee.setLogFile(stem, korv::versionText);
    tee.setConsoleEcho(false);
    tee.setConsoleEcho(false);
    console << "hidden\n";
    tee.setConsoleEcho(true);
    tee.setConsoleEcho(true);
    console << "shown\n";
  }
  EXPECT_EQ(console.str(), "shown\n");
  EXPECT_EQ(lines, (Lines{"hidden", "shown"}));
  EXPECT_NE(fileText(stem + ".log").find("/*\nhidden\nshown\n\n*/\n"), std::string::npos);
}

TEST(StandardRedirector, ConsolePairSitsOnTheStandardStreams) {
  KORVtools::ConsoleRedirectors& pair = KORVtools::getConsoleRedirectors();
  EXPECT_EQ(&pair, &KORVtools::getConsoleRedirectors());
  EXPECT_EQ(std::cout.rdbuf(), pair.output.get());
  EXPECT_EQ(std::cerr.rdbuf(), pair.error.get());
  EXPECT_EQ(pair.output->kind(), 0);
  EXPECT_EQ(pair.error->kind(), 1);
  ::testing::internal::CaptureStdout();
  std::cout << "through the tee" << std::endl;
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "through the tee\n");
}

}  // namespace
