// Composed data rows: the records each composer operation writes, the messages of refused
// blocks, and the record walk of setup::DataReader.
#include "ParserTestFiles.h"

#include "KORVcommon/setup/parser/DataComposer.h"
#include "KORVcommon/setup/parser/DataReader.h"
#include "KORVcommon/setup/parser/DataRow.h"
#include "dataio/JSONReader.h"

#include <functional>

namespace {

using setup::DataComposer;
using setup::DataReader;
using setup::SourceParser;
using setup::test::failureReport;

// The position of a name in this list is what the composer writes for a series, so the expected
// rows depend on the order: "c.txt" becomes 2 and "d.txt" becomes 3.
const std::vector<std::string> seriesFiles = {"a.txt", "b.txt", "c.txt", "d.txt"};

// A hydraulic source block of the given members at index 0.
std::string sourceDocument(const std::string& members) {
  // The members are pasted in unchanged between the braces of the one block, so they must be valid
  // JSON members; an empty text gives the block {}.
  return R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{"HYDRAULICS":{"SOURCE":[{)" + members + "}]}}}}}";
}

// The row that compose writes for the block, up to and including the end marker.
std::vector<double> compose(const std::string& members, const std::function<void(DataComposer&)>& steps) {
  // The document holds a single source block, so the identifier below has to carry the index 0 to
  // reach it.
  const dataio::JSONReader reader(sourceDocument(members));
  const SourceParser parser(&reader, "hydraulics/[0]/src");
  // The filler differs from the end marker -1, so the search below finds the marker that finish()
  // wrote, and a cell that an operation skipped shows up as 99 in the compared row.
  std::vector<double> row(120, 99.0);
  DataComposer composer(parser);
  composer.setRow(row.data(), static_cast<std::uint32_t>(row.size()));
  steps(composer);
  composer.finish();
  // The search has no bound of its own and relies on finish() having written -1. It stops at the
  // first -1, so a case whose records themselves hold -1 would be cut short.
  std::size_t end = 0;
  while (row[end] != -1.0) ++end;
  // The + 1 keeps the end marker in the result, which is why each expected row ends in -1.
  return std::vector<double>(row.begin(), row.begin() + static_cast<long>(end) + 1);
}

// Record layouts fixed here: {0, value}, {1, position in the series list, key position} and {2,
// modification id, five arguments}. A reader that walks the row depends on these lengths of 2, 3
// and 7 cells.
TEST(DataComposer, RecordsOfEachOperation) {
  struct Case {
    const char* members;
    std::function<void(DataComposer&)> steps;
    std::vector<double> row;
  };
  // Choices the cases pin down: a number wins over a series file when both tags are given ({0,
  // 4}), a flag is 1 for "true" and 0 for "yes", and argument lists shorter than five are filled
  // with zeros.
  const Case cases[] = {
      {R"("data":2.5)",
       [](DataComposer& c) {
         // With "data":2.5 this writes {0, 2.5}; the modification then adds {2, 6} and its five
         // arguments, of which only the first was passed.
         c.addValueOrSeries("data", "data_file", seriesFiles, 0);
         c.addModification(6, {0});
       },
       {0, 2.5, 2, 6, 0, 0, 0, 0, 0, -1}},
      {R"("data_file":"c.txt")",
       [](DataComposer& c) {
         // No number is given, so the file is looked up: "c.txt" is at position 2 and the key
         // position passed is 0, which gives {1, 2, 0}.
         c.addValueOrSeries("data", "data_file", seriesFiles, 0);
         c.addModification(6, {0});
       },
       {1, 2, 0, 2, 6, 0, 0, 0, 0, 0, -1}},
      {R"("data":4,"data_file":"c.txt")", [](DataComposer& c) { c.addValueOrSeries("data", "data_file", seriesFiles, 0); },
       {0, 4, -1}},
      {R"("h":"d.txt")", [](DataComposer& c) { c.addSeries("h", seriesFiles, 2); }, {1, 3, 2, -1}},
      {R"("f":"true")", [](DataComposer& c) { c.addFlag("f"); }, {0, 1, -1}},
      {R"("f":"yes")", [](DataComposer& c) { c.addFlag("f"); }, {0, 0, -1}},
      {R"("p":0.75)", [](DataComposer& c) { c.addValueWithDefault("p", 0.5); }, {0, 0.75, -1}},
      {R"()", [](DataComposer& c) { c.addValueWithDefault("p", 0.5); }, {0, 0.5, -1}},
      {R"("m":"fine")",
       [](DataComposer& c) { c.addMixtureFractions("m", {"coarse", "fine"}, {{0.9, 0.1, 0}, {0.2, 0.3, 0.5}}, 3); },
       {0, 0.2, 0, 0.3, 0, 0.5, -1}},
      {R"()", [](DataComposer& c) { c.addModification(9, {}); }, {2, 9, 0, 0, 0, 0, 0, -1}},
      {R"()", [](DataComposer& c) { c.addModification(8, {0, 1, 2, 3, 4}); }, {2, 8, 0, 1, 2, 3, 4, -1}},
  };
  for (const Case& c : cases) EXPECT_EQ(compose(c.members, c.steps), c.row) << c.members;
}

