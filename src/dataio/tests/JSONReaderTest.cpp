// Path rules, type rules, not-found lines and construction of the command-file reader.
#include "TestFiles.h"

#include "FailureReport.h"
#include "KorvException.h"
#include "dataio/JSONReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

namespace {

using dataio::JSONReader;

// Shared by the path, getter, default and error tests. The four SOILS elements are a filled
// object, an empty one, null and a number, and the three layers hold a number, a text and nothing,
// so that an index can meet each of these cases.
const char* const document = R"({
  "SIMULATION": {"TIME": {"end": 3600, "name": "run", "flag": true, "up": 2.7, "down": -2.7,
                          "huge": 1e12, "list": [1, 2.5, -3.7], "words": ["a", "b"],
                          "empty": [], "obj": {}, "nul": null}},
  "A": 5,
  "ARRAY": [1, 2],
  "SOILS": [{"name": "sand", "layers": [{"value": -5}, {"value": "x"}, {}]}, {}, null, 7]
})";

// Runs a call and returns what it printed on the error stream.
std::string errorsOf(const std::function<void()>& call) {
  ::testing::internal::CaptureStderr();
  // The call has to return normally, because only the next line ends the capture. Calls that are
  // expected to throw are therefore tested without this helper.
  call();
  return ::testing::internal::GetCapturedStderr();
}

// For indexed getters the shown path is the composed one, such as SOILS[0]/layers[2]/value.
std::string notFound(const std::string& shown) { return " -> path <" + shown + "> not found.\n"; }

