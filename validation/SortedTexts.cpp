/*
 * Sorts lists of texts, reads them from schema arrays and searches them.
 */
#include "SortedTexts.h"

#include <algorithm>

namespace jsv {

// Duplicates are kept.
SortedNames sorted(SortedNames names)
{
  std::sort(names.begin(), names.end());
  return names;
}

SortedNames requireSortedTexts(const ValidationContext& context, const Pointer& location)
{
  const Json& array = context.requireSchemaType(location, JsonType::Array);
  SortedNames texts;
  for (std::size_t i = 0; i < array.size(); ++i) {
    texts.push_back(context.requireSchemaType(location / i, JsonType::String).get<std::string>());
  }
  return sorted(std::move(texts));
}

// names must already be in ascending order, as sorted() leaves them; otherwise the binary search
// can miss a text that is there.
bool containsText(const SortedNames& names, const std::string& text)
{
  return std::binary_search(names.begin(), names.end(), text);
}

} // namespace jsv
