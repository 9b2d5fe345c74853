// Command-line helpers of the benchmark programs.
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

// "1,4,15" -> {1, 4, 15}.
inline std::vector<int> threadCounts(const char* text) {
  std::vector<int> counts;
  std::stringstream list(text);
  for (std::string item; std::getline(list, item, ',');) counts.push_back(std::atoi(item.c_str()));
  return counts;
}

}  // namespace bench
