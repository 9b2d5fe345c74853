#include "KORVplane/sediment/KPBedDistortion.h"

#include "KORVplane/bedload/KPElementV.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/grid/KPGrid.h"

#include <algorithm>
#include <ctime>

namespace KorvPlane {

namespace {

std::mt19937::result_type seedOf(int seed) {
  return seed < 0 ? static_cast<std::mt19937::result_type>(std::time(nullptr))
                  : static_cast<std::mt19937::result_type>(seed);
}

}  // namespace

BedDistortion::BedDistortion(double offset, double interval, double startTime, std::vector<int> indices, int seed)
    : distortionOffset_(offset), distortionInterval_(interval), nextDistortionTime_(interval + startTime),
      distortionIndices_(std::move(indices)), random_(seedOf(seed)) {}

bool BedDistortion::distortIfDue(double time, Grid& grid) {
  if (time < nextDistortionTime_) return false;
  nextDistortionTime_ += distortionInterval_;
  distort(grid);
  return true;
}

void BedDistortion::distort(Grid& grid) {
  for (std::size_t i = 0; i < grid.getNumNodes(); ++i) {
    Korvella::Node& node = grid.getNode(i);
    ElementV* volume = node.getSedimentElement();
    if (volume == nullptr || volume->cells_.empty()) continue;
    const std::vector<Element*>& cells = volume->cells_;
    const bool nearBoundary = std::any_of(cells.begin(), cells.end(), [](const Element* c) { return c->isBoundary_; });
    double meanDepth = 0.0;
    for (const Element* cell : cells) meanDepth += cell->consVar_.h_;
    meanDepth /= static_cast<double>(cells.size());
    const double before = node.z;
    for (const int index : distortionIndices_) {
      const bool listed =
          std::any_of(cells.begin(), cells.end(), [index](const Element* c) { return c->materialIndex_ == index; });
      if (!listed || nearBoundary) continue;
      const unsigned r = static_cast<unsigned>(random_() % (3 * cells.size() + 1));
      const int increment = r % 3 == 0 ? 0 : (r % 2 == 0 ? 1 : -1);
      if (meanDepth > 10.0 * distortionOffset_) node.z += increment * distortionOffset_;
    }
    if (node.z == before) continue;
    // The bed load goes on from the distorted level.
    volume->consVar_.bedElevation_ = node.z;
    volume->consVar_.lowestBedElevation_ = std::min(volume->consVar_.lowestBedElevation_, node.z);
  }
}

}  // namespace KorvPlane
