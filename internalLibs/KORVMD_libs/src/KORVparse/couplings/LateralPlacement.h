// Where a lateral connection joins the dyke of its cross section, one rule for the
// COUPLING_LATERAL block's check at validation and for the lateral coupling that builds the
// connections: the dyke point at the midpoint of the connection's mesh side lies between the
// dyke point of its own section and that of the neighbour towards which the midpoint reaches
// further, at the factor of the midpoint's projection (at most 1); a side farther than half its
// section's width from that point most likely lies on the other dyke or on a mesh placed
// elsewhere, and the plane gets no water over it.
#pragma once

#include "KORVcore/KorvVector.h"

#include <cstddef>
#include <string>

namespace KORVparse {

struct DykePlacement {
  bool neighbourDownstream = false;  // the neighbour is the section after, else before
  double factor = 0.0;               // from 0 at the own dyke point to 1 at the neighbour's
  double unclamped = 0.0;            // the projection's factor before it was held to 0..1
};

// The placement of a side's midpoint between the dyke points of its section (own) and of its
// neighbours upstream and downstream (the section itself at an end of the chain).
DykePlacement placeOnDyke(const Korvella::Vector2& own, const Korvella::Vector2& upstream,
                          const Korvella::Vector2& downstream, const Korvella::Vector2& midpoint);

// One far connection, the farthest of those counted.
struct FarConnection {
  std::string section;
  bool left = true;   // its dyke side
  int first = 0, second = 0;  // the side's nodes
  double distance = 0.0, width = 0.0;  // of the midpoint from the dyke point, of the section
};

// The warning of `far` of `count` connections farther than half their section's width, naming
// the farthest and the connections file (when not empty).
std::string farConnectionsText(std::size_t far, std::size_t count, const FarConnection& farthest,
                               const std::string& file);

}  // namespace KORVparse
