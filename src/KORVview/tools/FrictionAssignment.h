// The friction of a span of cross sections in one step: every slice gets the bottom value in
// the bottom range, else the main-channel value in the main channel, else the floodplain value;
// runs of equal values become one friction_ranges entry (from the node where the run starts to
// the node where it ends, in the node positions' own texts) with its friction_coefficients
// entry; a friction_slice_indexes tag goes. A value a tag refuses leaves every section as it
// was and is reported naming the section and the tag.
#pragma once

#include <cstddef>

namespace KORVparse {
class IRGeo1DInputRoot;
}

namespace Korvella {

struct FrictionValues {
  double mainChannel = 0.0;
  double bottom = 0.0;
  double floodplain = 0.0;
};

// Sections first ... last (root order, both included). Throws std::runtime_error.
void assignFriction(KORVparse::IRGeo1DInputRoot& root, std::size_t first, std::size_t last,
                    const FrictionValues& values);

}  // namespace Korvella
