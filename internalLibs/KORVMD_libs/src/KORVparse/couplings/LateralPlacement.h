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

// A connection whose crest in the mesh (the highest of its side's nodes and its cell's centre)
// stands against the dyke crest of the chain at its midpoint and the bed below that crest (both
// interpolated as the dyke is). With weir_from_dyke1D = no the water crosses at the mesh's
// crest: one more than half the dyke's height below the chain's crest means that the mesh does
// not carry the dyke, and the river overtops as if it had none.
struct LowConnection {
  std::string section;
  bool left = true;
  int first = 0, second = 0;
  double meshCrest = 0.0, dykeCrest = 0.0, bed = 0.0;

  double shortfall() const { return (dykeCrest - meshCrest) / (dykeCrest - bed); }
  bool belowHalfTheDyke() const { return dykeCrest > bed && shortfall() > 0.5; }
};

// The warning of `low` of `count` connections below half their dyke, naming the one farthest
// below and the geometry file.
std::string meshWithoutTheDykeText(std::size_t low, std::size_t count, const LowConnection& lowest,
                                   const std::string& geometryFile);

}  // namespace KORVparse
