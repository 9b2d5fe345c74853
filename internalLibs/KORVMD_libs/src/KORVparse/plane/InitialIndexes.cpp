/*
 * Compares an index-table initial condition with the cells of the plane's mesh and reports what
 * does not fit to the INITIAL block itself. The mesh is found by climbing from the block to its
 * plane. Its bed range per material index then serves two kinds of test: materials missing from
 * the table count as errors, while levels or depths that look mistaken for each other only add
 * warnings and leave the returned count unchanged.
 */
#include "KORVparse/plane/InitialIndexes.h"

#include "KORVparse/plane/IRgeom2d.h"
#include "KORVparse/plane/IRhydr2d.h"
#include "KORVparse/plane/IRic2d.h"
#include "KORVparse/plane/IRkorvplane.h"

#include "KORVcore/KorvTools.h"

#include <algorithm>

namespace KORVparse {

const MeshFile* indexTableMesh(const IRic2d& initial) {
  // Each link of the climb may be null, so a block that stands alone or a plane without geometry
  // ends in nullptr, which callers take as nothing to check.
  if (initial.type_ != "index_table" || initial.index_.empty()) return nullptr;
  const IRkorvplane* plane = initial.parent_ != nullptr ? initial.parent_->parent_ : nullptr;
  const IRgeom2d* geometry = plane != nullptr ? plane->geom_ptr : nullptr;
  return geometry != nullptr ? geometry->mesh() : nullptr;
}

namespace {

// A wse below every node of its material's cells starts them dry; one above 0 and no deeper
// than rivers run is most likely a depth written as the level (a level of 0, or far below the
// bed, is taken for a dry start written so).
void warnOfLevelsBelowTheirBed(IRic2d& initial, const MeshFile& mesh,
                               const std::map<int, MeshFile::MaterialBed>& beds) {
  // Stops at the end of the shorter list, so an index without its value is passed over here.
  for (std::size_t i = 0; i < initial.index_.size() && i < initial.wse_.size(); ++i) {
    const auto bed = beds.find(initial.index_[i]);
    const double wse = initial.wse_[i];
    // With a bed from 410 to 415 m, a wse of 2.5 is warned about, while 0, 12 and 410 are not. The
    // negated comparisons also skip a NaN. An index that no cell of the mesh uses has no bed to
    // compare with.
    if (bed == beds.end() || !(wse > 0.0) || wse > deepestPlainDepth || !(wse < bed->second.lowest)) continue;
    initial.addWarning("The INITIAL wse of the index " + std::to_string(initial.index_[i]) + ", " +
                       KORVtools::toString(wse) + " m, lies below the bed at every node of its cells (" +
                       KORVtools::toString(bed->second.lowest) + " to " + KORVtools::toString(bed->second.highest) +
                       " m in the mesh file '" + mesh.path() + "'): they start dry. wse is the water-surface "
                       "elevation; is the depth over the bed meant (h = " + KORVtools::toString(wse) +
                       " in place of wse)?");
  }
}

}  // namespace

int checkInitialIndexesAgainstMesh(IRic2d& initial) {
  const MeshFile* mesh = indexTableMesh(initial);
  if (mesh == nullptr) return 0;
  const std::map<int, MeshFile::MaterialBed> beds = mesh->materialBeds();
  std::string listed;
  for (int index : initial.index_) listed += " " + std::to_string(index);
  int errors = 0;
  for (const auto& [material, bed] : beds) {
    // The search goes from mesh to table only: an index listed without cells in the mesh is no
    // error here.
    if (std::find(initial.index_.begin(), initial.index_.end(), material) != initial.index_.end()) continue;
    initial.addError("The mesh file '" + mesh->path() + "' has cells of the material index " +
                     std::to_string(material) + " (the first: # " + std::to_string(bed.firstCell) +
                     "), which the INITIAL index_table does not list (index = (" + listed +
                     " )): the plane finds no initial state for them. Add the index to 'index', with its h (or wse), "
                     "u and v.");
    ++errors;
  }
  // Once any wse is given, the h values are not looked at.
  if (!initial.wse_.empty()) {
    warnOfLevelsBelowTheirBed(initial, *mesh, beds);
    return errors;
  }
  for (std::size_t i = 0; i < initial.index_.size() && i < initial.h_.size(); ++i) {
    const auto bed = beds.find(initial.index_[i]);
    const double h = initial.h_[i];
    // For a bed from 400 to 420 m, h = 405 is warned about, but 8 (a plausible depth), 399 (below
    // the bed) and 431 (more than 10 m above its top) pass.
    if (bed == beds.end() || !(h > deepestPlainDepth) || h < bed->second.lowest ||
        h > bed->second.highest + deepestPlainDepth)
      continue;
    initial.addWarning("The INITIAL h of the index " + std::to_string(initial.index_[i]) + ", " +
                       KORVtools::toString(h) + " m, lies among the elevations of its cells' bed (" +
                       KORVtools::toString(bed->second.lowest) + " to " + KORVtools::toString(bed->second.highest) +
                       " m in the mesh file '" + mesh->path() + "'): as a depth it puts " + KORVtools::toString(h) +
                       " m of water over them. h is the depth over the bed; is the water-surface elevation meant "
                       "(wse in place of h)?");
  }
  return errors;
}

}  // namespace KORVparse
