/*
 * Generates the HTML reference page of the command file from the embedded schema, so the key
 * tables follow the schema while much of the prose is fixed text here. writeSchemaReference writes
 * the head, the example files, the key tables and the results layout in that order. The key tables
 * come from a recursion: writeObject prints one object's table, then calls itself for the member
 * objects. Links and headings meet because both build their id with anchor() from the same
 * displayed path. Descriptions and example files pass through escaped(); the literals carry their
 * own markup.
 */
#include "SchemaReference.h"

#include "SetupSchema.h"
#include "SimulationSchema.h"
#include "UntakenKeys.h"

#include "catalogue/Catalogue.h"
#include "catalogue/Relations.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace setup {

const char* const referenceExampleFiles[4] = {"model.json", "release.txt", "simulation.json",
                                              "results.json"};

namespace {

using Json = nlohmann::ordered_json;

// Works character by character, so an ampersand made by a replacement is not replaced again. Apply
// it once per text: a second pass would turn the entity's own ampersand into another entity.
std::string escaped(const std::string& text) {
  std::string html;
  for (const char c : text) {
    if (c == '<') html += "&lt;";
    else if (c == '>') html += "&gt;";
    else if (c == '&') html += "&amp;";
    else if (c == '"') html += "&quot;";
    else html += c;
  }
  return html;
}

// Maps characters other than letters, digits and underscore to a hyphen: /SETUP/KORVHPC becomes
// key-SETUP-KORVHPC, and a trailing [] adds two hyphens. The cast to unsigned char is needed
// because isalnum is undefined for negative values other than EOF.
std::string anchor(const std::string& path) {
  std::string id = "key";
  for (const char c : path) id += (std::isalnum(static_cast<unsigned char>(c)) || c == '_') ? c : '-';
  return id;
}

// The separator goes in once text is non-empty, so a and b with a comma and a blank give "a, b".
// An empty list gives an empty text, which cellOrDash turns into a dash.
std::string joined(const std::vector<std::string>& words, const std::string& between) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : between) + word;
  return text;
}

std::vector<std::string> names(const Json& node, const char* list) {
  std::vector<std::string> found;
  if (node.contains(list))
    for (const Json& name : node[list]) found.push_back(name.get<std::string>());
  return found;
}

bool holds(const std::vector<std::string>& words, const std::string& word) {
  for (const std::string& w : words)
    if (w == word) return true;
  return false;
}

// The node that holds the value's own keywords: a list's items for its range and unit.
const Json& valueNode(const Json& node) {
  // The tests run left to right because operator[] on a const Json requires the key to exist. A
  // list of objects is returned as itself, since its members get their own table. The result is a
  // reference into node, so it must not outlive it.
  return node.value("type", "") == "array" && node.contains("items") && !node["items"].contains("properties")
             ? node["items"]
             : node;
}

std::string typeText(const Json& node) {
  // A node with a const but no type is shown as a string. For a list the item type is made plural:
  // items of type number give "list of numbers".
  const std::string type = node.value("type", node.contains("const") ? "string" : "");
  if (type != "array") return type;
  if (!node.contains("items")) return "list";
  const Json& items = node["items"];
  return items.contains("properties") ? "list of objects" : "list of " + items.value("type", "values") + "s";
}

// exclusiveMinimum and exclusiveMaximum are read as booleans that sharpen the bound beside them.
// Minimum 0 with exclusiveMinimum true and maximum 1 shows as greater than 0, at most 1. The signs
// are already HTML entities, so the result must not go through escaped().
std::string rangeText(const Json& full) {
  const Json& node = valueNode(full);
  std::vector<std::string> bounds;
  if (node.contains("minimum"))
    bounds.push_back(std::string(node.value("exclusiveMinimum", false) ? "&gt; " : "&ge; ") +
                     node["minimum"].dump());
  if (node.contains("maximum"))
    bounds.push_back(std::string(node.value("exclusiveMaximum", false) ? "&lt; " : "&le; ") +
                     node["maximum"].dump());
  return bounds.empty() ? "-" : joined(bounds, ", ");
}

std::string cellOrDash(const std::string& text) { return text.empty() ? "-" : text; }

