// How the data row of a boundary or source type is composed: a list of steps, each one
// operation of setup::DataComposer (KORVcommon/setup/parser/DataComposer.h). The boundary and
// source contents (BCData.cpp, SrcData.cpp) keep one list per type id as a table and run it
// with composeRow.
#pragma once

#include "KORVcommon/setup/parser/DataComposer.h"
#include "model/ModelContracts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace api {
class IContent;
}

namespace setup {

struct CompositionStep {
  enum class Kind {
    ValueOrSeries,    // key, or the series of fileKey (interpolated over time)
    Value,            // mandatory number key
    Series,           // mandatory file fileKey, interpolated over the water level
    Default,          // key, or number
    Flag,             // text key: 1 for "true", else 0
    Fractions,        // the grain fractions of the mixture named by "mixture_name"
    Modification,     // code, positions
    DownstreamValue,  // "slope" for the normal-depth rule, "froude_number" for the Froude one
    Columns,          // for key2 .. key5: the series of its file tag when listed, else key or 0
  };
  Kind kind;
  std::string key;
  std::string fileKey;
  double number = 0.0;
  std::vector<std::int32_t> positions = {};
};

CompositionStep valueOrSeries(const std::string& key, const std::string& fileKey = "");
CompositionStep value(const std::string& key);
CompositionStep series(const std::string& fileKey);
CompositionStep withDefault(const std::string& key, double defaultValue);
CompositionStep flag(const std::string& key);
CompositionStep fractions();
// A modification record of code over the record positions (ModelContracts.h) that it reads.
CompositionStep modification(model::EdgeModification code, std::vector<std::int32_t> positions);
CompositionStep modification(model::CellModification code, std::vector<std::int32_t> positions);
CompositionStep downstreamValue();
CompositionStep columns(const std::string& prefix);

// What the steps need besides the block's tags.
struct CompositionContext {
  std::vector<std::string> seriesFiles;
  std::vector<std::string> mixtureNames;
  std::vector<std::vector<double>> mixtureFractions;
  std::int32_t grainCount = 0;
  std::int32_t downstreamType = -1;
};

// Runs the steps in order and ends the row.
void composeRow(DataComposer& composer, const std::vector<CompositionStep>& steps, const CompositionContext& context);

// Whether the steps read grain fractions (and so need the mixture tables).
bool needsMixtures(const std::vector<CompositionStep>& steps);

// The mixture tables (MixtureFractions, MixtureNames) from the parents of content; a mixture table
// that is not a parent fails naming the content.
void readMixtures(api::IContent* content, CompositionContext& context);

}  // namespace setup
