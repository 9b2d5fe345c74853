// Every tag of the inputs reaches the model, or says that it does not. The test walks the
// parser's own block and tag definitions (the command file and the 1D geometry file) and the
// 2D model's JSON schema, finds for each tag the member it fills (from the block class's
// defineTags) and the code outside the parser that reads that member or a getter of it, and
// for each JSON key the setup code that names it. docs/vocabulary.md is the table it makes.
#include "VocabularyReads.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace korv::vocabulary {
namespace {

const Table& table() {
  static const Table made = makeTable(KORV_SOURCE_DIR);
  return made;
}

std::string listed(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text;
}

void writeSource(const std::string& root, const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(root + "/" + path).parent_path());
  std::ofstream(root + "/" + path) << text;
}

// The reading on a small checkout: a block class whose tags the model reads directly, through
// a getter, as a pointer to a member, only in a comment, only in a string, not at all, or only
// from a file that cannot see the class; and tags whose members share their names with those of
// another block (`shared`, read only through that block's objects, typed by their declarations
// or along the blocks' child pointers) or with a parameter of the parser core's getters (`name`).
TEST(Vocabulary, TheReadingTellsATagThatReachesNothingFromOneThatIsRead) {
  const std::string root = korv::testing::testFolder();
  writeSource(root, "internalLibs/KORVMD_libs/src/KORVparse/InputBlock.h",
              "class InputBlock {\n"
              " public:\n"
              "  const Tag* getTagNamed(const std::string& name) const { return find(name); }\n"
              "};\n");
  writeSource(root, "internalLibs/KORVMD_libs/src/KORVparse/IRtoy.h",
              "#include \"KORVparse/InputBlock.h\"\n"
              "class IRother : public InputBlock {\n"
              " public:\n"
              "  void defineTags() override;\n"
              "  std::string shared;\n"
              "};\n"
              "class IRtoy : public InputBlock {\n"
              " public:\n"
              "  void defineTags() override;\n"
              "  double direct; int viaGetter; std::string pointed, commented, quoted, unread, hidden;\n"
              "  std::string shared, name;\n"
              "  std::vector<IRother*> other_ptrV;\n"
              "  int getViaGetter() const { return viaGetter * 2; }\n"
              "  void reset() { unread = \"\"; }\n"
              "};\n");
  writeSource(root, "internalLibs/KORVMD_libs/src/KORVparse/IRtoy.cpp",
              "#include \"KORVparse/IRtoy.h\"\n"
              "void IRtoy::defineTags() {\n"
              "  addLogicalTag(realTag(\"direct\", \"a; b\", \"\", \"1\", this, &direct, \"[m]\"));\n"
              "  addLogicalTag(usedIf(integerTag(\"via_getter\", \"\", \"\", \"1\", this, &viaGetter),\n"
              "                       \"type\", \"x\"));\n"
              "  const std::pair<const char*, std::string*> lists[] = {{\"pointed\", &pointed},\n"
              "      {\"commented\", &commented}, {\"quoted\", &quoted}, {\"unread\", &unread},\n"
              "      {\"hidden\", &hidden}, {\"shared\", &shared}, {\"name\", &name}};\n"
              "}\n"
              "void IRother::defineTags() { addLogicalTag(textTag(\"shared\", \"\", \"\", \"\", this, &shared)); }\n");
  writeSource(root, "internalLibs/KORVMD_libs/src/KORVmodel/Reader.cpp",
              "#include \"KORVparse/IRtoy.h\"\n"
              "double take(const KORVparse::IRtoy* block) {\n"
              "  // block->commented is only talked about\n"
              "  const char* text = \"block->quoted\";\n"
              "  auto member = &KORVparse::IRtoy::pointed;\n"
              "  return block->direct + block->getViaGetter();\n"
              "}\n"
              "std::string names(const KORVparse::IRtoy& block) {\n"
              "  std::string text = block.other_ptrV[0]->shared;\n"
              "  for (const auto* other : block.other_ptrV) text += other->shared;\n"
              "  const KORVparse::IRother* first = block.other_ptrV.front();\n"
              "  return text + first->shared + block.getTagNamed(\"x\")->text;\n"
              "}\n");
  writeSource(root, "src/Elsewhere.cpp", "double other(const Other& o) { return o.hidden; }\n");
  TagReading reading(root);
  struct Case {
    const char* tag;
    std::vector<std::string> members;
    std::vector<std::string> readers;
    const char* blockClass = "IRtoy";
  };
  const Case cases[] = {
      {"direct", {"direct"}, {"KORVmodel"}},
      {"via_getter", {"viaGetter"}, {"KORVmodel"}},
      {"pointed", {"pointed"}, {"KORVmodel"}},
      {"commented", {"commented"}, {}},
      {"quoted", {"quoted"}, {}},
      {"unread", {"unread"}, {}},
      {"hidden", {"hidden"}, {}},
      {"absent", {}, {}},
      {"shared", {"shared"}, {}},
      {"shared", {"shared"}, {"KORVmodel"}, "IRother"},
      {"name", {"name"}, {}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> members = reading.membersOf(c.blockClass, c.tag);
    EXPECT_EQ(members, c.members) << c.blockClass << " " << c.tag;
    EXPECT_EQ(reading.readersOf(c.blockClass, members), c.readers) << c.blockClass << " " << c.tag;
  }
}

// A tag that the user sets and the reference describes, but that nothing outside the parser
// takes, changes nothing: either the model is missing the code its documentation promises, or
// the tag must say that it is read and not used.
TEST(Vocabulary, EveryTagOfTheCommandFilesReachesTheModelOrSaysItIsNotUsed) {
  std::vector<std::string> unread;
  std::vector<std::string> unbound;
  std::vector<std::string> markedButRead;
  for (const TagRow& row : table().tags) {
    const std::string where = row.block + ": tag '" + row.tag + "' (" + row.blockClass + ")";
    if (row.members.empty())
      unbound.push_back(where + ": the member it fills is not found in " + row.blockClass +
                        "::defineTags; name it in the bindings of VocabularyReads.cpp");
    else if (row.readers.empty() && row.notUsedReason.empty())
      unread.push_back(where + ", member " + row.members.front() +
                       ": no code outside KORVparse reads it. Build what its description "
                       "promises, or, where the model is meant to ignore it, wrap its "
                       "definition in readNotUsed(tag, reason) in " + row.blockClass +
                       "::defineTags");
    else if (!row.readers.empty() && !row.notUsedReason.empty())
      markedButRead.push_back(where + " is marked as not used but is read in " +
                              joined(row.readers) + ": remove its readNotUsed mark");
  }
  EXPECT_TRUE(unread.empty()) << unread.size() << " tags reach nothing:" << listed(unread);
  EXPECT_TRUE(unbound.empty()) << listed(unbound);
  EXPECT_TRUE(markedButRead.empty()) << listed(markedButRead);
}

TEST(Vocabulary, EveryKeyOfThe2DModelsSchemaIsTakenByTheSetupOrRefused) {
  std::vector<std::string> untaken;
  for (const KeyRow& row : table().keys)
    if (row.readers.empty() && row.refusal.empty())
      untaken.push_back(row.path +
                        ": no code of the 2D setup names this key. Build what the key means, or "
                        "refuse it at validation with a clear message (src/setup/UntakenKeys.h)");
  EXPECT_TRUE(untaken.empty()) << untaken.size() << " keys are dropped:" << listed(untaken);
}

// The table in docs/ is the one the sources give; after a change it is written anew from the
// copy this test leaves in its folder.
TEST(Vocabulary, TheTableInDocsIsCurrent) {
  const std::string fresh = tableText(table());
  const std::string written = korv::testing::testFolder() + "/vocabulary.md";
  std::ofstream(written) << fresh;
  const std::string stored = std::string(KORV_SOURCE_DIR) + "/docs/vocabulary.md";
  std::ifstream in(stored);
  std::ostringstream text;
  text << in.rdbuf();
  const std::vector<std::string> expected = linesOf(fresh);
  const std::vector<std::string> actual = linesOf(text.str());
  std::size_t line = 0;
  while (line < expected.size() && line < actual.size() && expected[line] == actual[line]) ++line;
  EXPECT_TRUE(line == expected.size() && line == actual.size())
      << "docs/vocabulary.md differs from the sources from line " << line + 1 << " ("
      << (line < expected.size() ? expected[line] : std::string("end of table")) << "); write it "
      << "anew: cp " << written << " docs/vocabulary.md";
}

}  // namespace
}  // namespace korv::vocabulary