// How the setup treats a key it does not take, or the empty text; the entry of a key covers the
// keys below it.
std::string untakenText(const std::string& path) {
  // Brackets are dropped, so a path shown as /SETUP/A[]/B is compared as /SETUP/A/B.
  std::string plain;
  for (const char c : path)
    if (c != '[' && c != ']') plain += c;
  for (const UntakenKey& key : untakenKeys()) {
    const std::string listed = "/" + std::string(key.path);
    // The added slash keeps the match on whole names: /SETUP/A covers /SETUP/A/B but not
    // /SETUP/AB. The first matching entry wins.
    if (plain == listed || plain.rfind(listed + "/", 0) == 0)
      return std::string(key.refused ? "refused by the setup: " : "") + key.reason + ".";
  }
  return "";
}

// The alternatives of an object, in the notation of the page: each entry's fixed values, its
// required members and its own alternatives.
std::string alternativesText(const Json& entries) {
  // One text per entry, joined by bars at the end; within an entry the parts are joined by commas.
  // An entry with kind fixed to "a" that requires x reads: kind = "a", requires x, with the names
  // in code tags. The result holds markup, so callers write it unescaped.
  std::vector<std::string> texts;
  for (const Json& entry : entries) {
    std::vector<std::string> parts;
    if (entry.contains("properties"))
      for (const auto& [name, value] : entry["properties"].items())
        if (value.contains("const")) parts.push_back("<code>" + name + "</code> = " + escaped(value["const"].dump()));
    const std::vector<std::string> required = names(entry, "required");
    if (!required.empty()) {
      std::vector<std::string> codes;
      for (const std::string& name : required) codes.push_back("<code>" + name + "</code>");
      parts.push_back("requires " + joined(codes, ", "));
    }
    // The first letter tells the two keywords apart, o for oneOf and a for allOf. Nested
    // alternatives go in braces, so their bars do not mix with the outer ones.
    for (const char* nested : {"oneOf", "allOf"})
      if (entry.contains(nested))
        parts.push_back(std::string(nested[0] == 'o' ? "exactly one of {" : "all of {") +
                        alternativesText(entry[nested]) + "}");
    texts.push_back(parts.empty() ? "nothing more" : joined(parts, ", "));
  }
  return joined(texts, " | ");
}

// The members of an object: its own properties, then those that only its alternatives name.
std::vector<std::pair<std::string, const Json*>> members(const Json& node) {
  // The set lets the first definition of a name win, which is the object's own one when it has it.
  // Json here is the ordered kind, so rows keep the order of the schema. The pointers lead into
  // node and stay valid only while it lives unchanged.
  std::vector<std::pair<std::string, const Json*>> found;
  std::set<std::string> seen;
  if (node.contains("properties"))
    for (const auto& [name, value] : node["properties"].items())
      if (seen.insert(name).second) found.emplace_back(name, &value);
  const std::function<void(const Json&)> fromAlternatives = [&](const Json& object) {
    for (const char* list : {"oneOf", "allOf"})
      if (object.contains(list))
        for (const Json& entry : object[list]) {
          if (entry.contains("properties"))
            for (const auto& [name, value] : entry["properties"].items())
              if (seen.insert(name).second) found.emplace_back(name, &value);
          fromAlternatives(entry);
        }
  };
  fromAlternatives(node);
  return found;
}

// The values a key only its alternatives name may take (their const values).
std::vector<std::string> constValues(const Json& node, const std::string& key) {
  // Descends through nested alternatives just as members() does, so a key found there at some
  // depth can have its const found here too.
  std::vector<std::string> values;
  const std::function<void(const Json&)> collect = [&](const Json& object) {
    for (const char* list : {"oneOf", "allOf"})
      if (object.contains(list))
        for (const Json& entry : object[list]) {
          if (entry.contains("properties") && entry["properties"].contains(key) &&
              entry["properties"][key].contains("const"))
            values.push_back(escaped(entry["properties"][key]["const"].dump()));
          collect(entry);
        }
  };
  collect(node);
  return values;
}

