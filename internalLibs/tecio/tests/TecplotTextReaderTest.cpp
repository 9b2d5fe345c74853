// The reader of Tecplot text files: ordered zones packed by block (nodal and cell-centred
// variables) and by point read back value by value, and files that break the format refused
// naming the file, the zone and what is wrong.
#include "TecplotTextReader.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

namespace tecio {
namespace {

class TecplotText : public ::testing::Test {
protected:
  // Each call overwrites the same file.dat, so a test must read one text before it writes the
  // next. The stream is a temporary, closed at the end of its statement, so the text is on disk
  // before the path is returned.
  std::string write(const std::string& text) const {
    const std::string path = korv::testing::testFolder() + "/file.dat";
    std::ofstream(path) << text;
    return path;
  }
};

TEST_F(TecplotText, OrderedZonesByBlockAndByPoint) {
  // The block zone needs 3 * 6 nodal values and (3-1)(2-1) = 2 cell values, 20 numbers in all.
  // Theta's six run over two lines, so line ends must not separate variables.
  const ReadFile file = readTecplotTextFile(write(
      "TITLE = \"CUT\" \nFILETYPE = FULL\nVARIABLES = \"X\", \"Y\",\"theta\", \"cell\"\n"
      "ZONE T=\"10\" , ZONETYPE=ORDERED, DATAPACKING = BLOCK, I = 3, J = 2, K = 1, "
      "VARLOCATION=([4] = CELLCENTERED)\n"
      "0 1 2 0 1 2 \n0 0 0 1 1 1 \n0.5 0.6 0.7\n0.8 0.9 1 \n7 8 \n"
      "ZONE T=\"20\", DATAPACKING = POINT, I = 2\n0 0 1 2\n1 0 3 4\n"
      "ZONE T=\"      30 \", I= 2, F = POINT \n0 0 5 6\n1 0 7 8\n"));
  EXPECT_EQ(file.title, "CUT");
  EXPECT_EQ(file.variables, (std::vector<std::string>{"X", "Y", "theta", "cell"}));
  // Stops the test here on a wrong count, since the lines below index zones up to 2.
  ASSERT_EQ(file.zones.size(), 3u);
  const ReadZone& block = file.zones[0];
  EXPECT_EQ(block.title, "10");
  EXPECT_EQ(block.iMax * block.jMax * block.kMax, 6);
  EXPECT_EQ(block.nodal, (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(block.values[2], (std::vector<double>{0.5, 0.6, 0.7, 0.8, 0.9, 1}));
  EXPECT_EQ(block.values[3], (std::vector<double>{7, 8}));
  // By point, each row holds one value of every variable: the fourth numbers of "0 0 1 2" and "1 0
  // 3 4" give {2, 4}.
  EXPECT_EQ(file.zones[1].values[3], (std::vector<double>{2, 4}));
  EXPECT_EQ(file.zones[2].title, "      30 ");
  EXPECT_EQ(file.zones[2].values[2], (std::vector<double>{5, 7}));
}

TEST_F(TecplotText, FilesThatBreakTheFormatAreRefused) {
  const std::string header = "VARIABLES = \"X\", \"Y\", \"A\"\n";
  // Pairs of file text and expected message. With I = 2, three nodal variables need 2 * 3 = 6
  // numbers; a cell-centred third needs 2 + 2 + 1 = 5.
  const std::pair<std::string, std::string> cases[] = {
      {header + "ZONE T=\"1\", I = 2\n0 1 0 1 5 6\nZONE T=\"2\", I = 2\n0 1 5 6\n",
       "zone 2 ('2') holds 4 numbers where its 3 variables need 6"},
      {header + "ZONE T=\"1\", I = 2, VARLOCATION=([3] = CELLCENTERED)\n0 1 0 1 5 6\n",
       "zone 1 ('1') holds 6 numbers where its 3 variables need 5"},
      {header + "ZONE T=\"1\", I = 1\n0 0 x\n", "zone 1 holds the word 'x', no number"},
      {header + "ZONE T=\"1\", ZONETYPE=FETRIANGLE, N = 3, E = 1\n",
       "the zone type 'FETRIANGLE' is not read"},
      {header + "ZONE T=\"1\", I = 1, F = FEPOINT\n0 0 1\n", "F 'FEPOINT'"},
      {"1 2 3\n", "data before the first zone"},
  };
  for (const auto& [text, message] : cases) {
    const std::string path = write(text);
    try {
      readTecplotTextFile(path);
      ADD_FAILURE() << "read: " << text;
    } catch (const std::runtime_error& e) {
      // A substring search, so the exception may say more after the expected message.
      EXPECT_NE(std::string(e.what()).find("Tecplot text file '" + path + "': " + message),
                std::string::npos)
          << e.what();
    }
  }
}

}  // namespace
}  // namespace tecio
