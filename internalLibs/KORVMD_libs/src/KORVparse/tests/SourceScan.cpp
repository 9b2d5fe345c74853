/*
 * Reads C++ sources as plain text and answers questions about them without compiling: where a word
 * stands, whether it is used beyond being assigned, which member functions have bodies, and which
 * headers a file reaches. readSource blanks comments and the contents of literals but keeps the
 * length of the text, so offsets into the code are also offsets into the file. The searches for
 * words, braces and function bodies build on that blanked text. SourceTree reads its files in the
 * constructor; resolve and seenHeaders then work on the stored files alone.
 */
#include "SourceScan.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace korv::scan {

// The cast is needed because std::isalnum is undefined for negative values, which a plain char can
// hold for bytes above 127.
bool identifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

namespace {

bool sourceName(const std::filesystem::path& path) {
  // extension() gives just the last part, so "config.h.in" counts through ".in". The comparison is
  // case-sensitive.
  const std::string extension = path.extension().string();
  return extension == ".cpp" || extension == ".h" || extension == ".hpp" || extension == ".cc" ||
         extension == ".in";
}

// The escape-aware end of a quoted literal that starts at `at` (its quote); one past the closing
// quote, or the end of the line for an unclosed one.
std::size_t quotedEnd(const std::string& text, std::size_t at, std::string& value) {
  const char quote = text[at];
  std::size_t i = at + 1;
  while (i < text.size() && text[i] != quote && text[i] != '\n') {
    // A backslash and the character after it are taken together, so an escaped quote does not end
    // the literal. A backslash as the very last character of the text is kept as it is.
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char escaped = text[i + 1];
      // Just \n and \t are translated; for other escapes the character after the backslash is
      // kept, which is right for \" and \\.
      value += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
      i += 2;
    } else {
      value += text[i++];
    }
  }
  return std::min(text.size(), i + 1);
}

// Blanks text[from, to) but its line ends, so that positions stay those of the file.
void blank(std::string& code, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i)
    if (code[i] != '\n') code[i] = ' ';
}

}  // namespace

