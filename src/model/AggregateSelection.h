// Which aggregates a JSON command file asks for.
//
// The command file lists no aggregates; they follow from the blocks and values found under
// "SETUP/KORVHPC/KORVPLANE_2D". Five rule tables are applied in a fixed order: paths that must
// all exist, soil layers above the fixed-bed depth, internal boundary types, the number of
// grain classes, and implications between aggregates. Every selected aggregate is announced as
// " -> found aggregate <name>" on standard output, in selection order.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "catalogue/Identifiers.h"
#include "dataio/ICommandFileReader.h"

namespace model {

struct AggregateDepthRule {
  std::string arrayPath;
  std::string layerKey;
  std::string valueKey;
};

struct AggregateTypeRule {
  std::string arrayPath;
  std::string memberKey;
  std::string expected;
};

// Rule 1: all paths exist.
const std::map<AggregateID, std::vector<std::string>>& AggregatePaths();
// Rule 2: some soil has no layers, or no layer at or below the fixed-bed depth.
const std::map<AggregateID, AggregateDepthRule>& AggregateDepthRules();
// Rule 3: some element of the array has the expected text.
const std::map<AggregateID, AggregateTypeRule>& AggregateTypeRules();
// Rule 4: the number of grain-class diameters is one of the counts.
const std::map<AggregateID, std::vector<int>>& AggregateCountRules();
// Rule 5: all listed aggregates are selected already.
const std::map<AggregateID, std::vector<AggregateID>>& AggregateImplications();

// The selected aggregates, in selection order, each once.
std::vector<AggregateID> selectAggregates(const api::ICommandFileReader& reader);

}  // namespace model
