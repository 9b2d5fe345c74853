/*
 * Tells which block class stands in front of a "." or "->", working on the plain text of the code
 * without compiling it. The constructor scans the parser tree once and fills three maps keyed by
 * class name: bases, data members, and the block class a member holds. After that, receiverOf
 * reads backwards from an accessor: typeBefore peels off subscripts and brackets down to a name,
 * then either asks memberOf about its owner or has declaredType look for its declaration. An
 * "auto" declaration sends declarationAt back into typeBefore, so these functions are mutually
 * recursive and pass a depth along. The outside tree is kept by reference and must outlive the
 * object.
 */
#include "VocabularyReceivers.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

namespace korv::vocabulary {

namespace {

using scan::identifierChar;
using scan::SourceFile;

// Ends the recursion where a name is declared from itself: in "auto* b = b->child" the nearest
// declaration before the second b is this same one, so the reading would go round forever.
constexpr int deepest = 8;

bool blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Positions going backwards are exclusive ends: the result is one past the last character that is
// not blank, or 0 when there is none.
std::size_t skipBlanksBack(const std::string& code, std::size_t at) {
  while (at > 0 && blank(code[at - 1])) --at;
  return at;
}

std::size_t skipBlanks(const std::string& code, std::size_t at) {
  while (at < code.size() && blank(code[at])) ++at;
  return at;
}

// The bracket that opens the one that closes at `close` ('(' for ')', '[' for ']'); npos.
std::size_t openingBracket(const std::string& code, std::size_t close) {
  const char closing = code[close];
  const char opening = closing == ')' ? '(' : '[';
  int depth = 0;
  // Starts on the closing bracket itself, so depth is 1 before anything else is seen; in "f(a(b))"
  // the bracket at 6 leads to the one at 1. Testing before the decrement lets the unsigned index
  // reach 0 without wrapping.
  for (std::size_t i = close + 1; i-- > 0;) {
    if (code[i] == closing) ++depth;
    if (code[i] == opening && --depth == 0) return i;
  }
  return std::string::npos;
}

// The identifiers of a text, in order.
std::vector<std::string> identifiers(const std::string& text) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < text.size();) {
    if (!identifierChar(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && identifierChar(text[end])) ++end;
    // A word starting with a digit is dropped whole: "std::array<double, 3> x" gives std, array,
    // double, x.
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) words.push_back(text.substr(i, end - i));
    i = end;
  }
  return words;
}

// Every class or struct the file defines with a body: its name, its base list and its body.
struct ClassBody {
  std::string name;
  std::string bases;
  std::size_t open = 0, close = 0;
};

std::vector<ClassBody> classBodies(const std::string& code) {
  std::vector<ClassBody> bodies;
  for (const char* keyword : {"class", "struct"})
    for (const std::size_t at : scan::wordPlaces(code, keyword)) {
      std::size_t start = skipBlanks(code, at + std::string(keyword).size());
      std::size_t end = start;
      while (end < code.size() && identifierChar(code[end])) ++end;
      if (end == start) continue;
      std::size_t open = end;
      // A ";" first means a forward declaration, and a parenthesis means the keyword stood in a
      // parameter or another use; neither has a body to record.
      while (open < code.size() && code[open] != '{' && code[open] != ';' && code[open] != '(' && code[open] != ')')
        ++open;
      if (open >= code.size() || code[open] != '{') continue;
      int depth = 0;
      std::size_t close = open;
      for (; close < code.size(); ++close) {
        if (code[close] == '{') ++depth;
        if (code[close] == '}' && --depth == 0) break;
      }
      const std::string head = code.substr(end, open - end);
      const std::size_t colon = head.find(':');
      bodies.push_back({code.substr(start, end - start), colon == std::string::npos ? "" : head.substr(colon + 1),
                        open, close});
    }
  return bodies;
}

}  // namespace

ReceiverTyping::ReceiverTyping(const scan::SourceTree& parser, const scan::SourceTree& outside) : outside_(outside) {
  std::vector<std::pair<const SourceFile*, ClassBody>> bodies;
  for (const auto& [path, file] : parser.files())
    for (const ClassBody& body : classBodies(file.code)) {
      bodies.emplace_back(&file, body);
      // Creates an empty entry even for a class without bases, since the keys of bases_ serve as
      // the set of known block classes. All names must be in before the second pass, which looks
      // up bases and held blocks that may be defined in later files.
      bases_[body.name];
    }
  for (const auto& [file, body] : bodies) {
    for (const std::string& base : identifiers(body.bases))
      if (bases_.count(base) > 0) bases_[body.name].insert(base);
    // The data members: the statements of the body outside its functions and bracket pairs
    // ("std::vector<IRbndr2d*> bndr_ptrV;", "std::string name = \"x\";"), a member holding a
    // block with that block's class.
    const std::string& code = file->code;
    int depth = 0;
    bool function = false;  // the statement declares or defines a function
    std::string statement;
    for (std::size_t i = body.open + 1; i < body.close; ++i) {
      const char c = code[i];
      if (c == '(' && depth == 0) function = true;
      // Depth changes before the tests below, so an opening bracket is already outside the
      // statement and the "}" that returns to 0 ends it. "std::vector<int> v{1, 2};" thus gives
      // "std::vector<int> v" at the brace, then an empty statement at the ";", which addMember
      // ignores.
      if (c == '{' || c == '(') ++depth;
      if (c == '}' || c == ')') --depth;
      if (depth == 0 && c != ';' && c != '}' && c != ')') statement += c;
      if (depth == 0 && (c == ';' || c == '}')) {
        if (!function) addMember(body.name, statement);
        statement.clear();
        function = false;
      }
    }
  }
}

