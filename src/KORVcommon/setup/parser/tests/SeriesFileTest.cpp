// Series files: pairs as read, and every fault refused with the file and the line.
#include "ParserTestFiles.h"

#include "KORVcommon/setup/parser/SeriesFile.h"

namespace {

using setup::readSeriesFile;
using setup::test::failureReport;
using setup::test::withPath;
using setup::test::writeTempFile;

// A row may hold several pairs as long as all rows are equally long. The result is one flat list
// of keys and values in which the line breaks leave no trace.
TEST(SeriesFile, PairsAreReturnedAsRead) {
  const std::string path = writeTempFile("q.txt", "# hydrograph\n0 10\n3600, 20\n");
  EXPECT_EQ(readSeriesFile(path), (std::vector<double>{0, 10, 3600, 20}));
  const std::string wide = writeTempFile("wide.txt", "0 10 60 11\n120 12 180 13\n");
  EXPECT_EQ(readSeriesFile(wide), (std::vector<double>{0, 10, 60, 11, 120, 12, 180, 13}));
}

// The checks run in a fixed order: finite numbers, then row lengths, then increasing keys. An
// equal key is refused like a smaller one. In "10 2,5x" the comma separates, so the token refused
// is "5x", and the message comes from the number reader and says "data file".
TEST(SeriesFile, FaultsNameFileAndLine) {
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"", " -> series file <%f> holds no data: at least one key and value are needed\n"},
      {"# nothing here\n\n", " -> series file <%f> holds no data: at least one key and value are needed\n"},
      {"0 1 20\n10 2\n", " -> series file <%f>, line 1: the key 20 has no value (3 numbers in the row)\n"},
      {"0 1\n10 2\n20\n", " -> series file <%f>, line 3: 1 numbers, but the rows of the file hold 2\n"},
      {"0 1\n10 2 5\n3600 180\n", " -> series file <%f>, line 2: 3 numbers, but the rows of the file hold 2\n"},
      {"0 1\n10 2\n10 3\n", " -> series file <%f>, line 3: the key 10 does not increase (previous key 10)\n"},
      {"0 1\n10 2\n5 3\n", " -> series file <%f>, line 3: the key 5 does not increase (previous key 10)\n"},
      {"0 1\n10 nan\n", " -> series file <%f>, line 2: <nan> is not a finite number\n"},
      {"0 1\n10 2,5x\n", " -> data file <%f>, line 2: <5x> is not a number\n"},
  };
  // The counter gives each case a file name of its own, which also tells the cases apart in a
  // failure message.
  int index = 0;
  for (const Case& c : cases) {
    const std::string path = writeTempFile("case" + std::to_string(index++), c.text);
    EXPECT_EQ(failureReport([&] { readSeriesFile(path); }), withPath(c.message, path)) << c.text;
  }
}

// The refusal comes from the number reader underneath, so the message has no "series file"
// wording.
TEST(SeriesFile, MissingFileIsRefused) {
  const std::string path = writeTempFile("q.txt", "") + ".missing";
  EXPECT_EQ(failureReport([&] { readSeriesFile(path); }), " -> unable to read file <" + path + ">\n");
}

}  // namespace