SourceFile readSource(const std::string& root, const std::string& relativePath) {
  // Binary mode keeps each byte; a text mode that turns CR LF into one character would shift the
  // positions against the file.
  std::ifstream in(std::filesystem::path(root) / relativePath, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the source " + relativePath);
  std::ostringstream text;
  text << in.rdbuf();
  SourceFile file;
  file.path = relativePath;
  file.code = text.str();
  // The text is blanked in place while it is scanned, so the value of a literal has to be taken
  // before its range is blanked.
  std::string& code = file.code;
  std::size_t i = 0;
  while (i < code.size()) {
    const char c = code[i];
    const char next = i + 1 < code.size() ? code[i + 1] : '\0';
    if (c == '/' && next == '/') {
      // Without a further line end find gives npos, which std::min turns into the end of the text.
      // The line end itself is not blanked.
      const std::size_t end = std::min(code.size(), code.find('\n', i));
      blank(code, i, end);
      i = end;
    } else if (c == '/' && next == '*') {
      const std::size_t close = code.find("*/", i + 2);
      const std::size_t end = close == std::string::npos ? code.size() : close + 2;
      blank(code, i, end);
      i = end;
    } else if (c == 'R' && next == '"' && (i == 0 || !identifierChar(code[i - 1]))) {
      // A raw literal R"delimiter( ... )delimiter".
      const std::size_t open = code.find('(', i + 2);
      if (open == std::string::npos) break;
      // For R"x(ab)x" the text between the quote and the parenthesis is x, so the closing sequence
      // is )x" and the value is ab. A quote or a plain parenthesis inside the value does not end
      // it.
      const std::string close = ")" + code.substr(i + 2, open - i - 2) + "\"";
      const std::size_t last = code.find(close, open);
      const std::size_t end = last == std::string::npos ? code.size() : last + close.size();
      // The recorded position is that of the quote, not of the R, as for ordinary literals.
      file.literals.push_back({i + 1, code.substr(open + 1, std::min(last, code.size()) - open - 1)});
      blank(code, i + 2, end - 1);
      i = end;
    } else if (c == '"' || (c == '\'' && (i == 0 || !std::isdigit(static_cast<unsigned char>(code[i - 1]))))) {
      // A single quote right after a digit is a separator, as in 1'000, and does not get here;
      // taken as a literal it would swallow the code behind it.
      std::string value;
      const std::size_t end = quotedEnd(code, i, value);
      // Character literals are blanked but not recorded. Blanking them matters as well: a '{' left
      // in the code would upset the brace counting further down.
      if (c == '"') file.literals.push_back({i, value});
      blank(code, i + 1, end - 1);
      i = end;
    } else {
      ++i;
    }
  }
  // Includes are read from the literals after "#include".
  for (const Literal& literal : file.literals) {
    // In #include "a.h" the quote is at 9; stepping back over the blank gives 8, and the eight
    // characters before that are the directive. Includes in angle brackets are not literals and so
    // are not listed.
    std::size_t back = literal.at;
    while (back > 0 && (code[back - 1] == ' ' || code[back - 1] == '\t')) --back;
    if (back >= 8 && code.compare(back - 8, 8, "#include") == 0)
      file.includes.push_back(literal.text);
  }
  return file;
}

bool wordAt(const std::string& code, std::size_t at, const std::string& word) {
  if (code.compare(at, word.size(), word) != 0) return false;
  // Both neighbours are checked, so "veg" is not found in "veg_ptr" or "myveg". The position must
  // not lie beyond the end of the code, or compare throws.
  const bool startsAlone = at == 0 || !identifierChar(code[at - 1]);
  const std::size_t after = at + word.size();
  return startsAlone && (after >= code.size() || !identifierChar(code[after]));
}

std::vector<std::size_t> wordPlaces(const std::string& code, const std::string& word) {
  std::vector<std::size_t> places;
  // The search goes on one character further rather than one word further, so a rejected place
  // cannot hide an overlapping one.
  for (std::size_t at = code.find(word); at != std::string::npos; at = code.find(word, at + 1))
    if (wordAt(code, at, word)) places.push_back(at);
  return places;
}

bool usesWord(const std::string& code, const std::string& word) {
  for (const std::size_t at : wordPlaces(code, word)) {
    std::size_t after = at + word.size();
    while (after < code.size() && std::isspace(static_cast<unsigned char>(code[after]))) ++after;
    // A single '=' or one of += -= *= /= after the word counts as an assignment, while == does
    // not. With "x = 1; x += 2;" x is unused; "x == 1" or "x++" makes it used.
    const bool assigned =
        after < code.size() &&
        ((code[after] == '=' && (after + 1 >= code.size() || code[after + 1] != '=')) ||
         (after + 1 < code.size() && code[after + 1] == '=' &&
          std::string("+-*/").find(code[after]) != std::string::npos));
    if (!assigned) return true;
  }
  return false;
}

std::string restOfExpression(const std::string& code, std::size_t from) {
  int depth = 0;
  for (std::size_t i = from; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if (c == ')' || c == ']' || c == '}') {
      // A closing bracket without a partner ends the expression: starting at a in "(a + f(b)) * 2"
      // the depth goes to 1 and back to 0 around b, and the next ')' takes it to -1, which gives
      // "a + f(b)". A semicolon inside brackets, as in a lambda's body, does not end it.
      if (--depth < 0) return code.substr(from, i - from);
    } else if (c == ';' && depth == 0) {
      return code.substr(from, i - from);
    }
  }
  return code.substr(from);
}

std::vector<std::string> addressedNames(const std::string& text) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') continue;
    // A double '&' takes no address, so both characters are passed over.
    if ((i + 1 < text.size() && text[i + 1] == '&') || (i > 0 && text[i - 1] == '&')) {
      ++i;
      continue;
    }
    std::size_t start = i + 1;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    std::size_t end = start;
    while (end < text.size() && identifierChar(text[end])) ++end;
    // The name stops at the first character that is not part of an identifier: "&list[0]" gives
    // list. Numbers are dropped below, so "x & 1" adds nothing.
    const std::string name = text.substr(start, end - start);
    if (!name.empty() && name != "this" && !std::isdigit(static_cast<unsigned char>(name[0])))
      names.push_back(name);
  }
  return names;
}

