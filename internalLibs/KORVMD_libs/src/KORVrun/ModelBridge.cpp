/*
 * Rebuilds JSON model text as a tree of blocks and tags. The text is parsed, then cut down to the
 * two members DOMAIN and PROJECT, from which Walker fills the tree: it calls itself for nested
 * objects and writes other values as tag text. A JSON pointer grows along with the descent, so
 * that an error can name its spot in the stored model. Defaults and validation follow once the
 * tree is complete, because both start from the root.
 */
#include "KORVrun/ModelBridge.h"

#include "KORVcore/StaticDefaults.h"
#include "ReadDocument.h"

#include <istream>
#include <iterator>
#include <sstream>

namespace Korvella {

namespace {

using json = nlohmann::json;
using KORVparse::InputBlock;
using KORVparse::InputParseError;

const char* const domainPointer = "/SETUP/KORVMD";
const char* const titlePointer = "/SETUP/simulation_name";

// Exactly the two given keys.
bool hasExactKeys(const json& value, const char* first, const char* second) {
  return value.is_object() && value.size() == 2 && value.contains(first) && value.contains(second);
}

// Runs an action of the parser core; an error it raises is given the place, unless an inner
// step gave it one.
template <typename Action>
auto atPlace(const json::json_pointer& place, Action&& action) {
  try {
    return action();
  } catch (InputParseError& error) {
    if (error.place.empty()) error.place = place.to_string();
    // A throw without an operand passes on the caught object itself, so the place set above
    // travels with it.
    throw;
  }
}

// The tree walk; places are JSON pointers in the stored model.
class Walker {
public:
  void addItem(const std::string& key, const json& value, InputBlock& block,
               const json::json_pointer& place) {
    const bool repeatedBlock = defaults::jsonBlockNames.count(key) > 0;
    const bool repeatedTag = defaults::jsonListTagNames.count(key) > 0;
    // A {tag, list} pair is an object too, but has to end up in one tag, hence the extra test
    // before a block is made.
    if (value.is_object() && !isTagListPair(value)) {
      addBlock(key, value, block, place);
    } else if (value.is_array() && (repeatedBlock || repeatedTag)) {
      // An empty array adds nothing here. If a name stands in both sets, its elements become tags,
      // since that test comes first.
      for (std::size_t i = 0; i < value.size(); ++i) {
        const json::json_pointer itemPlace = place / i;
        if (repeatedTag) {
          addTag(key, value[i], block, itemPlace);
        } else if (value[i].is_object()) {
          addBlock(key, value[i], block, itemPlace);
        } else {
          InputParseError error(0, "The array '" + key + "' stands for repeated " + key +
                                       " blocks, but its item " + std::to_string(i) + " is a " +
                                       value[i].type_name() + ", not an object.");
          error.place = itemPlace.to_string();
          throw error;
        }
      }
    } else {
      addTag(key, value, block, place);
    }
  }

  void addBlock(const std::string& key, const json& object, InputBlock& block,
                const json::json_pointer& place) {
    // Only the creation is wrapped: the members below have longer pointers and set their own
    // places.
    InputBlock* child = atPlace(place, [&] { return block.createBlock(key, "", 0); });
    for (const auto& member : object.items())
      addItem(member.key(), member.value(), *child, place / member.key());
  }

  void addTag(const std::string& key, const json& value, InputBlock& block,
              const json::json_pointer& place) {
    atPlace(place, [&] { block.createTag(key)->setValue(jsonValueToCommandText(value)); });
  }
};

// Where a member of the engine's input stands in the stored model.
json::json_pointer storedPlace(const std::string& key) {
  // DOMAIN and PROJECT are names in the command tree, not in the stored model. With this start, a
  // faulty member X of DOMAIN is reported at /SETUP/KORVMD/X.
  if (key == "DOMAIN") return json::json_pointer(domainPointer);
  if (key == "PROJECT") return json::json_pointer("/SETUP");
  return json::json_pointer() / key;
}

// The PROJECT block holds the simulation name under its tag title.
void addProject(const json& project, InputBlock& root) {
  InputBlock* block =
      atPlace(json::json_pointer("/SETUP"), [&] { return root.createBlock("PROJECT", "", 0); });
  Walker().addTag("title", project.at("title"), *block, json::json_pointer(titlePointer));
}

}  // namespace

bool isValueAccumulatorPair(const json& value) {
  return hasExactKeys(value, "value", "accumulator");
}

bool isTagListPair(const json& value) { return hasExactKeys(value, "tag", "list"); }

std::string jsonValueToCommandText(const json& value) {
  // Both pair tests need exactly two keys, so an object with a third key falls through to the JSON
  // dump at the end.
  if (isValueAccumulatorPair(value)) {
    const json& accumulator = value.at("accumulator");
    if (accumulator.is_string() && accumulator.get<std::string>() == "none")
      return jsonValueToCommandText(value.at("value"));
    return jsonValueToCommandText(accumulator) + "[" + jsonValueToCommandText(value.at("value")) +
           "]";
  }
  if (isTagListPair(value))
    return jsonValueToCommandText(value.at("tag")) + ":" + jsonValueToCommandText(value.at("list"));
  if (value.is_array()) {
    // Nested arrays recurse: [[0,2],[5,0]] becomes "( ( 0 2 ) ( 5 0 ) )", and an empty array "(
    // )".
    std::string text = "( ";
    for (const json& element : value) text += jsonValueToCommandText(element) + " ";
    return text + ")";
  }
  // Strings must not reach dump(), which would put JSON quotes around them.
  if (value.is_string()) return value.get<std::string>();
  return value.dump();
}

json parseJsonText(std::istream& in) {
  try {
    return jsv::parseDocument<json>(in, "model text");
  } catch (const jsv::CannotValidateException& e) {
    throw InputParseError(0, e.reason());
  }
}

json readModelSetup(const json& model, int threadCount) {
  json setup = json::object();
  const char* reading = domainPointer;
  try {
    setup["DOMAIN"] = model.at(json::json_pointer(domainPointer));
    // The branch was copied into setup, so the caller's model keeps its own PARALLEL. A branch
    // that is neither an object nor null throws here, still under the domain pointer.
    setup["DOMAIN"]["PARALLEL"] = json{{"number_threads", threadCount}};
    // Has to move on before the next lookup, because the handler reports the pointer being read at
    // the time of the throw.
    reading = titlePointer;
    setup["PROJECT"] = json{{"title", model.at(json::json_pointer(titlePointer))}};
  } catch (const json::exception& e) {
    InputParseError error(0, e.what());
    error.place = reading;
    throw error;
  }
  return setup;
}

void addJsonItem(const std::string& key, const json& value, InputBlock& block) {
  // The pointer starts at the key itself, as no stored model surrounds the value here.
  Walker().addItem(key, value, block, json::json_pointer() / key);
}

KORVparse::InputReadResult readJsonInput(std::istream& in, const std::string& inputName,
                                         int threadCount, InputBlock& root) {
  const json setup = readModelSetup(parseJsonText(in), threadCount);
  for (const auto& member : setup.items()) {
    if (member.key() == "PROJECT")
      addProject(member.value(), root);
    else
      Walker().addItem(member.key(), member.value(), root, storedPlace(member.key()));
  }
  root.addDefaultTags();
  std::ostringstream summary;
  KORVparse::InputReadResult result;
  result.success = root.validateSummary(summary);
  result.text = summary.str();
  return result;
}

}  // namespace Korvella
