#include "KORVparse/grammar/InputParser.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KorvException.h"

#include <cstdio>
#include <istream>
#include <iterator>
#include <vector>

namespace KORVparse {

namespace {

constexpr std::size_t reservedTextSize = 200000;
// The text is held whole: a stream that does not end (a device) or a file far beyond any river
// model must not take the memory of the machine.
constexpr std::size_t maxTextSize = std::size_t(256) << 20;

enum class ParserState { ExpectName, BlockOpened, TagValue, BlockClosed, CreatingTag };

// Blanks every character of a comment ("//" to the line end, "/*" to "*/", not nested); the
// newlines stay, so line numbers stay those of the file. The character before the current one
// is taken as read, so "/*/" is a complete comment.
void removeComments(std::string& text) {
  bool inLineComment = false;
  bool inBlockComment = false;
  char previous = '\0';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inBlockComment) {
      if (previous == '*' && c == '/') inBlockComment = false;
      if (c != '\n') text[i] = ' ';
    } else if (inLineComment) {
      if (c == '\n')
        inLineComment = false;
      else
        text[i] = ' ';
    } else if (previous == '/' && (c == '/' || c == '*')) {
      (c == '/' ? inLineComment : inBlockComment) = true;
      text[i - 1] = ' ';
      text[i] = ' ';
    }
    previous = c;
  }
}

bool isNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

// The name being read: its characters, the line of the last character given to it, and whether
// white space followed its first character.
struct NameToken {
  std::string name;
  int line = 0;
  bool whitespaceFollowed = false;

  void clear() {
    name.clear();
    whitespaceFollowed = false;
  }

  // Takes one character while a name is expected; returns the next state.
  ParserState addChar(char c) {
    if (c == ' ' || c == '\t' || c == '\n') {
      if (!name.empty()) whitespaceFollowed = true;
      return ParserState::ExpectName;
    }
    if (c == '=') {
      if (name.empty()) throw InputParseError(7, "Found tag definition with empty tag name");
      return ParserState::TagValue;
    }
    if (c == '{') {
      if (name.empty()) throw InputParseError(6, "Found opening brace { with empty block name");
      return ParserState::BlockOpened;
    }
    if (c == '}') {
      if (!name.empty())
        throw InputParseError(
            5, "Found a closing brace '}' after a series of name characters '" + name + "'");
      return ParserState::BlockClosed;
    }
    if (whitespaceFollowed)
      throw InputParseError(8, "Found an invalid whitespace character in a name");
    if (!isNameCharacter(c))
      throw InputParseError(
          9, std::string("Found an invalid character '") + c + "' while expecting a name");
    name += c;
    return ParserState::ExpectName;
  }
};

// One reading of one text into the tree below the root.
class ParseRun {
public:
  ParseRun(InputBlock& root, bool throwOnError, const std::string& fileName)
      : stack_{&root}, throwOnError_(throwOnError), fileName_(fileName) {}

  // Runs the state machine over the text. In throwing mode errors leave with their line.
  void read(const std::string& text) {
    for (const char c : text) {
      if (skippingLine_) {
        if (c != '\n') {
          count(c);
          continue;
        }
        skippingLine_ = false;
      }
      try {
        interpret(c);
      } catch (InputParseError& error) {
        if (throwOnError_) {
          error.line = line_;
          throw error;
        }
        report(error.message);
        if (!resumeAfterLine(error.code, c)) {
          stopped_ = true;
          return;
        }
      }
    }
  }

  // Checks how the text ended and fills in the defaults (reporting mode).
  void finish(InputBlock& root) {
    if (!stopped_) {
      const std::string message = endMessage();
      if (!message.empty()) {
        if (throwOnError_) throw InputParseError(0, message);
        Korvella::getMessageReporter().report(1, message);
      }
    }
    if (throwOnError_) return;
    try {
      root.addDefaultTags();
    } catch (const InputParseError& error) {
      KORV_ASSERT(false, "KORVparse/grammar/InputParser",
                  "Parse error when populating with default values (which means, this "
                  "is an internal error): " +
                      error.message + ".");
    }
  }

  const std::string& tagValueErrors() const { return tagValueErrors_; }

private:
  void count(char c) {
    if (c == '\n') {
      ++line_;
      column_ = 0;
    } else {
      ++column_;
    }
  }

  void lex(char c) {
    state_ = token_.addChar(c);
    token_.line = line_;
  }

  void interpret(char c) {
    switch (state_) {
      case ParserState::ExpectName:
        count(c);
        lex(c);
        break;
      case ParserState::BlockOpened: {
        // The block's line is that of its "{", not that of the character after it.
        const int braceLine = line_;
        count(c);
        stack_.push_back(stack_.back()->createBlock(token_.name, fileName_, braceLine));
        token_.clear();
        lex(c);
        break;
      }
      case ParserState::TagValue:
        if (c == '\n') {  // interpreted first, counted afterwards
          if (depth_ == 0)
            finishTag();
          else
            value_ += c;
          count(c);
          break;
        }
        count(c);
        if (c == '(') ++depth_;
        if (c == ')') {
          if (depth_ == 0)
            throw InputParseError(10,
                                  "Found closing brace in tag value but there was no opening "
                                  "brace");
          --depth_;
        }
        value_ += c;
        break;
      case ParserState::BlockClosed:
        count(c);
        if (stack_.size() == 1) throw InputParseError(5, "Closing of the root block found");
        stack_.pop_back();
        token_.clear();
        lex(c);
        break;
      case ParserState::CreatingTag:
        KORV_ASSERT(false, "KORVparse/grammar/InputParser",
                    "The parser met a character while it was creating a tag");
    }
  }

