/*
 * Compares the initial depths or water levels of an index table with the elevations of the mesh.
 * Each value is judged on its own, and findings are attached to the INITIAL block as warnings or
 * errors.
 */
#include "KORVparse/plane/InitialDepths.h"

#include "KORVparse/plane/IRgeom2d.h"
#include "KORVparse/plane/IRic2d.h"
#include "KORVparse/plane/InitialIndexes.h"

#include "KORVcore/KorvTools.h"
#include "text/PlausibleValues.h"

namespace KORVparse {

int checkInitialDepthsAgainstMesh(IRic2d& initial) {
  const MeshFile* mesh = indexTableMesh(initial);
  if (mesh == nullptr || mesh->nodes().empty()) return 0;
  const auto [lowest, highest] = mesh->elevationRange();
  // wse counts where it is given, as the plane takes it.
  const bool levels = !initial.wse_.empty();
  const std::vector<double>& values = levels ? initial.wse_ : initial.h_;
  int errors = 0;
  for (std::size_t j = 0; j < values.size() && j < initial.index_.size(); ++j) {
    // A level becomes the depth over the lowest node: wse 402 m over 400 m gives 2 m. A given h is
    // a depth already.
    const double depth = levels ? values[j] - lowest : values[j];
    const auto finding = korv::text::judgeInitialDepth(depth, lowest, highest);
    if (!finding) continue;
    const std::string text = std::string("INITIAL ") + (levels ? "wse" : "h") + " = " +
                             KORVtools::toString(values[j]) + " m for the material index " +
                             std::to_string(initial.index_[j]) + " of the mesh '" + mesh->path() + "': " + finding->text;
    // Warnings do not count towards the returned number, so implausible but accepted values leave
    // it at 0.
    if (!finding->refused) {
      initial.addWarning(text);
      continue;
    }
    initial.addError(text);
    ++errors;
  }
  return errors;
}

}  // namespace KORVparse
