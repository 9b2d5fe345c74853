// Reading the JSON documents of the programs: configuration and command files, schemas, and the
// JSON text stored in HDF5 files. Every program reads its JSON through parseDocument, so every
// one refuses the same faults: text that is no JSON, nesting deeper than maxNestingDepth, and a
// key given twice in one object (the parser would keep one of the two values without a word).
#pragma once

#include "Json.h"

#include <istream>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

namespace jsv {

// "Parsing the <subject> failed: <reason>"; the parser's reason gives the line and the column
// where the text stops being JSON. reason() is the part after the colon.
class CannotValidateException : public std::runtime_error {
public:
  CannotValidateException(const std::string& subject, const std::string& reason)
      : std::runtime_error("Parsing the " + subject + " failed: " + reason), reason_(reason) {}
  const std::string& reason() const { return reason_; }

private:
  std::string reason_;
};

// A key given twice in one object; the reason names the key and the object's JSON pointer.
class RepeatedKeyException : public CannotValidateException {
public:
  using CannotValidateException::CannotValidateException;
};

// Documents nested deeper than this are refused: the walk recurses once per level and
// files every member under its full path, so unbounded nesting would exhaust the stack.
constexpr int maxNestingDepth = 256;

// What the parser has met so far, event by event: the open objects and lists with the keys and
// the number of items each holds, which tell where a repeated key stands.
class DocumentWatch {
public:
  // key is the member name at a key event, else null. Throws std::runtime_error for a level
  // deeper than maxNestingDepth and RepeatedKeyException's reason for a repeated key.
  void see(int depth, nlohmann::detail::parse_event_t event, const std::string* key);

private:
  struct Level {
    bool object;
    std::unordered_set<std::string> keys;
    std::string lastKey;    // of an object: where its open member stands
    std::size_t items = 0;  // of a list: the items completed
  };
  // The JSON pointer of the innermost open object or list.
  std::string pointer() const;
  void completeItem();

  std::vector<Level> levels_;
};

// The whole stream as one JSON document of the given kind (Json, whose objects keep document
// order, or nlohmann::json), no comments. subject ("configuration file 'model.json'") is used in
// the exception's text.
template <typename Document>
Document parseDocument(std::istream& stream, const std::string& subject)
{
  DocumentWatch watch;
  try {
    return Document::parse(
        stream,
        [&](int depth, nlohmann::detail::parse_event_t event, Document& parsed) {
          const bool isKey = event == nlohmann::detail::parse_event_t::key;
          watch.see(depth, event, isKey ? &parsed.template get_ref<const std::string&>() : nullptr);
          return true;
        },
        true, false);
  } catch (const RepeatedKeyException& e) {
    throw RepeatedKeyException(subject, e.reason());
  } catch (const std::exception& e) {
    throw CannotValidateException(subject, e.what());
  }
}

// The validator's and the front programs' documents.
inline Json readDocument(std::istream& stream, const std::string& subject)
{
  return parseDocument<Json>(stream, subject);
}

} // namespace jsv