// A list of objects counts as an object too, since it also gets a heading and a table of its own.
// A plain list, such as one of numbers, does not.
bool isObject(const Json& node) {
  return node.value("type", "") == "object" ||
         (node.value("type", "") == "array" && node.contains("items") && node["items"].contains("properties"));
}

// Needs a list to have items; isObject has checked this for the members that writeObject descends
// into. The result refers into node.
const Json& objectNode(const Json& node) { return node.value("type", "") == "array" ? node["items"] : node; }

// A list at /SETUP/A is shown as /SETUP/A[], and the paths of its members start from that text.
std::string displayPath(const std::string& path, const Json& node) {
  return node.value("type", "") == "array" ? path + "[]" : path;
}

// Expects path without the brackets of its own last part, as displayPath adds them. declared may
// be a list: the description and the brackets then come from the list itself, the members,
// required names and alternatives from its items.
void writeObject(std::ostream& out, const std::string& path, const Json& declared) {
  const Json& node = objectNode(declared);
  const std::string shown = displayPath(path, declared);
  out << "<h3 id=\"" << anchor(shown) << "\">" << escaped(shown) << "</h3>\n";
  if (declared.contains("description")) out << "<p>" << escaped(declared["description"]) << "</p>\n";
  if (declared.value("type", "") == "array") out << "<p>A list; each entry is an object of the members below.</p>\n";
  const std::string untaken = untakenText(shown);
  if (!untaken.empty()) out << "<p class=\"mark\">" << escaped(untaken) << "</p>\n";
  const std::vector<std::string> required = names(node, "required");
  const std::vector<std::string> optional = names(node, "optional");
  for (const char* list : {"oneOf", "allOf"})
    if (node.contains(list))
      out << "<p>" << (list[0] == 'o' ? "Exactly one of: " : "All of: ") << alternativesText(node[list]) << "</p>\n";

  const auto rows = members(node);
  if (rows.empty()) return;
  out << "<table>\n<tr><th>key</th><th>type</th><th>required</th><th>unit</th><th>range</th>"
         "<th>default</th><th>values</th><th>meaning</th></tr>\n";
  // Member objects wait here until the table is closed, so their headings and tables follow it
  // instead of landing inside a row.
  std::vector<std::pair<std::string, const Json*>> objects;
  for (const auto& [name, member] : rows) {
    const std::string memberPath = shown + "/" + name;
    const bool object = isObject(*member);
    const std::string memberShown = displayPath(memberPath, *member);
    if (object) objects.emplace_back(memberPath, member);
    // The schema carries an optional list beside required. A name in neither is left to the
    // alternatives; a name in both shows as required.
    std::string need = holds(required, name) ? "yes" : holds(optional, name) ? "no" : "in alternatives";
    const Json& value = valueNode(*member);
    std::vector<std::string> allowed;
    if (value.contains("enum"))
      for (const Json& v : value["enum"]) allowed.push_back(escaped(v.dump()));
    // The const values stand in only when there is no enum and no type. They are gathered over all
    // alternatives of node, since member points at the first definition alone.
    if (allowed.empty() && !member->contains("type")) allowed = constValues(node, name);
    std::string meaning = escaped(member->value("description", ""));
    const std::string mark = untakenText(memberShown);
    if (!mark.empty()) meaning += (meaning.empty() ? "" : " ") + std::string("<b>") + escaped(mark) + "</b>";
    // The link target is built from memberShown, the text that the recursive call computes again
    // for its heading; the two must stay equal or the link leads nowhere. Units are taken from the
    // list items first, then from the list itself.
    out << "<tr><td>" << (object ? "<a href=\"#" + anchor(memberShown) + "\">" + name + "</a>" : "<code>" + name + "</code>")
        << "</td><td>" << typeText(*member) << "</td><td>" << need << "</td><td>"
        << cellOrDash(escaped(value.value("units", member->value("units", "")))) << "</td><td>" << rangeText(*member)
        << "</td><td>" << (member->contains("default") ? escaped((*member)["default"].dump()) : "-") << "</td><td>"
        << cellOrDash(joined(allowed, ", ")) << "</td><td>" << meaning << "</td></tr>\n";
  }
  out << "</table>\n";
  for (const auto& [memberPath, member] : objects) writeObject(out, memberPath, *member);
}

