// Lists of texts as the records hold them: sorted ascending by byte value.
#pragma once

#include "Annotation.h"
#include "ValidationContext.h"

#include <string>

namespace jsv {

// Sorts a list of texts in place and returns it.
SortedNames sorted(SortedNames names);

// The schema array at a location, each element required to be a text, sorted.
SortedNames requireSortedTexts(const ValidationContext& context, const Pointer& location);

bool containsText(const SortedNames& names, const std::string& text);

} // namespace jsv
