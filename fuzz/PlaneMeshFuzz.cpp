// Fuzz target: the plane model's `.2dm` reader with the grid build, its mesh checks, the
// bed-load grid and the edge strings of every nodestring. Any input ends in a grid or in
// KorvException; nothing else may happen.
#include "FuzzInput.h"

#include "KORVplane/bedload/KPGridV.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/grid/KPInputSMS.h"
#include "KorvException.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = korv::fuzz::writeInputFile("plane.2dm", data, size);
  const korv::fuzz::QuietStreams quiet;
  try {
    KorvPlane::Grid grid;
    grid.setGeometryLimits(45.0, 0.06, 0.05);
    KorvPlane::InputSMS().read(path, grid);
    const KorvPlane::GridV bedload(grid);
    for (const auto& [name, nodes] : grid.nodestrings_) {
      try {
        KorvPlane::EdgeString string(name, grid, nodes, "left");
      } catch (const KorvException&) {
      }
    }
  } catch (const KorvException&) {
  }
  return 0;
}
