#include "GraphColours.h"

namespace graph {

const std::map<std::string, std::string>& graphColours() {
  static const std::map<std::string, std::string> colours = {
      {"white", "\"#FFFFFF\""},       {"black", "\"#000000\""},  {"orange", "\"#e69f00\""},
      {"skyblue", "\"#56b4e9\""},     {"bluishgreen", "\"#009e73\""}, {"yellow", "\"#f0e442\""},
      {"blue", "\"#0072b2\""},        {"vermillion", "\"#d55e00\""},  {"reddishpurple", "\"#cc79a7\""},
  };
  return colours;
}

}  // namespace graph
