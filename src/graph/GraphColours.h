// graphColours: the fill colours of the model-components graph, the colour-blind-safe palette
// of Okabe and Ito plus white. Each value is a DOT colour between double quotes, ready to be
// written after "fillcolor=". Looking up another name throws std::out_of_range.
#pragma once

#include <map>
#include <string>

namespace graph {

const std::map<std::string, std::string>& graphColours();

}  // namespace graph
