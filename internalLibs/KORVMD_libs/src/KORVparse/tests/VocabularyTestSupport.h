// Test support of the block vocabularies: files in the test's own folder (which serves as the
// working directory of relative file names), texts parsed through a real root, and the
// messages that validation leaves anywhere in a tree.
#pragma once

#include "ParserTestSupport.h"

#include "KORVcore/Settings.h"
#include "TestFolder.h"

#include <fstream>
#include <string>
#include <vector>

namespace KORVparse::test {


// Writes text into the file name of the test's folder; returns its path.
inline std::string writeFile(const std::string& name, const std::string& text) {
  const std::string path = korv::testing::testFolder() + "/" + name;
  std::ofstream(path) << text;
  return path;
}

// The text of a KRG geometry file with a cross section of each name, in order, 100 m apart: a
// trapezoid 20 m wide at its top, 10 m at its bed, the bed at 400 m falling 1 per mille; each
// placed in the plan, its first node at x = 100 m per section on y = 0, its line towards -y.
inline std::string geometryWith(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string bed = std::to_string(400.0 - 0.1 * static_cast<double>(i));
    const std::string top = std::to_string(405.0 - 0.1 * static_cast<double>(i));
    text += "CROSS_SECTION {\n name = " + names[i] + "\n distance_coord = " +
            std::to_string(0.1 * static_cast<double>(i)) + "\n left_point_global_coords = (" +
            std::to_string(100 * i) + ",0," + top + ")\n orientation_angle = 270\n" +
            " node_coords = ((0," + top + "),(5," + bed + "),(15," + bed + "),(20," + top +
            "))\n}\n";
  }
  return text;
}

// The text with its first occurrence of from replaced by to (from must occur).
inline std::string edited(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Parses like a program does before validating: structural errors throw, refused values stay
// in their tags, then the defaults are filled in.
inline void parseWithDefaults(InputBlock& root, const std::string& text) {
  parseThrowing(root, text, "model.krc");
  root.addDefaultTags();
}

// What the last validation found: the messages of every block and tag, in tree order (a
// block's own, then its tags', then its sub-blocks').
struct Findings {
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};

inline void collectFindings(const InputBlock& block, Findings& findings) {
  const auto append = [](std::vector<std::string>& to, const std::vector<std::string>& from) {
    to.insert(to.end(), from.begin(), from.end());
  };
  append(findings.errors, block.getErrors());
  append(findings.warnings, block.getWarnings());
  for (std::size_t i = 0; i < block.getNumTags(); ++i) {
    append(findings.errors, block.getTag(i)->getErrors());
    append(findings.warnings, block.getTag(i)->getWarnings());
  }
  for (std::size_t i = 0; i < block.getNumBlocks(); ++i)
    collectFindings(*block.getBlock(i), findings);
}

// No error, and one warning that holds `part` (none when `part` is empty).
inline void expectOnlyWarning(const Findings& found, const std::string& part, const std::string& what) {
  EXPECT_TRUE(found.errors.empty()) << what << ": " << ::testing::PrintToString(found.errors);
  ASSERT_EQ(found.warnings.size(), part.empty() ? 0u : 1u) << what << ": " << ::testing::PrintToString(found.warnings);
  if (!part.empty()) {
    EXPECT_NE(found.warnings[0].find(part), std::string::npos) << what << ": " << found.warnings[0];
  }
}

// Validates the tree and returns what it found; the count validate returned is checked
// against the errors found.
inline Findings validated(InputBlock& root) {
  const int count = root.validate();
  Findings findings;
  collectFindings(root, findings);
  EXPECT_EQ(count, static_cast<int>(findings.errors.size()));
  return findings;
}

// Settings restored after each test; relative file names resolve in the test's folder and
// errors of the message reporter do not end the process.
class InTestFolder : public Korvella::test::SettingsGuard {
protected:
  void SetUp() override {
    Korvella::getSettings().workingDirectory = korv::testing::testFolder();
    Korvella::getSettings().continueOnError = true;
  }

  // What validation finds in a command-file text parsed with its defaults.
  static Findings findingsOf(const std::string& text) {
    KorvellaInputRoot root;
    parseWithDefaults(root, text);
    return validated(root);
  }

  static std::vector<std::string> errorsOf(const std::string& text) {
    return findingsOf(text).errors;
  }
};

}  // namespace KORVparse::test
