// korv_converter: the JSON form of a KRC command tree, as the converter KRv4_converter writes
// it and the multi-domain program's model-file bridge (KORVrun/ModelBridge.h) reads it back.
//
// The walk knows no block or tag by name: a block becomes an object member named after it
// (an array of objects when its definition is repeatable), a tag a member holding its value
// (an array of values when repeatable). A vocabulary registered under the root converts
// without any change here. Values by tag class:
//   integer number -> integer; slope -> real times 1000; real number -> real;
//   integer and real lists -> arrays; output value lists -> [{"accumulator", "value"}, ...];
//   string lists -> array of strings; tagged real list -> {"tag", "list"};
//   every other tag (texts, files, booleans, enumerations, ...) -> its raw text.
// wrapSetup gives the document its final shape {"SETUP": {"KORVMD", "simulation_name"}}.
#pragma once

#include "KORVparse/tags/InputTag.h"
#include "KORVparse/tree/InputBlock.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace converter {

using Path = std::vector<std::string>;

struct WalkCallbacks {
  std::function<void(const KORVparse::InputBlock&, const Path&, nlohmann::json&)> block;
  std::function<void(const KORVparse::InputTag&, const Path&, nlohmann::json&)> tag;
};

void blockToJson(const KORVparse::InputBlock& block, const Path& path, nlohmann::json& node,
                 const WalkCallbacks& callbacks);
void tagsToJson(const KORVparse::InputBlock& block, const Path& path, nlohmann::json& node,
                const WalkCallbacks& callbacks);
void subBlocksToJson(const KORVparse::InputBlock& block, const Path& path, nlohmann::json& node,
                     const WalkCallbacks& callbacks);

// How a tag's value is written, by the class of the tag a condition wrapper holds; the first
// matching class decides (a slope is a real number, an output value list a string list).
enum class TagKind {
  Integer,       // integer number
  Slope,         // real in per mille: the value times 1000
  Real,          // real number
  IntegerList,   // array of integers
  RealList,      // array of reals
  OutputValues,  // array of {"accumulator", "value"}
  TextList,      // array of strings
  TaggedList,    // {"tag": text, "list": array of reals}
  Text           // the raw value text
};
TagKind tagKindOf(const KORVparse::InputTag& tag);

// The converter's tag callback. An output value entry with "[" but no closing "]" at its end
// is an InputParseError (code 0) naming the entry, its tag and the tag's line.
void tagValueToJson(const KORVparse::InputTag& tag, nlohmann::json& node);

// The tag a chain of condition wrappers holds.
const KORVparse::InputTag& unwrapComposite(const KORVparse::InputTag& tag);

// Removes and returns the value at pointer (the whole document for the empty pointer), or
// returns fallback when nothing is there.
nlohmann::json takeAtPointer(const std::string& pointer, nlohmann::json& document,
                             const nlohmann::json& fallback);

// {"SETUP": document with PROJECT's title as "simulation_name" ("unnamed_project" without),
// DOMAIN as "KORVMD" and KORVMD's PARALLEL dropped}.
nlohmann::json wrapSetup(nlohmann::json document);

// The walk of a whole tree with the converter's callbacks, root's members at the top level,
// then wrapSetup.
nlohmann::json commandTreeToJson(const KORVparse::InputBlock& root);

// The document as the converter prints it: indentation 2, members in key order, a final line end.
std::string printDocument(const nlohmann::json& document);

// The converter's whole work on the KRC file at path: parsed and validated with the whole block
// vocabulary of KorvellaInputRoot, then printed. The errors of the file are shown on the error
// stream as they are met (with the settings' continueOnError on, every one of them), then the
// validation summary's blocks; any of them ends it as KorvException "Parsing the input file
// failed." after the summary's line with the file. The summary's line of a good file is shown
// once its conversion has succeeded too.
std::string convertKrcFile(const std::string& path);

}  // namespace converter