std::string readExample(const std::string& folder, const std::string& name) {
  const std::string path = (std::filesystem::path(folder) / name).string();
  // Binary mode keeps the bytes as stored, so the page shows the file without newline conversion.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("The example file '" + path + "' cannot be read.");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives set name and data name joined by a slash, as in CellsAll/HydState. Data that belongs to no
// set shows a question mark in its place, whereas a missing entry in SetProps or DataProps makes
// at() throw.
std::string dataPath(model::DataID data) {
  const auto set = model::Data2Set().find(data);
  const std::string setName = set == model::Data2Set().end() ? "?" : model::SetProps().at(set->second).name;
  return setName + "/" + model::DataProps().at(data).name;
}

// A section of the results file's arrays: one row per array, its dataset, columns and content.
void writeArrays(std::ostream& out, const char* id, const char* title, const char* intro,
                 const std::set<model::DataID>& arrays) {
  // title and intro are written as they are because an intro may carry markup; the catalogue's
  // description is escaped. The rows follow the order of the DataID set, not that of the outputs.
  out << "<h3 id=\"" << id << "\">" << title << "</h3>\n<p>" << intro << "</p>\n"
      << "<table>\n<tr><th>dataset</th><th>columns</th><th>content</th></tr>\n";
  for (const model::DataID data : arrays)
    out << "<tr><td><code>/RESULTS/" << dataPath(data) << "/&lt;index&gt;</code></td><td>"
        << model::DataProps().at(data).size << "</td><td>" << escaped(model::DataDescription().at(data))
        << "</td></tr>\n";
  out << "</table>\n";
}

// Writes four parts in a row: fixed prose, the state arrays, the outputs, and the arrays that
// outputs need beyond the state. The set filled for the second part serves again as a filter for
// the last. Dataset names in the prose are literals and do not follow the catalogue when it
// changes.
void writeResultsLayout(std::ostream& out) {
  out << "<h2 id=\"results\">The results file</h2>\n"
         "<p>The simulation writes one HDF5 file (default <code>results.h5</code>) that the results program and "
         "a continued run read without the model-definition file. It holds:</p>\n<ul>\n"
         "<li><code>.config/model</code>: the command file as JSON text, and <code>.config/simulation</code>: the "
         "simulation configuration;</li>\n"
         "<li>the mesh and what the outputs need that does not change during the run, copied from the "
         "model-definition file: <code>NodesAll/Coordnts</code> (x, y, z of every node), "
         "<code>CellsAll/Topology</code> (the corner nodes of every cell, counted from 0), the node-string names, "
         "each set's element count at <code>&lt;set&gt;/set</code>, and <code>Parameters/...</code>, the tables each with "
         "its checksum and digest, as the outputs (a re-run and the results program refuse a damaged or edited "
         "one, naming the file and the dataset);</li>\n"
         "<li>at every output time, under <code>/RESULTS/&lt;set&gt;/&lt;data&gt;/&lt;index&gt;</code> (the index "
         "counts the output times from 0 in seven digits, <code>/RESULTS/CellsAll/HydState/0000012</code>), one "
         "dataset per array: one row per element of the set, one column per value, with the attribute "
         "<code>t</code>, the output time in seconds. The arrays written are the state arrays of the model's "
         "modules (below) and the arrays that change during the run of every output the simulation "
         "configuration names in <code>SIMULATION/OUTPUT</code>. The flood-tracking record "
         "(<code>CellsAll/FloodVar</code>, the output <code>flood_tracking</code>) is kept at every output time as "
         "well, and at index 0 with <code>t</code> 0: the record so far, which the XDMF document shows at every time, "
         "a view of the newest output's record (an HDF5 virtual dataset, which every reader of HDF5 1.10 or later "
         "reads as the record itself; a run stopped after its last output writes it as a table of its own).</li>\n"
         "</ul>\n"
         "<p>The first column of <code>CellsAll/HydState</code> is the <b>water surface elevation</b> H, not the "
         "depth: the depth is H minus <code>CellsAll/BottomEl</code>. Its second and third columns are the "
         "specific discharges qx and qy [m2/s], so the velocity is q / (H - zb).</p>\n";

  // A set, so an array kept by several modules gets one row.
  std::set<model::DataID> state;
  for (const auto& [kernel, data] : model::Kernel2RerunData()) state.insert(data.begin(), data.end());
  writeArrays(out, "results-state", "State arrays",
              "Written at every output time whenever the model has the module that keeps them; a continued run "
              "starts from them.",
              state);

  // What a simulation configuration may ask for: the names its schema admits.
  const Json simulation = Json::parse(::embeddedSchema(fullSimulationSchema));
  // at() throws when the schema has no such path, so a moved OUTPUT enum stops the page rather
  // than emptying the table.
  std::set<std::string> admitted;
  for (const Json& name : simulation.at(Json::json_pointer("/properties/SIMULATION/properties/OUTPUT/items/enum")))
    admitted.insert(name.get<std::string>());
  out << "<h3 id=\"results-outputs\">Outputs</h3>\n<p>The names <code>SIMULATION/OUTPUT</code> may list, and the "
         "columns each is formed from: an array and its column, counted from 0. The results program turns them "
         "into the XDMF attributes of the same names. A grain-class output takes the column of each grain group "
         "the model has. The flood-tracking record <code>flood_tracking</code> is not asked for: the results hold "
         "it whenever the command file tracks floods (<code>HYDRAULICS/FLOOD</code>), and the simulation refuses "
         "its name in <code>SIMULATION/OUTPUT</code>.</p>\n"
         "<table>\n<tr><th>output</th><th>values</th><th>formed from</th><th>meaning</th></tr>\n";
  const auto& fixed = model::Output2DataColumns();
  const auto& optional = model::Output2OptionalDataColumns();
  for (const auto& [output, props] : model::OutputProps()) {
    if (admitted.count(props.name) == 0) continue;
    std::vector<std::string> columns;
    for (const auto* table : {&fixed, &optional}) {
      const auto found = table->find(output);
      // An output may be in one table, in both or in neither; with neither, the cell shows a dash.
      // Fixed columns come before optional ones because the loop visits the tables in that order.
      if (found == table->end()) continue;
      for (const model::DataColumn& column : found->second)
        columns.push_back("<code>" + dataPath(column.dataId) + "</code>[" + std::to_string(column.component) + "]");
    }
    out << "<tr><td><code>" << props.name << "</code></td><td>" << props.size << "</td><td>"
        << cellOrDash(joined(columns, ", ")) << "</td><td>" << escaped(model::OutputDescription().at(output))
        << "</td></tr>\n";
  }
  out << "</table>\n";

  // Two filters apply: the array is not a state array, and the output using it is admitted. An
  // array shared by several outputs is listed once.
  std::set<model::DataID> formers;
  for (const auto* table : {&fixed, &optional})
    for (const auto& [output, columns] : *table)
      for (const model::DataColumn& column : columns)
        if (state.count(column.dataId) == 0 && admitted.count(model::OutputProps().at(output).name) != 0)
          formers.insert(column.dataId);
  writeArrays(out, "results-output-arrays", "Arrays of the outputs",
              "The arrays the outputs are formed from beside the state arrays, written under <code>/RESULTS</code> "
              "with the outputs that name them, and their columns.",
              formers);
}

}  // namespace

