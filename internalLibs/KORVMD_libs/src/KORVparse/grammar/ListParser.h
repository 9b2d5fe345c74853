// The list syntaxes of command-file values. A list value is one parenthesised text: items
// separated by blanks, "( depth velocity max[wse] )", or by commas with sublists in inner
// parentheses, "((0.0, 1.5), (2.0, 3.5))". A list parser knows one syntax and one element type
// and answers three questions for the list tags: is a text a valid list (validSyntax; the reason
// of a refusal is left in getMessage), what are its item texts (split), and how is the format
// described to the user (getDescription). Converting items is left to InputParserCommon.
//
//   WhiteSpaceListParser<T>(count)        T std::string, double or int; a plain list
//   CommaListParser<T>(count, depth)      T double, int, or std::string (desktop program);
//                                         depth 0 a plain list, 1 a list of sublists
//
// count: N > 0 exactly N items in each innermost list, N < 0 at most -N, 0 any number.
// The syntaxes and splits are shared by all element types; the type enters only through the
// item test (isInteger, isDouble, or a non-empty text) and the nouns of the description.
// Each list tag owns its parser; an actual tag gets a clone.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace KORVparse {

class ListParser {
public:
  virtual ~ListParser() = default;

  virtual bool validSyntax(const std::string& list) = 0;
  virtual std::vector<std::string> split(const std::string& list) const = 0;
  // ' ' for whitespace lists, ',' for comma lists.
  virtual char separator() const = 0;
  virtual std::unique_ptr<ListParser> clone() const = 0;
  // "comma separated list of sublists of 2 reals", "whitespace separated list of strings".
  virtual std::string getDescription() const = 0;

  int getDepth() const { return depth_; }
  // The item count: N > 0 exactly N items, N < 0 at most -N, 0 any number.
  int getNumItems() const { return numItems_; }
  // The reason of the last refused list.
  const std::string& getMessage() const { return message_; }

protected:
  // What the element type decides: the test of one item and the nouns of the description.
  struct ItemKind {
    bool (*check)(const std::string& item, std::string& reason);
    const char* singular;
    const char* plural;
  };

  ListParser(int numItems, int depth, ItemKind kind)
      : numItems_(numItems), depth_(depth), kind_(kind) {}

  template <typename T> static bool checkItem(const std::string& item, std::string& reason);
  template <typename T> static ItemKind itemKind();

  std::vector<std::string> splitWhiteSpace(const std::string& list) const;
  bool validWhiteSpaceSyntax(const std::string& list);
  std::vector<std::string> splitComma(const std::string& list) const;
  bool validCommaSyntax(const std::string& list);
  // The recursive test of a comma list and its sublists down to level 0.
  bool checkList(const std::string& text, int level, std::string& message) const;
  std::string describe() const;

  std::string message_;
  int numItems_;
  int depth_;

private:
  // The count test; the text, when given, is quoted in the message.
  bool countFits(std::size_t count, const std::string& quotedText, std::string& message) const;
  bool itemsPass(const std::vector<std::string>& items, std::string& message) const;

  ItemKind kind_;
};

// The element types a list may hold (defined with the parsers).
template <> bool ListParser::checkItem<std::string>(const std::string& item, std::string& reason);
template <> bool ListParser::checkItem<double>(const std::string& item, std::string& reason);
template <> bool ListParser::checkItem<int>(const std::string& item, std::string& reason);
template <> ListParser::ItemKind ListParser::itemKind<std::string>();
template <> ListParser::ItemKind ListParser::itemKind<double>();
template <> ListParser::ItemKind ListParser::itemKind<int>();

template <typename T> class WhiteSpaceListParser : public ListParser {
public:
  explicit WhiteSpaceListParser(int count) : ListParser(count, 0, itemKind<T>()) {}

  bool validSyntax(const std::string& list) override { return validWhiteSpaceSyntax(list); }
  std::vector<std::string> split(const std::string& list) const override {
    return splitWhiteSpace(list);
  }
  char separator() const override { return ' '; }
  std::unique_ptr<ListParser> clone() const override {
    return std::make_unique<WhiteSpaceListParser>(*this);
  }
  std::string getDescription() const override { return describe(); }
};

template <typename T> class CommaListParser : public ListParser {
public:
  CommaListParser(int count, int depth) : ListParser(count, depth, itemKind<T>()) {}

  bool validSyntax(const std::string& list) override { return validCommaSyntax(list); }
  std::vector<std::string> split(const std::string& list) const override {
    return splitComma(list);
  }
  char separator() const override { return ','; }
  std::unique_ptr<ListParser> clone() const override {
    return std::make_unique<CommaListParser>(*this);
  }
  std::string getDescription() const override { return describe(); }
};

}  // namespace KORVparse
