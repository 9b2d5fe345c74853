/*
 * Shifts mesh nodes up or down at random at fixed time intervals and can save and resume that
 * process. The caller offers the current time on every call; once it is due, the next time
 * advances and all nodes are visited in grid order, drawing from one generator. Node order, index
 * order and the number of draws therefore decide the resulting bed. The saved state is the next
 * time followed by the generator's words.
 */
#include "KORVplane/sediment/KPBedDistortion.h"

#include "KORVplane/bedload/KPElementV.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/grid/KPGrid.h"

#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <sstream>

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

// The generator's standard text form is split into its words; each fits in 32 bits, so a double
// holds it exactly.
std::vector<double> BedDistortion::keptState() const {
  std::vector<double> state = {nextDistortionTime_};
  std::stringstream words;
  words << random_;
  for (double word = 0.0; words >> word;) state.push_back(word);
  return state;
}

void BedDistortion::takeUpState(const std::vector<double>& state) {
  // The generator's state words, each a whole number the generator's word holds.
  constexpr std::size_t words = std::mt19937::state_size + 1;
  std::stringstream text;
  bool whole = state.size() == 1 + words;
  for (std::size_t i = 1; whole && i < state.size(); ++i) {
    whole = state[i] >= 0.0 && state[i] <= 4294967295.0 && state[i] == std::floor(state[i]);
    text << static_cast<std::uint64_t>(state[i]) << ' ';
  }
  // Parsed into a separate generator, so a rejected state leaves both the time and the running
  // generator unchanged.
  std::mt19937 restored;
  if (!whole || !(text >> restored))
    korv::fail("The restart file keeps no state of the bed's random perturbation (" + std::to_string(state.size()) +
               " values, not the next distortion time and the " + std::to_string(words) + " words of its random numbers).");
  nextDistortionTime_ = state.front();
  random_ = restored;
}

bool BedDistortion::distortIfDue(double time, Grid& grid) {
  if (time < nextDistortionTime_) return false;
  // Advances from the due time, not from the current one, and distorts once per call: due at 100
  // with interval 50, a call at 230 sets 150, and the next call distorts again.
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
      // Drawn before the depth test, so a shallow node uses up a number too and water depth does
      // not shift the sequence for later nodes.
      const unsigned r = static_cast<unsigned>(random_() % (3 * cells.size() + 1));
      // With 4 cells r runs from 0 to 12: 0, 3, 6, 9 and 12 leave the node, 2, 4, 8 and 10 raise
      // it, 1, 5, 7 and 11 lower it.
      const int increment = r % 3 == 0 ? 0 : (r % 2 == 0 ? 1 : -1);
      if (meanDepth > 10.0 * distortionOffset_) node.z += increment * distortionOffset_;
    }
    if (node.z == before) continue;
    // The bed load goes on from the distorted level.
    volume->consVar_.bedElevation_ = node.z;
    // The lowest level follows a lowered node down but stays when the node rises.
    volume->consVar_.lowestBedElevation_ = std::min(volume->consVar_.lowestBedElevation_, node.z);
  }
}

}  // namespace KorvPlane