void writeSchemaReference(std::ostream& out, const std::string& exampleFolder) {
  const Json schema = Json::parse(embeddedSchema());
  const Json& branch = schema.at(Json::json_pointer("/properties/SETUP/properties/KORVHPC"));
  // The ids example, keys and results in these links must match the headings written below and in
  // writeResultsLayout.
  out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
         "<title>KORVELLA Input Reference: the 2D model's command file</title>\n<style>\n"
         "body { font-family: Arial, Verdana, sans-serif; font-size: 10pt; max-width: 1100px; }\n"
         "table { border-collapse: collapse; width: 100%; margin-bottom: 12px; }\n"
         "td, th { border: 1px solid black; padding: 2px 4px; vertical-align: top; text-align: left; }\n"
         "h3 { margin-top: 24px; font-size: 11pt; } .mark { font-weight: bold; }\n"
         "pre { background: #f4f4f4; padding: 6px; }\n</style>\n</head>\n<body>\n"
         "<h1>KORVELLA Reference Manual: the command file of the 2D high-performance model (JSON)</h1>\n"
         "<p>The 2D high-performance model is set up from one JSON command file, checked against the schema the "
         "setup program carries (<code>src/setup/SetupSchema.json</code>); this page is written from that "
         "schema. Every key is listed with its type, whether it must be given, its unit, its range, its default, "
         "its allowed values and its meaning, object by object. The multi-domain road has its own pages "
         "(<a href=\"doc_KORVELLA.html\">doc_KORVELLA.html</a>).</p>\n"
         "<ul>\n<li><a href=\"#example\">A small complete model</a></li>\n"
         "<li><a href=\"#keys\">The keys</a>: <a href=\"#" << anchor("/SETUP") << "\">SETUP</a></li>\n"
         "<li><a href=\"#results\">The results file</a></li>\n</ul>\n";

  // The depth and speed quoted here fit each other: 10 m3/s through 20 m by 0.64 m gives 0.78 m/s.
  // They are literals, so changed example files need them worked out anew.
  out << "<h2 id=\"example\">A small complete model</h2>\n"
         "<p>A straight channel, 200 m long and 20 m wide, its bed falling 1 per mille, carries 10 m3/s at its "
         "normal depth (0.64 m, 0.78 m/s under Manning's n = 0.03); a tracer enters with the inflow at "
         "0.001 m3/m3 from 60 s to 120 s. The files stand in <code>docs/examples/channel/</code> with the mesh "
         "<code>channel.2dm</code> (160 triangles, the node strings \"upstream\" at x = 0 and \"downstream\" at "
         "x = 200 m); the test suite runs them as written here (<code>ctest -R docs_examples</code>):</p>\n"
         "<pre>\nbuild/bin/KRv4_setup model.json                          # -&gt; setup.h5\n"
         "build/bin/KRv4_simulation simulation.json setup.h5 -n 1   # -&gt; results.h5\n"
         "build/bin/KRv4_results results.json results.h5           # -&gt; results.xdmf\n</pre>\n";
  for (const char* name : referenceExampleFiles)
    out << "<p><code>" << name << "</code>:</p>\n<pre>\n" << escaped(readExample(exampleFolder, name)) << "</pre>\n";

  out << "<h2 id=\"keys\">The keys</h2>\n"
         "<p>Every object below has a table of its members. <i>required</i>: \"yes\" when the member must be "
         "given, \"no\" when it may be, \"in alternatives\" when the object's alternatives decide (\"exactly one "
         "of\" lists them, separated by \"|\"). A member that is itself an object, or a list of objects, links to "
         "its own table. A default is the value the setup takes for a key that is not given. Names of regions, "
         "node strings, mixtures and soils must be defined where the meaning says (REGIONDEF, STRINGDEF, MIXTURE, "
         "SOILDEF). A key given twice in one object is refused.</p>\n";
  // A made-up top object, so that the walk starts at /SETUP with just the two members this page
  // covers. Naming both in required makes their rows say "yes".
  Json root = Json::object();
  root["type"] = "object";
  root["description"] = "The command file: the simulation's name and the 2D model.";
  root["required"] = Json::array({"simulation_name", "KORVHPC"});
  root["properties"]["simulation_name"] =
      schema.at(Json::json_pointer("/properties/SETUP/properties/simulation_name"));
  if (!root["properties"]["simulation_name"].contains("description"))
    root["properties"]["simulation_name"]["description"] =
        "The name of the simulation, without blanks.";
  // Copies the branch, so root owns what the member pointers in writeObject lead to until the walk
  // returns.
  root["properties"]["KORVHPC"] = branch;
  if (!root["properties"]["KORVHPC"].contains("description"))
    root["properties"]["KORVHPC"]["description"] = "The 2D high-performance model.";
  writeObject(out, "/SETUP", root);
  writeResultsLayout(out);
  out << "</body>\n</html>\n";
}

}  // namespace setup