void ReceiverTyping::addMember(const std::string& owner, std::string statement) {
  // The initialiser or the size goes; a declaration ends with its name.
  const std::size_t end = statement.find_first_of("=[");
  if (end != std::string::npos) statement.resize(end);
  // Drops an access label: "public: int count" leaves " int count". Where the last colon belongs
  // to "::" the label stays, which does no harm because the name is taken from the end.
  const std::size_t colon = statement.rfind(':');
  if (colon != std::string::npos && (colon == 0 || statement[colon - 1] != ':')) statement.erase(0, colon + 1);
  const std::vector<std::string> words = identifiers(statement);
  if (words.size() < 2) return;
  const std::string& name = words.back();
  members_[owner].insert(name);
  // Goes from the name leftwards, so the last block class in the type wins: for "std::map<IRa,
  // IRb*> m" that is IRb, the mapped value.
  for (auto word = words.rbegin() + 1; word != words.rend(); ++word)
    if (bases_.count(*word) > 0) {
      heldBlocks_[owner][name] = *word;
      return;
    }
}

std::vector<std::string> ReceiverTyping::lineage(const std::string& blockClass) const {
  std::vector<std::string> classes{blockClass};
  // The list grows while it is walked, hence the index instead of an iterator. Adding a class only
  // once keeps a shared base single and guarantees an end.
  for (std::size_t i = 0; i < classes.size(); ++i) {
    const auto bases = bases_.find(classes[i]);
    if (bases == bases_.end()) continue;
    for (const std::string& base : bases->second)
      if (std::find(classes.begin(), classes.end(), base) == classes.end()) classes.push_back(base);
  }
  return classes;
}

bool ReceiverTyping::declares(const std::string& blockClass, const std::string& member) const {
  for (const std::string& owner : lineage(blockClass)) {
    const auto declared = members_.find(owner);
    if (declared != members_.end() && declared->second.count(member) > 0) return true;
  }
  return false;
}

// Two classes that merely share a base are not related: neither occurs in the other's lineage.
bool ReceiverTyping::related(const std::string& a, const std::string& b) const {
  const std::vector<std::string> ofA = lineage(a), ofB = lineage(b);
  return std::find(ofA.begin(), ofA.end(), b) != ofA.end() || std::find(ofB.begin(), ofB.end(), a) != ofB.end();
}

Receiver ReceiverTyping::receiverOf(const SourceFile& file, std::size_t at) const { return typeBefore(file, at, 0); }

Receiver ReceiverTyping::memberOf(const std::string& blockClass, const std::string& member) const {
  for (const std::string& owner : lineage(blockClass)) {
    const auto held = heldBlocks_.find(owner);
    if (held == heldBlocks_.end()) continue;
    const auto found = held->second.find(member);
    if (found != held->second.end()) return {Receiver::Kind::block, found->second};
  }
  // A member that holds no block (a text, a number, a list of values), or a function's result.
  return {Receiver::Kind::other, ""};
}

