// KORVdatainfo: the result quantities the 2D model can write, per place of output, with the
// module each one depends on. The SPECIAL_OUTPUT block of the 2D model builds the allowed
// values of its value tags from these lists and checks each requested quantity's dependency;
// the 2D output writers find a quantity's position in them (the index is its identity).
//
// Each place has two parallel lists of equal length: the names and the dependency codes
//   0  nothing beyond the hydraulics
//   1  bed-load or gravitational transport, in a morphological simulation
//   2  suspended-load transport, in a morphological simulation
//   3  bed-load, gravitational or suspended-load transport, in a morphological simulation
// Every call builds a new list; nothing is cached. The library is korv_datainfo.
#pragma once

#include <string>
#include <vector>

namespace Korvella::OutputAllBaseInfo {

// 27 element quantities; 33 with the balance terms (source_bed ... balance_momentum_fluxes).
std::vector<std::string> elementValueNames(bool withBalanceTerms);
std::vector<int> elementValueKinds(bool withBalanceTerms);
std::vector<std::string> nodeValueNames();
std::vector<int> nodeValueKinds();
// Cross-section strings (STRINGDEF).
std::vector<std::string> stringdefValueNames();
std::vector<int> stringdefValueKinds();
std::vector<std::string> edgeValueNames();
std::vector<int> edgeValueKinds();
std::vector<std::string> boundaryValueNames();
std::vector<int> boundaryValueKinds();
std::vector<std::string> balanceValueNames();
std::vector<int> balanceValueKinds();
// Whole-domain outputs: the element quantities followed by the node quantities.
std::vector<std::string> allValueNames(bool withBalanceTerms);
std::vector<int> allValueKinds(bool withBalanceTerms);

}  // namespace Korvella::OutputAllBaseInfo