// The given 0.5 equals the default, and the message appears all the same, so the output does not
// tell a given default from an absent tag.
TEST(DataComposer, DefaultIsAnnouncedEvenWhenGivenExplicitly) {
  ::testing::internal::CaptureStdout();
  // The returned row is dropped, since only the text printed while composing matters here.
  compose(R"("p":0.5)", [](DataComposer& c) { c.addValueWithDefault("p", 0.5); });
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), " -> default value for tag <p> in <hydraulics/[0]/src> : 0.5\n");
}

// A tag of the wrong JSON type counts as missing: the string "3" is no number and the bare true is
// no flag text. The smallest normal double, 2.2250738585072014e-308, is also taken as missing, so
// it cannot be given as a value.
TEST(DataComposer, RefusedBlocksNameTagAndBlock) {
  struct Case {
    const char* members;
    std::function<void(DataComposer&)> steps;
    const char* message;
  };
  const Case cases[] = {
      {R"()", [](DataComposer& c) { c.addValueOrSeries("data", "data_file", seriesFiles, 0); },
       " -> missing tag <data> or <data_file> in hydraulics/[0]/src\n"},
      {R"("data":"3")", [](DataComposer& c) { c.addValue("data"); }, " -> missing tag <data> in hydraulics/[0]/src\n"},
      {R"("data":2.2250738585072014e-308)", [](DataComposer& c) { c.addValue("data"); },
       " -> missing tag <data> in hydraulics/[0]/src\n"},
      {R"("f":true)", [](DataComposer& c) { c.addFlag("f"); }, " -> missing tag <f> in hydraulics/[0]/src\n"},
      {R"()", [](DataComposer& c) { c.addSeries("h", seriesFiles, 2); }, " -> missing tag <h> in hydraulics/[0]/src\n"},
      {R"("data_file":"x.txt")", [](DataComposer& c) { c.addValueOrSeries("data", "data_file", seriesFiles, 0); },
       " -> series file <x.txt> not in Series files., in file: KORVcommon/setup/parser/DataParser on line "},
      {R"()", [](DataComposer& c) { c.addMixtureFractions("m", {"fine"}, {{1}}, 1); },
       " -> missing tag <m> in hydraulics/[0]/src\n"},
      {R"("m":"sand")", [](DataComposer& c) { c.addMixtureFractions("m", {"fine"}, {{1}}, 1); },
       " -> Mixture <sand> is not defined.\n"},
  };
  for (const Case& c : cases) {
    const std::string printed = failureReport([&] { compose(c.members, c.steps); });
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It is needed because the series file message goes on with a line number that the case leaves
    // out.
    EXPECT_EQ(printed.rfind(c.message, 0), 0u) << printed;
  }
}

// The value takes 2 of the 8 cells and the modification needs 7 more, 9 in all, so the second
// operation must be refused instead of writing past the row.
TEST(DataComposer, RowCapacityIsGuarded) {
  const dataio::JSONReader reader(sourceDocument(R"("data":1)"));
  const SourceParser parser(&reader, "hydraulics/[0]/src");
  std::vector<double> row(8, 0.0);
  DataComposer composer(parser);
  composer.setRow(row.data(), 8);
  composer.addValue("data");
  const std::string printed = failureReport([&] { composer.addModification(6, {0}); });
  EXPECT_EQ(printed.rfind(" -> data row of <hydraulics/[0]/src> is too short for its records", 0), 0u) << printed;
}

// Each step moves on by one whole record whatever its kind, and returns the record's position if
// the kind matches or -1 if not. The records start at 0, 2 and 5, and the end marker is at 5 + 7 =
// 12.
TEST(DataReaderWalk, StepsReturnPositionsOfTheirKind) {
  // value 5.0, series (3, key 0), modification (6, [0])
  const std::vector<double> row = {0, 5, 1, 3, 0, 2, 6, 0, 0, 0, 0, 0, -1};
  using Step = std::int32_t (DataReader::*)();
  struct Case {
    Step step;
    std::vector<std::int32_t> positions;
  };
  const Case cases[] = {
      {&DataReader::nextValue, {0, -1, -1}},
      {&DataReader::nextSeries, {-1, 2, -1}},
      {&DataReader::nextModification, {-1, -1, 5}},
  };
  for (const Case& c : cases) {
    // A reader keeps its position in the row, so each kind of step needs a fresh one to start at 0
    // again.
    DataReader reader(row.data());
    std::vector<std::int32_t> positions;
    while (!reader.atEnd()) positions.push_back((reader.*c.step)());
    EXPECT_EQ(positions, c.positions);
  }
}

// The value record fills cells 0 and 1, so the walk meets the 7 at position 2, which is none of
// the record kinds 0, 1 and 2.
TEST(DataReaderWalk, AnUnknownRecordKindIsRefused) {
  const std::vector<double> row = {0, 5, 7, 1, -1};
  DataReader reader(row.data());
  // This passes over the valid first record; the refusal must come from the next step only.
  reader.nextValue();
  const std::string printed = failureReport([&] { reader.nextValue(); });
  EXPECT_EQ(printed.rfind(" -> data row holds no record kind at position 2", 0), 0u) << printed;
}

}  // namespace