namespace {

// One past the brace that closes the one at `open`.
std::size_t closingBrace(const std::string& code, std::size_t open) {
  // Plain counting is enough because braces in comments and literals are already blanked. An
  // unclosed brace gives the end of the code.
  int depth = 0;
  for (std::size_t i = open; i < code.size(); ++i) {
    if (code[i] == '{') ++depth;
    if (code[i] == '}' && --depth == 0) return i + 1;
  }
  return code.size();
}

// The identifier that ends just before `at` (blanks skipped), and where it starts.
std::string identifierBefore(const std::string& code, std::size_t at, std::size_t& start) {
  std::size_t end = at;
  while (end > 0 && std::isspace(static_cast<unsigned char>(code[end - 1]))) --end;
  // With no identifier there, start equals the end and the result is empty.
  start = end;
  while (start > 0 && identifierChar(code[start - 1])) --start;
  return code.substr(start, end - start);
}

// From the '(' of a parameter list: the '{' of the body when a definition follows (qualifiers,
// an initialiser list or a trailing return type between), npos for a declaration or a call.
std::size_t bodyAfterParameters(const std::string& code, std::size_t open) {
  int depth = 0;
  std::size_t i = open;
  for (; i < code.size(); ++i) {
    if (code[i] == '(') ++depth;
    if (code[i] == ')' && --depth == 0) break;
  }
  // Steps over the ')' that closes the parameters. From there words such as const or override are
  // passed until a character decides.
  for (++i; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '{') return i;
    // These characters show that no body follows: ';' ends a declaration, '=' begins "= default"
    // or "= 0", and ',' or ')' means a call inside a larger expression.
    if (c == ';' || c == '}' || c == '=' || c == ')' || c == '(' || c == ',')
      return std::string::npos;
    if (c == ':') {
      // An initialiser list: members with their bracketed values, up to the body.
      int brackets = 0;
      // In "A(int n) : a_(n), b_{n} {" the first '{' follows the name b_, so it opens a member's
      // value; the second follows a '}' and is the body. A ';' outside this pattern, as after a
      // conditional expression, means that there is no definition.
      for (++i; i < code.size(); ++i) {
        if (code[i] == '(' || (code[i] == '{' && brackets > 0)) ++brackets;
        else if (code[i] == ')' || (code[i] == '}' && brackets > 0)) --brackets;
        else if (code[i] == '{' && brackets == 0) {
          // "member{value}" or the body: the body follows a ')' or '}' and blanks.
          std::size_t back = i;
          while (back > 0 && std::isspace(static_cast<unsigned char>(code[back - 1]))) --back;
          if (code[back - 1] == ')' || code[back - 1] == '}') return i;
          ++brackets;
        } else if (code[i] == ';') {
          return std::string::npos;
        }
      }
      return std::string::npos;
    }
  }
  return std::string::npos;
}

}  // namespace

std::vector<FunctionBody> memberFunctions(const SourceFile& file, const std::string& owner) {
  const std::string& code = file.code;
  std::vector<FunctionBody> functions;
  // Records a function when a body follows its parameters and returns the end of that body. For a
  // declaration or a call it returns npos and records nothing, so the callers need not tell these
  // apart beforehand.
  const auto add = [&](const std::string& name, std::size_t parameters) {
    const std::size_t open = bodyAfterParameters(code, parameters);
    if (open == std::string::npos) return std::string::npos;
    const std::size_t end = closingBrace(code, open);
    functions.push_back({name, open, end});
    return end;
  };
  // Out of the class: owner::name(
  const std::string qualified = owner + "::";
  for (const std::size_t at : wordPlaces(code, owner)) {
    if (code.compare(at, qualified.size(), qualified) != 0) continue;
    std::size_t start = at + qualified.size();
    // The '~' is passed over, so a destructor is listed under the class name, just like a
    // constructor.
    if (start < code.size() && code[start] == '~') ++start;
    std::size_t end = start;
    while (end < code.size() && identifierChar(code[end])) ++end;
    std::size_t open = end;
    while (open < code.size() && std::isspace(static_cast<unsigned char>(code[open]))) ++open;
    if (end > start && open < code.size() && code[open] == '(')
      add(code.substr(start, end - start), open);
  }
  // Inside the class body: name(...) ... { ... }
  for (const std::size_t at : wordPlaces(code, owner)) {
    std::size_t keyword = 0;
    const std::string before = identifierBefore(code, at, keyword);
    if (before != "class" && before != "struct") continue;
    // Passes over a base class list to the class body. A ';' that comes first means a forward
    // declaration, which has no body to search.
    std::size_t open = at;
    while (open < code.size() && code[open] != '{' && code[open] != ';') ++open;
    if (open >= code.size() || code[open] == ';') continue;
    const std::size_t close = closingBrace(code, open);
    for (std::size_t i = open + 1; i < close; ++i) {
      if (code[i] != '(') continue;
      std::size_t nameStart = 0;
      const std::string name = identifierBefore(code, i, nameStart);
      // These keywords also stand before a parenthesis, and with a block behind it they would look
      // like function definitions.
      if (name.empty() || name == "if" || name == "for" || name == "while" || name == "switch" ||
          name == "return" || name == "sizeof")
        continue;
      const std::size_t end = add(name, i);
      // Jumping over the body keeps the calls and blocks inside it from being taken for members.
      // After a declaration the scan simply goes on to the next parenthesis.
      if (end != std::string::npos) i = end;
    }
  }
  return functions;
}

