/*
 * Turns a declarative list of steps into calls on a DataComposer, which builds one data row. The
 * small factory functions only fill CompositionStep records; nothing is read until composeRow
 * walks the list. Steps that use grain fractions depend on the mixture tables in the context, so a
 * caller asks needsMixtures and runs readMixtures before composeRow.
 */
#include "DataComposition.h"

#include "IContent.h"
#include "KORVcommon/setup/parser/DataRow.h"
#include "KorvException.h"

#include <algorithm>

namespace setup {

namespace {

using Kind = CompositionStep::Kind;

}  // namespace

// Without a file key the name is derived from the key: "slope" gives "slope_file".
CompositionStep valueOrSeries(const std::string& key, const std::string& fileKey) {
  return {Kind::ValueOrSeries, key, fileKey.empty() ? key + "_file" : fileKey};
}
CompositionStep value(const std::string& key) { return {Kind::Value, key, ""}; }
CompositionStep series(const std::string& fileKey) { return {Kind::Series, "", fileKey}; }
CompositionStep withDefault(const std::string& key, double defaultValue) {
  return {Kind::Default, key, "", defaultValue};
}
CompositionStep flag(const std::string& key) { return {Kind::Flag, key, ""}; }
CompositionStep fractions() { return {Kind::Fractions, "mixture_name", ""}; }
// The code travels in the step's double field and is cast back in composeRow; a double holds every
// 32-bit integer exactly, so nothing is lost.
CompositionStep modification(model::EdgeModification code, std::vector<std::int32_t> positions) {
  return {Kind::Modification, "", "", static_cast<double>(code), std::move(positions)};
}
CompositionStep modification(model::CellModification code, std::vector<std::int32_t> positions) {
  return {Kind::Modification, "", "", static_cast<double>(code), std::move(positions)};
}
CompositionStep downstreamValue() { return {Kind::DownstreamValue, "", ""}; }
CompositionStep columns(const std::string& prefix) { return {Kind::Columns, prefix, ""}; }

// Steps run strictly in list order. Modification steps refer to record positions, so inserting or
// moving a step can make the positions of a later modification wrong.
void composeRow(DataComposer& composer, const std::vector<CompositionStep>& steps, const CompositionContext& context) {
  for (const CompositionStep& step : steps) {
    switch (step.kind) {
      case Kind::ValueOrSeries:
        composer.addValueOrSeries(step.key, step.fileKey, context.seriesFiles, model::OverTime);
        break;
      case Kind::Value: composer.addValue(step.key); break;
      case Kind::Series: composer.addSeries(step.fileKey, context.seriesFiles, model::OverNodeStringLevel); break;
      case Kind::Default: composer.addValueWithDefault(step.key, step.number); break;
      case Kind::Flag: composer.addFlag(step.key); break;
      case Kind::Fractions:
        composer.addMixtureFractions(step.key, context.mixtureNames, context.mixtureFractions, context.grainCount);
        break;
      case Kind::Modification: composer.addModification(static_cast<std::int32_t>(step.number), step.positions); break;
      // Any other downstream type, including the default -1, makes no call here, so the row's
      // content depends on the rule.
      case Kind::DownstreamValue:
        if (context.downstreamType == model::hydraulics::NormalDepth) composer.addValue("slope");
        if (context.downstreamType == model::hydraulics::FroudeDepth) composer.addValue("froude_number");
        break;
      case Kind::Columns:
        // Prefix "a" covers a2 to a5, each decided separately: a2 may be a series while a3 is a
        // number or 0.
        for (int column = 2; column <= 5; ++column) {
          const std::string key = step.key + std::to_string(column);
          if (composer.hasSeries(key + "_file", context.seriesFiles)) {
            composer.addSeries(key + "_file", context.seriesFiles, model::OverTime);
          } else {
            composer.addValueWithDefault(key, 0.0);
          }
        }
        break;
    }
  }
  composer.finish();
}

bool needsMixtures(const std::vector<CompositionStep>& steps) {
  return std::any_of(steps.begin(), steps.end(), [](const CompositionStep& s) { return s.kind == Kind::Fractions; });
}


// Fills only the two mixture fields; grainCount, seriesFiles and downstreamType remain the
// caller's task.
void readMixtures(api::IContent* content, CompositionContext& context) {
  const auto parents = content->getParents();
  // Checked before any getParent call, so a missing table is reported with the content's name.
  for (const std::int32_t id : {model::MixtureFractions, model::MixtureNames}) {
    if (parents.count(id) == 0) {
      korv::fail("content <" + content->getName() + "> needs the mixtures of the bed material");
    }
  }
  context.mixtureNames = content->getParent(model::MixtureNames)->getStrings();
  api::IContent* fractions = content->getParent(model::MixtureFractions);
  // Clearing first lets a context be reused without keeping rows from an earlier call.
  context.mixtureFractions.clear();
  for (std::uint32_t m = 0; m < fractions->getLength(); ++m) {
    const double* row = fractions->getRealItem(m);
    context.mixtureFractions.emplace_back(row, row + fractions->getSize());
  }
}

}  // namespace setup
