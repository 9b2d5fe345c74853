// The initial vegetation of every cell (VegState: above-ground and below-ground biomass,
// rooting depth; ModelContracts.h), by "VEGETATION/INITIAL/type":
//   "region_defined"  each entry of "INITIAL/regions" in order gives its values to the cells of
//                     its region (a later entry wins); other cells have no vegetation (0, 0, 0)
//   "continue"        VegState of the run "INITIAL/file" at "INITIAL/time"
// The vegetation kernels mix the cells' friction values with a Strickler value, so vegetation is
// refused unless "HYDRAULICS/FRICTION/type" is "strickler".
#include "CellFields.h"
#include "CellRestart.h"

#include "ContentCatalogue.h"
#include "IContent.h"
#include "KorvException.h"
#include "Utilities.h"
#include "dataio/ICommandFileReader.h"
#include "model/ModelContracts.h"

#include <algorithm>
#include <array>

namespace setup {

namespace {

const std::string initialPath = "SETUP/KORVHPC/KORVPLANE_2D/VEGETATION/INITIAL/";
const std::string regionsPath = initialPath + "regions";
const std::string frictionTypePath = "SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/FRICTION/type";

void requireStricklerFriction(ProcessReader reader) {
  bool found = false;
  const std::string type = reader->getString(frictionTypePath, found);
  if (!found || type != "strickler")
    korv::fail(frictionTypePath + (found ? " is \"" + type + "\"" : std::string(" is not given")) +
               ": vegetation needs Strickler friction values: set HYDRAULICS/FRICTION/type to \"strickler\".");
}

void assignVegetation(ProcessContent content, ProcessReader reader, bool& valid, const bool& write) {
  namespace column = model::morphology::vegetationState;
  requireStricklerFriction(reader);
  const bool restart = reader->getString(initialPath + "type", std::string("region_defined")) == "continue";
  const StoredRun run = restart ? storedRunOf(reader, initialPath, valid) : StoredRun{};
  if (!write) return;
  const std::size_t cells = meshOf(content).n_faces();
  const CellRegionMembership membership = cellRegionsOf(content, cells);
  if (restart) {
    if (valid) restoreCellContent(content, run, meshOf(content));
    return;
  }
  std::vector<std::array<double, 3>> state(cells, {0.0, 0.0, 0.0});
  for (std::int32_t i = 0; i < reader->getArraySize(regionsPath); ++i) {
    bool found = false;
    const std::string name = reader->getString(regionsPath, i, "region_name", found);
    const std::int32_t region = elementInVector(membership.names, name);
    KORV_ASSERT(region >= 0, "KORVplane/setup/processing/CellVegetation",
                "the vegetation region <" + name + "> is not defined.");
    std::array<double, 3> values{};
    const std::array<std::pair<int, const char*>, 3> keys = {{{column::abovegroundBiomass, "aboveground_biomass"},
                                                              {column::belowgroundBiomass, "belowground_biomass"},
                                                              {column::rootingDepth, "rooting_depth"}}};
    for (const auto& [k, key] : keys) {
      values[static_cast<std::size_t>(k)] = reader->getDouble(regionsPath, i, key, found);
      if (!found) valid = false;
    }
    for (std::size_t c = 0; c < cells; ++c)
      if (membership.contains(c, region)) state[c] = values;
  }
  content->allocate(static_cast<std::uint32_t>(cells));
  for (std::uint32_t c = 0; c < cells; ++c)
    for (std::uint32_t k = 0; k < 3; ++k) content->setReal(c, k, state[c][k]);
}

ContentCatalogue vegetationFunctions() {
  ContentCatalogue part;
  part.processFunctions = {{model::CellVegetationState, assignVegetation}};
  return part;
}

const ContentRegistration registration("cell vegetation", vegetationFunctions);

}  // namespace

}  // namespace setup
