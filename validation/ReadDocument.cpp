/*
 * Follows the parser's events with a stack of open objects and lists, to refuse deep nesting and
 * repeated keys while the text is still being read. see() pushes a level at each start and pops it
 * at each end; the keys and item counts kept on the way let pointer() say where a repeated key
 * stands.
 */
#include "ReadDocument.h"

namespace jsv {

void DocumentWatch::see(int depth, nlohmann::detail::parse_event_t event, const std::string* key)
{
  using Event = nlohmann::detail::parse_event_t;
  switch (event) {
  case Event::object_start:
  case Event::array_start:
    // The parser gives the outermost level depth 0, so 256 levels pass and the 257th is refused.
    if (depth >= maxNestingDepth)
      throw std::runtime_error("the document is nested deeper than " + std::to_string(maxNestingDepth) +
                               " levels.");
    levels_.push_back({event == Event::object_start, {}, {}, 0});
    break;
  case Event::key: {
    Level& object = levels_.back();
    if (!object.keys.insert(*key).second) {
      const std::string where = pointer();
      // The subject is not known here; parseDocument catches this and throws again with the
      // subject and the same reason.
      throw RepeatedKeyException(
          "", "the key \"" + *key + "\" is given twice in the object " + (where.empty() ? "at the top" : where) +
                  "; an object holds each key once (which of the two values would be taken is not defined), so "
                  "remove one.");
    }
    object.lastKey = *key;
    break;
  }
  case Event::object_end:
  case Event::array_end:
    // Popped first, so that the closed object or list counts as an item of its parent list.
    levels_.pop_back();
    completeItem();
    break;
  case Event::value:
    completeItem();
    break;
  }
}

void DocumentWatch::completeItem()
{
  // No level is open once the outermost value is complete.
  if (!levels_.empty() && !levels_.back().object) ++levels_.back().items;
}

std::string DocumentWatch::pointer() const
{
  std::string text;
  // Every open level but the innermost stands in its parent: at the parent's last key, or as
  // the parent list's next item.
  for (std::size_t i = 0; i + 1 < levels_.size(); ++i) {
    // In {"a": [1, {...}]} the list has completed one item when the inner object opens, so a key
    // repeated there is reported at /a/1.
    const Level& level = levels_[i];
    const std::string token = level.object ? level.lastKey : std::to_string(level.items);
    std::string escaped;
    for (const char c : token) escaped += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    text += "/" + escaped;
  }
  return text;
}

} // namespace jsv
