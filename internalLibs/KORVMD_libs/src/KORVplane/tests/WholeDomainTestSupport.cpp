/*
 * Helpers that drive a whole-domain output over a small mesh and parse the text it writes back
 * into numbers. A test sets cell states with setCell, describes the output with wholeDomain, steps
 * it with runOutput, and hands the resulting file's text to numberBlocks. numberBlocks cuts the
 * text at marker lines and relies on numbersOf to tell data rows from everything else.
 */
#include "WholeDomainTestSupport.h"

#include "KORVplane/grid/KPElement.h"
#include "TestFolder.h"

#include <cmath>
#include <sstream>

namespace planetest {

const char* const mixedMesh =
    "MESH2D\n"
    "ND 1 0 0 0\n"
    "ND 2 1 0 0\n"
    "ND 3 2 0 0.5\n"
    "ND 5 0 1 0\n"
    "ND 6 1 1 0\n"
    "E4Q 4 1 2 6 5 1\n"
    "E3T 2 2 3 6 1\n";

void setCell(KorvPlane::Grid& grid, int number, double h, double u, double v) {
  KorvPlane::ConsVar& state = grid.getElementByExternIdx(number).consVar_;
  state.h_ = h;
  state.u_ = u;
  state.v_ = v;
  // The start state's old velocities are set to the same values, so the cell's current and
  // previous velocities agree.
  KorvPlane::StartState& start = grid.getElementByExternIdx(number).startState();
  start.uOld_ = u;
  start.vOld_ = v;
}

KorvPlane::OutputAllSetup wholeDomain(KorvPlane::Grid& grid, bool nodeCentered, std::vector<std::string> values,
                                      double interval) {
  KorvPlane::OutputAllSetup setup;
  setup.grid = &grid;
  setup.interval = interval;
  setup.regionName = "plane";
  setup.prefix = korv::testing::testFolder() + "/P";
  setup.nodeCentered = nodeCentered;
  setup.values = std::move(values);
  return setup;
}

void runOutput(KorvPlane::Output2& output, const std::vector<double>& times, double endTime) {
  KorvPlane::OutputTime time;
  time.endTime = endTime;
  // times must not be empty, because front() has no defined result on an empty vector.
  time.time = times.front();
  output.initialize(time);
  for (const double t : times) {
    time.time = t;
    output.writeIfDue(time);
  }
  output.finalize(time);
}

namespace {

// The numbers of the line; none when anything else is on it.
std::vector<double> numbersOf(const std::string& line) {
  std::istringstream words(line);
  std::vector<double> numbers;
  for (std::string word; words >> word;) {
    std::size_t used = 0;
    try {
      numbers.push_back(std::stod(word, &used));
    } catch (const std::exception&) {
      return {};
    }
    // stod stops at the first character it cannot use, so "12abc" would pass as 12 without this
    // length check.
    if (used != word.size()) return {};
  }
  return numbers;
}

}  // namespace

std::vector<NumberRows> numberBlocks(const std::string& text, const std::string& marker, std::size_t skip) {
  std::vector<NumberRows> blocks;
  std::istringstream lines(text);
  bool inBlock = false;
  std::size_t skipped = 0;
  for (std::string line; std::getline(lines, line);) {
    // rfind with position 0 tests only the start of the line. The test comes before skipping, so a
    // marker line opens a new block even among lines still to be skipped.
    if (line.rfind(marker, 0) == 0) {
      blocks.emplace_back();
      inBlock = true;
      skipped = 0;
      continue;
    }
    if (!inBlock) continue;
    if (skipped < skip) {
      ++skipped;
      continue;
    }
    std::vector<double> row = numbersOf(line);
    // A blank line gives no numbers either and so ends the block; later numeric lines are ignored
    // until the next marker.
    if (row.empty()) {
      inBlock = false;
      continue;
    }
    blocks.back().push_back(std::move(row));
  }
  return blocks;
}

}  // namespace planetest