// Example: for "block.other_ptrV[0]->shared" with `end` at the "-", "[0]" is stripped, other_ptrV
// is read as the name, and the "." before it sends the reading on to block. If block is declared
// as IRtoy, memberOf gives the class that IRtoy's other_ptrV holds.
Receiver ReceiverTyping::typeBefore(const SourceFile& file, std::size_t end, int depth) const {
  if (depth > deepest) return {};
  const std::string& code = file.code;
  std::size_t i = skipBlanksBack(code, end);
  // A subscript: an element of what the name holds, which the held class stands for.
  while (i > 0 && code[i - 1] == ']') {
    const std::size_t open = openingBracket(code, i - 1);
    if (open == std::string::npos) return {};
    i = skipBlanksBack(code, open);
  }
  if (i > 0 && code[i - 1] == ')') {
    const std::size_t open = openingBracket(code, i - 1);
    if (open == std::string::npos) return {};
    // A call's result is not followed; "(*it)" or "(*blocks[k])" is what it holds.
    const std::size_t before = skipBlanksBack(code, open);
    // A name before the bracket is a call such as "front()"; a ">" is a template call or a cast.
    if (before > 0 && (identifierChar(code[before - 1]) || code[before - 1] == '>')) return {};
    // Reads from just inside the closing bracket, so in "(*blocks[k])" the name is found without
    // the "*" having to be handled.
    return typeBefore(file, i - 1, depth + 1);
  }
  std::size_t start = i;
  while (start > 0 && identifierChar(code[start - 1])) --start;
  if (start == i || std::isdigit(static_cast<unsigned char>(code[start]))) return {};
  const std::string name = code.substr(start, i - start);
  if (name == "this") return {};
  const std::size_t before = skipBlanksBack(code, start);
  const bool arrow = before >= 2 && code.compare(before - 2, 2, "->") == 0;
  if (arrow || (before >= 1 && code[before - 1] == '.')) {
    const Receiver owner = typeBefore(file, before - (arrow ? 2 : 1), depth + 1);
    if (owner.kind == Receiver::Kind::block) return memberOf(owner.blockClass, name);
    // A member of a non-block object is no block either, and one of an unknown object stays
    // unknown.
    return {owner.kind, ""};
  }
  if (before >= 2 && code.compare(before - 2, 2, "::") == 0) return {};
  return declaredType(file, name, start, depth);
}

Receiver ReceiverTyping::declaredType(const SourceFile& file, const std::string& name, std::size_t use,
                                      int depth) const {
  // The nearest declaration before the use in the file, else one in a header the file sees (a
  // member of the class whose function reads it).
  const std::vector<std::size_t> places = scan::wordPlaces(file.code, name);
  // Only nullopt moves the search to an earlier place. A declaration whose type cannot be told
  // answers unknown and ends it, so that an older variable of the same name is not taken instead.
  for (auto place = places.rbegin(); place != places.rend(); ++place)
    if (*place < use)
      if (const std::optional<Receiver> found = declarationAt(file, name, *place, depth)) return *found;
  for (const std::string& path : outside_.seenHeaders(file.path)) {
    const SourceFile* header = outside_.find(path);
    if (header == nullptr || header == &file) continue;
    for (const std::size_t place : scan::wordPlaces(header->code, name))
      if (const std::optional<Receiver> found = declarationAt(*header, name, place, depth)) return *found;
  }
  return {};
}

// What the declaration of `name` at `at` declares: its type's block class, another type, or, for
// a name declared `auto` from what cannot be followed, unknown; none where `name` is not declared
// at `at`.
std::optional<Receiver> ReceiverTyping::declarationAt(const SourceFile& file, const std::string& name, std::size_t at,
                                                      int depth) const {
  const std::string& code = file.code;
  const std::size_t after = skipBlanks(code, at + name.size());
  // What may follow a declared name. A "(" is left out, as it follows a function or a call, and
  // "::" and "==" are excluded although their first characters are in the list.
  if (after >= code.size() || std::string(";=,){[:").find(code[after]) == std::string::npos ||
      code.compare(after, 2, "::") == 0 || code.compare(after, 2, "==") == 0)
    return std::nullopt;
  const std::size_t typeEnd = skipBlanksBack(code, at);
  if (typeEnd == 0) return std::nullopt;
  const char last = code[typeEnd - 1];
  if (!identifierChar(last) && last != '*' && last != '&' && last != '>') return std::nullopt;
  // For "take(const KORVparse::IRtoy* block)" the text runs from after the "(" to the "*", giving
  // "const KORVparse::IRtoy*".
  std::size_t typeStart = typeEnd;
  while (typeStart > 0 && std::string(";{}(,").find(code[typeStart - 1]) == std::string::npos) --typeStart;
  const std::string type = code.substr(typeStart, typeEnd - typeStart);
  // These characters belong to expressions: the "-" rejects "a->name", whose ">" passed the test
  // above as the end of a template type.
  if (type.find_first_of("=.!?+-\"/%|^") != std::string::npos) return std::nullopt;
  const std::vector<std::string> words = identifiers(type);
  if (words.empty()) return std::nullopt;
  // "return block;" has the same shape as a type followed by a name.
  for (const char* statement : {"return", "delete", "new", "case", "throw", "goto", "else", "do", "co_return"})
    if (words.front() == statement) return std::nullopt;
  for (auto word = words.rbegin(); word != words.rend(); ++word)
    if (bases_.count(*word) > 0) return Receiver{Receiver::Kind::block, *word};
  for (const std::string& word : words) {
    if (word != "auto") continue;
    // An "auto" parameter, for instance, has no initialiser to follow.
    if (code[after] != '=' && code[after] != ':') return Receiver{};
    const std::size_t from = after + 1;
    // Types the initialiser or range from its end: in "for (const auto* other : block.other_ptrV)"
    // the reading starts behind other_ptrV and yields the class held there.
    return typeBefore(file, from + scan::restOfExpression(code, from).size(), depth + 1);
  }
  return Receiver{Receiver::Kind::other, ""};
}

}  // namespace korv::vocabulary
