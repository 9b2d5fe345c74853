// The setup tables of the 2D high-performance model: which contents exist beyond the mesh, what
// each is computed from, which model component it stands for, and the two tables that the
// process functions of the model parameters and the kernel execution plans are driven by.
//
// Each table lives in its own file and registers itself with the content catalogue
// (src/setup/ContentCatalogue.h) at program start: ContentDescriptions.cpp, ContentParents.cpp
// (parents and optional parents), TemporaryContents.cpp, ComponentContents.cpp (component ->
// content, all five kinds), ParameterContents.cpp and KernelPlans.cpp (the rows below and their
// process functions). The process functions of the cell fields register from their own files;
// contents whose process function this build does not have are listed in
// UnavailableContents.cpp and refuse with "not available in this build" when a command file
// needs them.
#pragma once

#include "ContentCatalogue.h"

#include "catalogue/Identifiers.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace setup {

// One model parameter read from the command file; the content's size is the parameter's slot
// count.
//   Real:       the number at path (the default when absent)
//   TanDegrees: tan of the angle in degrees at path
//   Radians:    the angle in degrees at path, in radians
//   Inverse:    1 / the number at path
//   Integer:    the integer at path
//   Presence:   1 when the block at path exists, else 0
//   Keyword:    the code of the text at path in `keywords` (the default keyword's code when
//               absent); any other text is refused
//   List:       the numbers of the list at path into the first slots, the default in the rest
//               (every slot holds the default when path is empty or absent)
//   Pairs:      slots 2i and 2i + 1 from entry i of the lists at path and secondPath
struct ParameterContentRow {
  enum class Kind { Real, TanDegrees, Radians, Inverse, Integer, Presence, Keyword, List, Pairs };
  std::int32_t content;
  model::ParameterID parameter;
  Kind kind;
  const char* path;
  double defaultValue;
  std::vector<std::pair<const char*, std::int32_t>> keywords = {};
  const char* defaultKeyword = "";
  const char* secondPath = "";
};

const std::vector<ParameterContentRow>& parameterContentRows();

// Model component -> content, all five kinds (ComponentContents.cpp).
const ComponentContentTables& componentContents();

// Kernel -> the content that holds its execution plan (start offset, interval, end offset).
const std::map<model::KernelID, std::int32_t>& KernelPlanContents();

}  // namespace setup
