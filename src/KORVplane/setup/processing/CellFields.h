// Shared by the process functions of the cell fields: the mesh of the mesh content, the cells of
// every region, the region of an entry of a region list, the initial water depths, and the empty
// content of a run that does not need it.
#pragma once

#include "ContentCatalogue.h"
#include "IContent.h"
#include "dataio/ICommandFileReader.h"
#include "mesh/MeshKP.h"
#include "model/ModelContracts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace setup {

inline const MeshKP& meshOf(api::IContent* content) { return *content->getParent(model::MeshContent)->getMesh(); }

// Per cell, the indices of the regions it belongs to (none, one or two), from the parents
// "matid_region_names" (166) and "clregion_info" (49).
struct CellRegionMembership {
  std::vector<std::string> names;
  std::vector<std::vector<std::int32_t>> ofCell;

  bool contains(std::size_t cell, std::int32_t region) const;
};
CellRegionMembership cellRegionsOf(api::IContent* content, std::size_t cellCount);

// Index of the region named by "region_name" of entry u of the list at path; a missing or
// unknown name is reported and clears valid.
std::int32_t regionOfEntry(api::ICommandFileReader* reader, const std::string& path, std::int32_t u,
                           const std::vector<std::string>& names, bool& valid);

// The water depth of every cell from the initial state (HydState, 8) and the bed (BottomEl, 10).
std::vector<double> initialDepths(api::IContent* content, std::size_t cells);

// The content stays empty in this run (the soils of a model whose bed material comes from an
// earlier run): its parents are not needed, and count as fetched.
void leaveEmpty(api::IContent* content);

}  // namespace setup
