// What an entry of a JSON array gives under a key: a constant, or under key + "_file" a series
// file of times and values. The checks of the tracers' and the temperature's inputs read their
// values through it.
#pragma once

#include "dataio/ICommandFileReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace setup {

struct KeyedInput {
  std::string where;  // as messages name it: "<path>[0]/value", or "<path>[0]/value_file <warm.txt>"
  std::vector<double> times, values;  // a constant: one value, no times
};

// The input of entry i of the array at path under key; none where it gives neither.
std::optional<KeyedInput> readKeyedInput(api::ICommandFileReader* reader, const std::string& path, std::int32_t i,
                                         const std::string& key);

// A number as messages write it (the shortest of six digits: "600", "0.25").
std::string numberText(double value);

}  // namespace setup
