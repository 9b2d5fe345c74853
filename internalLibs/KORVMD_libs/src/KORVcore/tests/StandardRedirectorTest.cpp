// The console tee hands on whole lines and the unchanged text.
#include "KORVcore/StandardRedirector.h"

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

TEST(StandardRedirector, LogFileReadsAsACommandFile) {
  const std::string path = korv::testing::testFolder() + "/run.log";
  std::ostringstream console;
  {
    StandardRedirector tee(0, console);
    tee.setLogFile(path);
    console << "-> reading\n";
    tee.writeInputToLog("PROJECT { }");
    console << "-> done\n";
  }
  std::ifstream log(path);
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_EQ(text.str(), "/*\n-> reading\n*/\nPROJECT { }\n/*\n-> done\n\n*/\n");
  EXPECT_EQ(console.str(), "-> reading\n-> done\n");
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
