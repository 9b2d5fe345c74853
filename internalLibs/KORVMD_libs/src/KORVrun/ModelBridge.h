// The model-file bridge: the JSON model that the multi-domain setup stores in a runfile
// becomes the engine's command tree. The branch "/SETUP/KORVMD" becomes the DOMAIN block (its
// PARALLEL block replaced by the run's thread count), "/SETUP/simulation_name" the PROJECT
// title; then every JSON object becomes a block, every plain value a tag whose value is
// written as command-file text and goes through the same tag parsing and validation as a KRC
// file. Arrays under the block names and list-tag names of KORVcore/StaticDefaults.h stand for
// repeated blocks and tags. Objects are walked in byte order of their keys.
//
// Errors leave as KORVparse::InputParseError: code 0 for JSON errors, the parser's codes for
// names and values the blocks refuse; `place` holds the JSON pointer in the stored model.
// Validation errors are no exceptions: they make up the summary of the result.
#pragma once

#include "KORVparse/grammar/InputParseError.h"
#include "KORVparse/tree/InputBlock.h"

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <string>

namespace Korvella {

// The whole bridge, the input callback of the multi-domain program: parses the stream, builds
// the tree below root, fills the defaults and validates. The input name is not used.
KORVparse::InputReadResult readJsonInput(std::istream& in, const std::string& inputName,
                                         int threadCount, KORVparse::InputBlock& root);

// The JSON text of the stream (no comments, every key once in its object, jsv::parseDocument);
// a parse error is InputParseError 0 with the reason.
nlohmann::json parseJsonText(std::istream& in);

// {"DOMAIN": /SETUP/KORVMD with PARALLEL = {"number_threads": threadCount},
//  "PROJECT": {"title": /SETUP/simulation_name}}; a missing value is InputParseError 0.
nlohmann::json readModelSetup(const nlohmann::json& model, int threadCount);

// Adds one member of an object to block: a {tag, list} object is a tag, any other object a
// sub-block, an array under a repeated-block name one sub-block per element, under a
// repeated-tag name one tag per element; any other value one tag.
void addJsonItem(const std::string& key, const nlohmann::json& value, KORVparse::InputBlock& block);

// The command-file text of a tag value: strings as they are, arrays as "( a b )", {value,
// accumulator} pairs as "max[wse]" (the value alone for the accumulator "none"), {tag, list}
// pairs as "tag:( ... )", anything else in the JSON library's compact form.
std::string jsonValueToCommandText(const nlohmann::json& value);

bool isValueAccumulatorPair(const nlohmann::json& value);
bool isTagListPair(const nlohmann::json& value);

}  // namespace Korvella