TEST(JSONReaderPaths, KeysSplitAtSlashesAndAbsentValuesAreNotFound) {
  const JSONReader reader(document);
  struct Case {
    const char* path;
    bool found;
  };
  const Case cases[] = {
      {"SIMULATION/TIME/end", true},
      {"SIMULATION/TIME/end/", true},     // a trailing slash adds no key
      {"", true},                         // the whole document
      {"SIMULATION/TIME/start", false},
      {"/SIMULATION", false},             // a leading slash looks for an empty key first
      {"SIMULATION//TIME", false},
      {"SIMULATION/TIME/empty", false},   // [] counts as absent
      {"SIMULATION/TIME/obj", false},     // {} counts as absent
      {"SIMULATION/TIME/nul", false},
      {"MISSING/below/it", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Starts as the opposite of the expected result, so a call that leaves the flag untouched
    // fails the test.
    bool found = !c.found;
    EXPECT_EQ(errorsOf([&] { reader.findValue(c.path, found); }), c.found ? "" : notFound(c.path));
    EXPECT_EQ(found, c.found);
    // The same lookup through lookUpValue prints nothing, even for an absent path.
    EXPECT_EQ(errorsOf([&] { reader.lookUpValue(c.path, found); }), "");
    EXPECT_EQ(reader.existAll({c.path}), c.found);
  }
  // A leading slash is not ignored: "/x" splits into an empty key and "x", which this document
  // really has.
  EXPECT_TRUE(JSONReader(R"({"": {"x": 1}})").existAll({"/x"}));
  // An empty list of paths gives false, not the true that "all of none" might suggest.
  EXPECT_FALSE(reader.existAll({}));
  // The first and last path exist; the null in the middle is enough for false.
  EXPECT_FALSE(reader.existAll({"A", "SIMULATION/TIME/nul", "SIMULATION"}));
}

// Separates two outcomes that can return the same value. An absent value clears found and prints
// the line, while a present value of the wrong kind keeps found true and prints nothing: getInt of
// "run" gives -2147483648 silently. Numbers convert to int by cutting toward zero (-2.7 to -2) and
// stop at the range limit (1e12 to 2147483647).
TEST(JSONReaderPaths, GettersConvertByKindAndReportOnlyWhatIsMissing) {
  const JSONReader reader(document);
  const std::string t = "SIMULATION/TIME/";
  struct Case {
    const char* what;
    std::function<std::string(bool&)> get;
    std::string value;
    bool found;
    std::string printed;
  };
  // Turns every result into text, so that getters of different types fit one table. Missing
  // doubles go through isnan first, because a NaN equals nothing, itself included.
  auto str = [](auto v) { return ::testing::PrintToString(v); };
  const Case cases[] = {
      {"double", [&](bool& f) { return str(reader.getDouble(t + "end", f)); }, "3600", true, ""},
      {"double missing", [&](bool& f) { return str(std::isnan(reader.getDouble(t + "start", f))); },
       "true", false, notFound(t + "start")},
      {"int of a text", [&](bool& f) { return str(reader.getInt(t + "name", f)); }, "-2147483648", true, ""},
      {"int of 2.7", [&](bool& f) { return str(reader.getInt(t + "up", f)); }, "2", true, ""},
      {"int of -2.7", [&](bool& f) { return str(reader.getInt(t + "down", f)); }, "-2", true, ""},
      {"int out of range", [&](bool& f) { return str(reader.getInt(t + "huge", f)); }, "2147483647", true, ""},
      {"bool", [&](bool& f) { return str(reader.getBool(t + "flag", f)); }, "true", true, ""},
      {"bool of a number", [&](bool& f) { return str(reader.getBool(t + "end", f)); }, "false", true, ""},
      {"text", [&](bool& f) { return reader.getString(t + "name", f); }, "run", true, ""},
      {"text of a number", [&](bool& f) { return reader.getString(t + "end", f); }, "", true, ""},
      {"array size", [&](bool& f) { return str(reader.getArraySize(t + "list", f)); }, "3", true, ""},
      {"array size of []", [&](bool& f) { return str(reader.getArraySize(t + "empty", f)); }, "0",
       false, notFound(t + "empty")},
      {"ints", [&](bool& f) { return str(reader.getIntVector(t + "list", f)); }, "{ 1, 2, -3 }", true, ""},
      {"doubles", [&](bool& f) { return str(reader.getDoubleVector(t + "list", f)); },
       "{ 1, 2.5, -3.7 }", true, ""},
      {"texts", [&](bool& f) { return str(reader.getStringVector(t + "words", f)); },
       "{ \"a\", \"b\" }", true, ""},
      {"list of a text", [&](bool& f) { return str(reader.getDoubleVector(t + "name", f)); }, "{}", true, ""},
      {"indexed text", [&](bool& f) { return reader.getString("SOILS", 0, "name", f); }, "sand", true, ""},
      {"indexed size", [&](bool& f) { return str(reader.getArraySize("SOILS", 0, "layers", f)); }, "3", true, ""},
      {"two indexes", [&](bool& f) { return str(reader.getDouble("SOILS", 0, "layers", 0, "value", f)); },
       "-5", true, ""},
      {"two indexes, a text", [&](bool& f) {
         // layers[1] holds the text "x": found, but no number, hence NaN with found true and no
         // line.
         return str(std::isnan(reader.getDouble("SOILS", 0, "layers", 1, "value", f))); },
       "true", true, ""},
      {"two indexes, empty element", [&](bool& f) {
         // layers[2] is {}, so the key itself is absent. The result is NaN again, and only the
         // flag and the printed line tell it from the case before.
         return str(std::isnan(reader.getDouble("SOILS", 0, "layers", 2, "value", f))); },
       "true", false, notFound("SOILS[0]/layers[2]/value")},
      {"two indexes, beyond the end", [&](bool& f) {
         // Index 3 is one past the three layers. That counts as not found, whereas a negative
         // index raises an error.
         return reader.getString("SOILS", 0, "layers", 3, "value", f); },
       "", false, notFound("SOILS[0]/layers[3]/value")},
      {"empty element", [&](bool& f) { return str(reader.getInt("SOILS", 1, "name", f)); },
       "-2147483648", false, notFound("SOILS[1]/name")},
      {"null element", [&](bool& f) { return str(reader.getDoubleVector("SOILS", 2, "name", f)); },
       "{}", false, notFound("SOILS[2]/name")},
      {"index on no array", [&](bool& f) { return str(reader.getIntVector("A", 0, "x", f)); },
       "{}", false, notFound("A[0]/x")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set to the opposite of the expectation for the same reason as in the path test.
    bool found = !c.found;
    std::string value;
    EXPECT_EQ(errorsOf([&] { value = c.get(found); }), c.printed);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(found, c.found);
  }
}

// The forms without a found flag fall back without printing, both for an absent value and for one
// of the wrong kind.
TEST(JSONReaderPaths, DefaultFormsAreSilent) {
  const JSONReader reader(document);
  const std::string t = "SIMULATION/TIME/";
  EXPECT_EQ(errorsOf([&] {
              EXPECT_EQ(reader.getDouble(t + "start", 0.02), 0.02);
              EXPECT_EQ(reader.getDouble(t + "end", 0.02), 3600.0);
              // The value is there but is the text "run", so the default 7 comes back.
              EXPECT_EQ(reader.getInt(t + "name", 7), 7);
              EXPECT_TRUE(reader.getBool(t + "missing", true));
              EXPECT_EQ(reader.getString(t + "end", "none"), "none");
              EXPECT_EQ(reader.getStringVector(t + "nul", {"x"}), std::vector<std::string>{"x"});
              // A present list wins over the empty default, and its elements are cut as in the
              // flag form: 2.5 to 2 and -3.7 to -3.
              EXPECT_EQ(reader.getIntVector(t + "list", {}), (std::vector<std::int32_t>{1, 2, -3}));
              EXPECT_EQ(reader.getArraySize("SOILS", 0, "layers"), 3);
              // Without a flag or a default, the size of an absent array is 0, here for an index
              // beyond the four elements.
              EXPECT_EQ(reader.getArraySize("SOILS", 9, "layers"), 0);
              EXPECT_EQ(reader.getDouble("SOILS", 0, "layers", 1, "value", 1.5), 1.5);
              EXPECT_EQ(reader.getString("SOILS", 0, "name", "x"), "sand");
              EXPECT_EQ(reader.getDoubleVector("SOILS", 1, "v", {2.0}), std::vector<double>{2.0});
            }),
            "");
}

// An absent key is an ordinary result, but looking up a key inside a number or an array is an
// error that passes to the caller as the nlohmann exception.
TEST(JSONReaderPaths, WalkingBelowAValueRaisesTheLibraryError) {
  const JSONReader reader(document);
  bool found = false;
  EXPECT_THROW(reader.getString("A/B", found), nlohmann::json::type_error);
  // A default does not suppress the error.
  EXPECT_THROW(reader.getString("ARRAY/B", "x"), nlohmann::json::type_error);
  // Index 3 exists and holds the number 7, so the key lookup below it fails. An index on something
  // that is no array, as in A[0]/x, is merely not found.
  EXPECT_THROW(reader.getInt("SOILS", 3, "x", found), nlohmann::json::type_error);
  EXPECT_THROW(reader.getInt("SOILS", -1, "x", found), nlohmann::json::out_of_range);
  // The list holds numbers, and a number does not convert to a text. By contrast, asking for a
  // list where a single text stands gives an empty vector.
  EXPECT_THROW(reader.getStringVector("SIMULATION/TIME/list", found), nlohmann::json::type_error);
  try {
    reader.getDouble("A/B", found);
  } catch (const nlohmann::json::type_error& e) {
    // nlohmann uses id 305 for operator[] applied to a value of an unsuitable type, which tells
    // this error from a failed conversion.
    EXPECT_EQ(e.id, 305);
  }
}

TEST(JSONReaderPaths, MemberNamesAndIndexedPathTexts) {
  const JSONReader reader(R"({"b": {}, "a": {"x": 1}, "c": [1], "d": 4, "list": [1, {"k": 1}]})");
  // Only members whose values are objects are named, an empty one included; "c", "d" and "list"
  // are left out. The order is alphabetical, as nlohmann::json sorts its keys, not that of the
  // text.
  EXPECT_EQ(reader.getObjectMemberNames(""), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(reader.getObjectMemberNames("d"), std::vector<std::string>{});
  EXPECT_EQ(reader.getObjectMemberNames("missing"), std::vector<std::string>{});
  // An array is not treated like the number above: it raises the error nlohmann has for asking a
  // key of an iterator that is not on an object.
  EXPECT_THROW(reader.getObjectMemberNames("list"), nlohmann::json::invalid_iterator);
  // The text is only composed; no "P" exists in the document.
  EXPECT_EQ(reader.indexedPath("P", 3, "q"), "P[3]/q");
  EXPECT_EQ(reader.indexedPath("P", 0, "q", 1, "r"), "P[0]/q[1]/r");
}

TEST(JSONReaderConstruction, TextFileOrClearFailure) {
  const JSONReader text(R"({"b": [1, 2], "a": "\u00fc"})");
  EXPECT_EQ(text.getFileName(), "");
  // The dump is compact, has its keys sorted and writes the escaped character out as itself.
  EXPECT_EQ(text.dump(), "{\"a\":\"\u00fc\",\"b\":[1,2]}");
  // A bare number is a complete JSON document, so "42" is parsed and not taken for a file name.
  EXPECT_EQ(JSONReader("42").dump(), "42");

  const std::string name = h5io::test::freshPath("command.json");
  // The temporary stream is closed at the end of this statement, so the content is on disk before
  // the reader opens the file.
  std::ofstream(name) << R"({"SETUP": {"KORVHPC": {"KORVPLANE_2D": {"name": "x"}}}})";
  const JSONReader file(name);
  EXPECT_EQ(file.getFileName(), name);
  EXPECT_EQ(file.getString("SETUP/KORVHPC/KORVPLANE_2D/name", "-"), "x");

  const std::string missing = h5io::test::freshPath("missing.json");
  // The braces matter: JSONReader(missing); would declare a variable called missing instead of
  // constructing a reader from the name.
  EXPECT_EQ(korv::testing::failureReport([&] { JSONReader{missing}; }), " -> input file <" + missing + "> not found.\n");

  const std::string broken = h5io::test::freshPath("broken.json");
  std::ofstream(broken) << "{\"SETUP\": ";
  const std::string printed = korv::testing::failureReport([&] { JSONReader{broken}; });
  // rfind from position 0 tests for a prefix. The parser's own reason follows it and is not pinned
  // down.
  EXPECT_EQ(printed.rfind(" -> input file <" + broken + "> is not valid JSON: ", 0), 0u) << printed;

  // A key given twice, in a file and in a text, is refused naming the key and its object.
  const std::string twice = h5io::test::freshPath("twice.json");
  const std::string repeated =
      R"({"SETUP": {"KORVHPC": {"KORVPLANE_2D": {"HYDRAULICS": {"FRICTION": {"type": "manning",)"
      R"( "default_friction": 0.03, "default_friction": 0.3}}}}}})";
  std::ofstream(twice) << repeated;
  // Ends at the semicolon, so whatever the report says after it is not compared.
  const std::string reason =
      "the key \"default_friction\" is given twice in the object /SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/FRICTION;";
  EXPECT_EQ(korv::testing::failureReport([&] { JSONReader{twice}; })
                .rfind(" -> input file <" + twice + "> is not valid JSON: " + reason, 0),
            0u);
  // The same content given as text fails under a different heading and is not tried as a file
  // name.
  EXPECT_EQ(korv::testing::failureReport([&] { JSONReader{repeated}; })
                .rfind(" -> the JSON text is not valid: " + reason, 0),
            0u);
}

}  // namespace