  // The value line ended: the tag is created and given its value.
  void finishTag() {
    state_ = ParserState::CreatingTag;
    InputTag* tag = stack_.back()->createTag(token_.name);
    try {
      refuseNonUtf8(value_);
      tag->setValue(value_);
    } catch (const InputParseError& error) {
      if (!throwOnError_) throw;
      tagValueErrors_ += "Tag value error near line " + position() + ": " + error.message + "\n";
    }
    clearTag();
  }

  // Values reach file names, messages and the JSON form of the model, which holds UTF-8 only.
  void refuseNonUtf8(const std::string& value) const {
    const std::size_t at = KORVtools::firstNonUtf8Byte(value);
    if (at == std::string::npos) return;
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(value[at]));
    throw InputParseError(10, "The value of the tag '" + token_.name + "' holds the byte " + byte +
                                  ", which is not UTF-8 text; please save the file as UTF-8");
  }

  void clearTag() {
    token_.clear();
    value_.clear();
    depth_ = 0;
    state_ = ParserState::ExpectName;
  }

  // "L, col C", with the file where the text has a name.
  std::string position() const {
    return std::to_string(line_) + ", col " + std::to_string(column_) + ofTheFile();
  }

  std::string ofTheFile() const { return fileName_.empty() ? "" : " of " + theText(); }
  std::string theText() const { return fileName_.empty() ? "the text" : "the file '" + fileName_ + "'"; }

  // The message ends with a full stop unless it ends with a sentence's mark of its own.
  void report(const std::string& message) {
    const bool ended = !message.empty() && std::string(".?!").find(message.back()) != std::string::npos;
    Korvella::getMessageReporter().report(
        1, "Parse error near line " + position() + ": " + message + (ended ? "" : "."));
  }

  // After a reported error of one tag line (the run continues after errors) the rest of the
  // line is skipped; true when reading may go on.
  bool resumeAfterLine(int code, char c) {
    if (code != 2 && code != 4 && code != 10) return false;
    clearTag();
    if (c == '\n')
      count(c);  // a value's newline is counted after it is interpreted
    else
      skippingLine_ = true;
    return true;
  }

  std::string endMessage() const {
    const bool properEnd = (state_ == ParserState::ExpectName && stack_.size() == 1) ||
                           (state_ == ParserState::BlockClosed && stack_.size() == 2);
    if (properEnd)
      return token_.name.empty() ? ""
                                 : "There are some trailing characters at the end of " + theText() + "! Fix it";
    std::string message = "The end of " + theText() +
                          " was reached in an invalid state, which means that your input file is invalid. ";
    const bool inTag = state_ == ParserState::TagValue;
    if ((inTag || state_ == ParserState::BlockOpened) && !token_.name.empty()) {
      message += inTag ? "The problem occurred while parsing tag '"
                       : "The problem occured while parsing block '";
      message += token_.name + "' which started on line " + std::to_string(token_.line) + ". ";
    }
    return message +
           "Usually, this happens if some lists or blocks miss their closing brace '}' "
           "or ')'.";
  }

  std::vector<InputBlock*> stack_;
  const bool throwOnError_;
  const std::string& fileName_;
  ParserState state_ = ParserState::ExpectName;
  NameToken token_;
  std::string value_;
  int depth_ = 0;
  int line_ = 1;
  int column_ = 0;
  bool skippingLine_ = false;
  bool stopped_ = false;
  std::string tagValueErrors_;
};

}  // namespace

InputParser::InputParser(InputBlock* root) : root_(root) {}

void InputParser::parse(std::istream& in, bool throwOnError, const std::string& fileName) {
  if (in.fail()) {
    Korvella::getMessageReporter().report(
        1, fileName.empty() ? "InputParser: reading from input failed"
                            : "InputParser: reading from file '" + fileName + "' failed");
    return;
  }
  std::string text;
  text.reserve(reservedTextSize);
  for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
    if (text.size() == maxTextSize) {
      Korvella::getMessageReporter().report(
          1, (fileName.empty() ? std::string("InputParser: the input") : "InputParser: the file '" + fileName + "'") +
                 " holds more than " + std::to_string(maxTextSize >> 20) +
                 " MiB; a command or geometry file is read whole, and none needs that much");
      return;
    }
    text += *it == '\r' ? ' ' : *it;
  }
  removeComments(text);
  ParseRun run(*root_, throwOnError, fileName);
  run.read(text);
  run.finish(*root_);
  tagValueErrors_ = run.tagValueErrors();
}

bool InputParser::validateSummary(std::ostream& out) { return root_->validateSummary(out); }

}  // namespace KORVparse
