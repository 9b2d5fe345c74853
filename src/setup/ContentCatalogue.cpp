/*
 * Assembles the content catalogue from separately registered parts and checks it for consistency.
 * Each ContentRegistration merges its part into one shared registry while the program starts; a
 * part that fails is noted there by name. registeredContents hands the catalogue out only if no
 * part failed. catalogueProblems is independent of the registry and judges whichever catalogue it
 * is given.
 */
#include "ContentCatalogue.h"

#include "KorvException.h"

#include <set>
#include <string>
#include <type_traits>

namespace setup {

namespace {

template <typename Key>
std::string keyText(const Key& key) {
  // Enumeration keys appear in messages as their numbers, because std::to_string does not accept a
  // scoped enumeration.
  if constexpr (std::is_enum_v<Key>) return std::to_string(static_cast<std::int32_t>(key));
  else if constexpr (std::is_same_v<Key, std::string>) return key;
  else return std::to_string(key);
}

// emplace never overwrites, so the row that was there first stays. Rows before a conflict remain
// merged: with keys 1, 2, 3 in the part and 2 taken, 1 is added and 3 is not reached.
template <typename Key, typename Value>
void mergeTable(std::map<Key, Value>& whole, const std::map<Key, Value>& part, const char* table,
                const std::string& partName) {
  for (const auto& [key, value] : part)
    if (!whole.emplace(key, value).second)
      korv::fail("content catalogue part '" + partName + "' defines the row <" + keyText(key) + "> of " +
                 table + " once more");
}

struct Registry {
  ContentCatalogue catalogue;
  std::vector<std::string> failedParts;
};

// The local static is built on first use, so registrations from different source files find it
// ready whatever order they run in.
Registry& registry() {
  static Registry instance;
  return instance;
}

// The same owner map goes through the calls for all kinds, so a clash between kinds is found too:
// if data 4 and map 7 both name content 12, the text is "content <12> serves both data 4 and map
// 7". The first owner stays, and later ones are reported against it.
template <typename Key>
void collectComponentContents(const std::map<Key, std::int32_t>& table, const char* kind,
                              std::map<std::int32_t, std::string>& owner, std::vector<std::string>& problems) {
  for (const auto& [component, content] : table) {
    const std::string who = std::string(kind) + " " + keyText(component);
    const auto [at, inserted] = owner.emplace(content, who);
    if (!inserted)
      problems.push_back("content <" + std::to_string(content) + "> serves both " + at->second + " and " + who);
  }
}

}  // namespace

void mergeCatalogue(ContentCatalogue& whole, const ContentCatalogue& part, const std::string& partName) {
  mergeTable(whole.descriptions, part.descriptions, "the descriptions", partName);
  mergeTable(whole.parents, part.parents, "the parents", partName);
  mergeTable(whole.optionalParents, part.optionalParents, "the optional parents", partName);
  mergeTable(whole.temporaryProperties, part.temporaryProperties, "the temporary properties", partName);
  mergeTable(whole.components.data, part.components.data, "the data contents", partName);
  mergeTable(whole.components.maps, part.components.maps, "the map contents", partName);
  mergeTable(whole.components.sets, part.components.sets, "the set contents", partName);
  mergeTable(whole.components.parameters, part.components.parameters, "the parameter contents", partName);
  mergeTable(whole.components.kernels, part.components.kernels, "the kernel plan contents", partName);
  mergeTable(whole.processFunctions, part.processFunctions, "the process functions", partName);
  mergeTable(whole.commandChecks, part.commandChecks, "the command checks", partName);
}

// Collects all problems instead of stopping at the first, and throws nothing of its own for a
// broken rule.
std::vector<std::string> catalogueProblems(const ContentCatalogue& catalogue) {
  std::vector<std::string> problems;
  const auto described = [&](std::int32_t id) { return catalogue.descriptions.count(id) > 0; };
  const auto text = [](std::int32_t id) { return "content <" + std::to_string(id) + ">"; };

  std::map<std::int32_t, std::string> owner;
  collectComponentContents(catalogue.components.data, "data", owner, problems);
  collectComponentContents(catalogue.components.maps, "map", owner, problems);
  collectComponentContents(catalogue.components.sets, "set", owner, problems);
  collectComponentContents(catalogue.components.parameters, "parameter", owner, problems);
  collectComponentContents(catalogue.components.kernels, "kernel", owner, problems);

  // A content that no component owns and no other content depends on is a reserved number:
  // nothing ever creates it, so it needs no properties.
  std::set<std::int32_t> used;
  // Only the parents listed count as used; having parents does not make a content used.
  for (const auto& [id, parents] : catalogue.parents) used.insert(parents.begin(), parents.end());
  for (const auto& [id, parents] : catalogue.optionalParents) used.insert(parents.begin(), parents.end());
  for (const auto& [id, description] : catalogue.descriptions) {
    // Demanded of every described content, even of a reserved number.
    if (!catalogue.processFunctions.count(id)) problems.push_back(text(id) + " has no process function");
    if (!owner.count(id) && !catalogue.temporaryProperties.count(id) && used.count(id))
      problems.push_back(text(id) + " has neither a model component nor temporary properties");
  }
  for (const auto& [id, function] : catalogue.processFunctions)
    if (!described(id)) problems.push_back(text(id) + " has a process function but no description");
  for (const auto& [id, record] : catalogue.temporaryProperties)
    if (!described(id)) problems.push_back(text(id) + " has temporary properties but no description");
  for (const auto& [content, who] : owner)
    if (!described(content)) problems.push_back(text(content) + " of " + who + " has no description");
  // Both tables follow the same rules, so an undescribed content with rows in both is reported
  // twice.
  for (const auto* table : {&catalogue.parents, &catalogue.optionalParents})
    for (const auto& [id, parents] : *table) {
      if (!described(id)) problems.push_back(text(id) + " has parents but no description");
      for (std::int32_t parent : parents)
        if (!described(parent)) problems.push_back(text(id) + " names the undescribed parent <" + std::to_string(parent) + ">");
    }
  return problems;
}

const ContentCatalogue& registeredContents() {
  const Registry& all = registry();
  // Checked at each call, because a failed part may have left some of its rows in the catalogue.
  if (!all.failedParts.empty())
    korv::fail("the content catalogue parts " + [&] {
      std::string names;
      for (const auto& name : all.failedParts) names += "'" + name + "' ";
      return names;
    }() + "could not be registered");
  return all.catalogue;
}

ContentRegistration::ContentRegistration(const char* partName, ContentCatalogue (*makePart)()) {
  // Runs before main: a conflict is reported by registeredContents, inside the program's frame.
  try {
    // makePart runs inside the try as well, so a failure while building the tables also marks the
    // part. An exception leaving the initialisation of a static object would end the program
    // through std::terminate.
    mergeCatalogue(registry().catalogue, makePart(), partName);
  } catch (const std::exception&) {
    registry().failedParts.push_back(partName);
  }
}

}  // namespace setup
