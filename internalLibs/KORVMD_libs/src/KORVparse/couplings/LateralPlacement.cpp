/*
 * Places a lateral connection between a river's cross sections and a plane's mesh along the dyke
 * line, and words the messages for connections that look misplaced. placeOnDyke is pure geometry
 * on four points. The two text functions only format what the caller has counted and the worst
 * case it picked; they test no threshold themselves.
 */
#include "KORVparse/couplings/LateralPlacement.h"

#include "KORVcore/KorvTools.h"

#include <algorithm>

namespace KORVparse {

// Projects the midpoint onto the line from the section's own dyke point to one neighbour. With own
// (0,0), upstream (-8,0), downstream (10,0) and midpoint (4,3), t is 40 and u is -32, so the
// downstream neighbour is taken and the factor is 40 / 100 = 0.4.
DykePlacement placeOnDyke(const Korvella::Vector2& own, const Korvella::Vector2& upstream,
                          const Korvella::Vector2& downstream, const Korvella::Vector2& midpoint) {
  const Korvella::Vector2 m = midpoint - own;
  const Korvella::Vector2 towardsDown = downstream - own;
  const Korvella::Vector2 towardsUp = upstream - own;
  const double t = m.dot(towardsDown);
  const double u = m.dot(towardsUp);
  DykePlacement placement;
  // A tie goes downstream. The products are not divided by the distances, so where the dyke bends
  // and both are positive, a more distant neighbour weighs more.
  placement.neighbourDownstream = t >= u;
  const Korvella::Vector2& v = placement.neighbourDownstream ? towardsDown : towardsUp;
  const double reach = v.length();
  // A neighbour that coincides with the own point would lead to a division by zero; the factor 0
  // keeps the connection at the own section instead.
  placement.unclamped = reach > 1e-6 ? (placement.neighbourDownstream ? t : u) / (reach * reach) : 0.0;
  // The clamped factor stays between the two sections, while unclamped still shows how far the
  // midpoint lies beyond them: 1.2 becomes 1.0 and -0.3 becomes 0.0.
  placement.factor = std::max(std::min(placement.unclamped, 1.0), 0.0);
  return placement;
}

// The wording fixes the limit at half the section width, so the caller's count must use the same
// limit. An empty file name just drops the file from the sentence.
std::string farConnectionsText(std::size_t far, std::size_t count, const FarConnection& farthest,
                               const std::string& file) {
  return std::to_string(far) + " of the " + std::to_string(count) +
         " connections join a mesh side that lies more than half the width of their cross section away from the "
         "dyke point; the farthest, cross section " +
         farthest.section + " (" + (farthest.left ? "left" : "right") + " dyke, side " + (farthest.left ? "0" : "1") +
         ") with the nodes " + std::to_string(farthest.first) + " and " + std::to_string(farthest.second) +
         ", lies " + KORVtools::toString(farthest.distance) + " m from it, its section " +
         KORVtools::toString(farthest.width) +
         " m wide. Over a connection on the wrong dyke or to a mesh placed elsewhere the plane gets no water: check "
         "the sides (0 left, 1 right, seen downstream)" +
         (file.empty() ? std::string() : " of '" + file + "'") +
         " and the cross sections' left_point_global_coords and orientation_angle.";
}

// Half the dyke's height is measured from the bed: with the crest at 12 m and the bed at 8 m, a
// mesh side counts as low when its highest point lies below 10 m. The caller applies this limit,
// so a change there must be carried into the text.
std::string meshWithoutTheDykeText(std::size_t low, std::size_t count, const LowConnection& lowest,
                                   const std::string& geometryFile) {
  using KORVtools::toString;
  return "weir_from_dyke1D = no: the water crosses at the crests the mesh gives, but " + std::to_string(low) +
         " of the " + std::to_string(count) +
         " connections join a mesh side whose highest point (its nodes and the centre of its cell) lies more than "
         "half the dyke's height below the dyke crest of the chain; the farthest below, cross section " +
         lowest.section + " (" + (lowest.left ? "left" : "right") + " dyke) with the nodes " +
         std::to_string(lowest.first) + " and " + std::to_string(lowest.second) + ", at " + toString(lowest.meshCrest) +
         " m, where the dyke stands at " + toString(lowest.dykeCrest) + " m over the bed at " + toString(lowest.bed) +
         " m (the geometry file '" + geometryFile +
         "'). The mesh does not carry the dyke there, and the river overtops it as if it had none: is "
         "weir_from_dyke1D = yes meant, or is the dyke to be built into the mesh?";
}

}  // namespace KORVparse