SourceTree::SourceTree(std::string root, const std::vector<std::string>& folders)
    : root_(std::move(root)) {
  namespace fs = std::filesystem;
  for (const std::string& folder : folders) {
    const fs::path top = fs::path(root_) / folder;
    // A name in the list may also be a single file; it is read whatever its extension. A name that
    // does not exist is passed over further down without an error.
    if (fs::is_regular_file(top)) {
      files_.emplace(folder, readSource(root_, folder));
      continue;
    }
    if (!fs::is_directory(top)) continue;
    for (auto entry = fs::recursive_directory_iterator(top); entry != fs::recursive_directory_iterator();
         ++entry) {
      // Stops the iterator from entering a tests folder at any depth. A top folder of that name is
      // still read, since just the entries below it are checked.
      if (entry->is_directory() && entry->path().filename() == "tests") {
        entry.disable_recursion_pending();
        continue;
      }
      if (!entry->is_regular_file() || !sourceName(entry->path())) continue;
      // generic_string gives forward slashes on each platform, so the keys can be compared with
      // include paths.
      const std::string relative = fs::relative(entry->path(), root_).generic_string();
      files_.emplace(relative, readSource(root_, relative));
    }
  }
  for (const auto& [path, file] : files_)
    byFileName_[fs::path(path).filename().string()].push_back(path);
}

const SourceFile* SourceTree::find(const std::string& relativePath) const {
  const auto found = files_.find(relativePath);
  return found == files_.end() ? nullptr : &found->second;
}

std::vector<std::string> SourceTree::resolve(const std::string& from,
                                             const std::string& include) const {
  namespace fs = std::filesystem;
  // The including file's own folder comes first, as with a quoted include: "../b/y.h" from
  // "src/a/x.cpp" becomes "src/b/y.h". If that file is known, no other candidate is considered.
  const std::string beside =
      (fs::path(from).parent_path() / include).lexically_normal().generic_string();
  if (files_.count(beside) > 0) return {beside};
  std::vector<std::string> named;
  const auto candidates = byFileName_.find(fs::path(include).filename().string());
  if (candidates == byFileName_.end()) return named;
  // The include must match the end of a path at a folder boundary: "io/File.h" fits
  // "src/io/File.h" but not "src/audio/File.h". Several files may fit, and all of them are
  // returned.
  for (const std::string& path : candidates->second)
    if (path.size() >= include.size() &&
        path.compare(path.size() - include.size(), include.size(), include) == 0 &&
        (path.size() == include.size() || path[path.size() - include.size() - 1] == '/'))
      named.push_back(path);
  return named;
}

const std::set<std::string>& SourceTree::seenHeaders(const std::string& relativePath) const {
  // The result is computed once for each file and kept in seen_, so repeated questions cost one
  // lookup.
  const auto known = seen_.find(relativePath);
  if (known != seen_.end()) return known->second;
  // The file counts as seen by itself. A path that the tree does not hold therefore gives a set
  // with just that path.
  std::set<std::string> seen{relativePath};
  std::vector<std::string> pending{relativePath};
  while (!pending.empty()) {
    const std::string current = pending.back();
    pending.pop_back();
    const SourceFile* file = find(current);
    if (file == nullptr) continue;
    for (const std::string& include : file->includes)
      for (const std::string& header : resolve(current, include))
        if (seen.insert(header).second) pending.push_back(header);
  }
  return seen_.emplace(relativePath, std::move(seen)).first->second;
}

}  // namespace korv::scan
