// A plain reading of the C++ sources of the checkout for the vocabulary test: which code reads a
// member or calls a function, which string literals a file holds, and which headers a file
// sees through its includes. No parser of C++: comments are dropped and the contents of string
// and character literals blanked, so that a search for `->name` or `.name(` meets only code.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace korv::scan {

struct Literal {
  std::size_t at;  // where its opening quote stands in the code
  std::string text;
};

struct SourceFile {
  std::string path;  // relative to the checkout, with '/'
  // The text with comments replaced by blanks and the contents of string and character
  // literals by blanks (quotes kept), so that positions stay those of the file.
  std::string code;
  std::vector<Literal> literals;
  std::vector<std::string> includes;  // the texts of #include "..."
};

// The file read and blanked as above.
SourceFile readSource(const std::string& root, const std::string& relativePath);

// A letter, digit or '_'.
bool identifierChar(char c);
// True when `word` stands in the code at `at` as a whole identifier.
bool wordAt(const std::string& code, std::size_t at, const std::string& word);
// True when the code uses `word` as a whole identifier other than as the target of an
// assignment ("word = ...", "word += ...").
bool usesWord(const std::string& code, const std::string& word);
// Every place where `word` stands as a whole identifier.
std::vector<std::size_t> wordPlaces(const std::string& code, const std::string& word);

// The part of the code after `from` up to the end of the expression it stands in: the first ';'
// at its own depth of brackets, or the bracket that closes around it (so the rest of the
// argument list of a call that `from` stands in).
std::string restOfExpression(const std::string& code, std::size_t from);
// The identifiers that stand after a single '&' in the text (not "&&"), "this" left out.
std::vector<std::string> addressedNames(const std::string& text);

// A function body of the file: its name and the braces around its statements.
struct FunctionBody {
  std::string name;
  std::size_t begin;  // the opening brace
  std::size_t end;    // one past the closing brace
};
// The member functions of class `owner` that the file defines, in a .cpp as owner::name(...)
// {...}, in a header inline inside the class body.
std::vector<FunctionBody> memberFunctions(const SourceFile& file, const std::string& owner);

// Every source of the checkout below the given top folders (or the given files), by relative
// path; test folders left out.
class SourceTree {
public:
  SourceTree(std::string root, const std::vector<std::string>& folders);

  const std::map<std::string, SourceFile>& files() const { return files_; }
  const SourceFile* find(const std::string& relativePath) const;
  // The headers the file includes, itself and transitively, as relative paths of this tree.
  const std::set<std::string>& seenHeaders(const std::string& relativePath) const;

private:
  // The files an include text of `from` names: beside it first, else every file whose path ends
  // with the text.
  std::vector<std::string> resolve(const std::string& from, const std::string& include) const;

  std::string root_;
  std::map<std::string, SourceFile> files_;
  std::map<std::string, std::vector<std::string>> byFileName_;
  mutable std::map<std::string, std::set<std::string>> seen_;
};

}  // namespace korv::scan
