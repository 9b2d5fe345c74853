// The retention curve of a RETENTION_MODEL block.
#include "KORVroot/RetentionCurve.h"

#include "KORVparse/bedmaterial/IRretentionmodel.h"

namespace Korvella {

std::unique_ptr<RetentionCurve> createRetentionCurve(const KORVparse::IRretentionmodel& block) {
  // Every default of the record is overwritten by the block, and an empty result from the overload
  // for an unknown type passes straight to the caller.
  RetentionModelValues values;
  values.type = block.type;
  values.hs = block.hs;
  values.lambda = block.lambda;
  values.l = block.l;
  values.alpha = block.alpha;
  values.n = block.n;
  return createRetentionCurve(values);
}

}  // namespace Korvella
