/*
 * Turns records of a cross section, a dyke and two mesh nodes into connections with an
 * interpolated dyke crest and weir levels. Each record is first matched with the chain and the
 * mesh, then the matched ones are checked for shared sides, and only then are the neighbour, the
 * factor and the levels computed. A fault is reported where it is found and handed on as false, so
 * that one pass can report the faults of many records. The geometry helpers at the end work from
 * the same dyke points and midpoints as the preparation.
 */
#include "KORVcoupling/LateralConnections.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVparse/chain/GeometryFile.h"
#include "KORVparse/couplings/IRcouplingLateral.h"
#include "KORVparse/couplings/LateralPlacement.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <utility>

namespace Korvella {

namespace {

// The section at that position of the chain; a position beyond it is a defect.
const ChainSection& sectionAt(const CoupledChain& chain, std::size_t index) {
  KORV_ASSERT(index < chain.getNumSections(), "KORVcoupling/LateralConnections",
              "elements_.size() > ii");
  return chain.getSection(index);
}

// Works on one set of records: the constructor indexes the mesh sides once, and the methods then
// fill the connections step by step. It keeps references to the chain, the plane and the settings,
// so these must outlive it.
class Preparation {
public:
  Preparation(const CoupledChain& chain, const CoupledPlane& plane, const LateralSetUp& setUp)
      : chain_(chain), plane_(plane), setUp_(setUp) {
    for (std::size_t i = 0; i < plane.getNumSides(); ++i) {
      const PlaneSide side = plane.getSide(i);
      sides_.emplace(joining(side.first, side.second), i);  // the first side of a pair stays
    }
  }

  // Whether the record's cross section and mesh side are there; they go into the connection.
  bool locate(const LateralRecord& record, LateralConnection& connection) {
    connection.section = record.section;
    connection.side = record.side != 0 ? rightDyke : leftDyke;
    connection.firstNode = record.firstNode;
    connection.secondNode = record.secondNode;
    // The dyke is interpolated towards a neighbour: the section and both neighbours need their
    // places.
    bool found = true;
    const std::size_t k = record.section;
    // Called for its check alone. It comes before the subtraction below, which would wrap around
    // for a chain without sections.
    sectionAt(chain_, k);
    const std::size_t last = chain_.getNumSections() - 1;
    // The section itself and the neighbours it has: in a chain of five, section 0 needs 0 and 1,
    // section 2 needs 2, 1 and 3. Each unplaced one is reported, and the search for the mesh side
    // still goes on, so that a record's other faults show up in the same run.
    std::vector<std::size_t> placed = {k};
    if (k > 0) placed.push_back(k - 1);
    if (k < last) placed.push_back(k + 1);
    for (std::size_t at : placed) {
      const ChainSection& section = chain_.getSection(at);
      if (section.getLeftPointGlobal().size() < 2)
        found = error(KORVparse::notGloballyReferencedText({section.getSectionName()}, "", false));
    }
    // Both nodes are looked up before either is tested, so two missing nodes give two errors.
    const Node* first = node(record.firstNode);
    const Node* second = node(record.secondNode);
    if (first == nullptr || second == nullptr) return false;
    // The key holds node addresses, so this finds a side only if findMeshNode returns the same
    // Node objects that the plane's sides point to.
    const auto side = sides_.find(joining(first, second));
    if (side == sides_.end())
      return error(KORVparse::lateralSideMissingText(setUp_.connectionFile, record.firstNode, record.secondNode));
    // The connection is filled even when the side turns out to lie inside the mesh; the false
    // result is what keeps it out of the list.
    connection.sideIndex = side->second;
    connection.edge = plane_.getSide(side->second);
    if (!connection.edge.onBoundary)
      found = error(KORVparse::lateralSideInsideText(setUp_.connectionFile, record.firstNode, record.secondNode));
    return found;
  }

  // False, after the error, when a side serves two connections.
  bool checkSidesUsedOnce(const std::vector<LateralConnection>& connections) {
    bool once = true;
    std::map<std::size_t, std::size_t> users;
    for (std::size_t i = 0; i < connections.size(); ++i) {
      const LateralConnection& connection = connections[i];
      // emplace does not insert a side index that is already there. For the side indices 7, 9, 7
      // the third connection is reported, and a further 7 would be reported as well.
      if (users.emplace(connection.sideIndex, i).second) continue;
      once = error(
          KORVparse::lateralSideTwiceText(setUp_.connectionFile, connection.firstNode, connection.secondNode));
    }
    return once;
  }

  // The neighbour towards which the midpoint's projection reaches further, and the factor.
  void interpolate(LateralConnection& connection) const {
    const std::size_t k = connection.section;
    const std::size_t last = chain_.getNumSections() - 1;
    // At an end of the chain the missing neighbour is replaced by the section itself, so both dyke
    // points passed on always exist. In a chain of five, section 0 gets 0 and 1, section 4 gets 3
    // and 4.
    const std::size_t upstream = k == 0 ? k : k - 1;
    const std::size_t downstream = k == last ? k : k + 1;
    const KORVparse::DykePlacement placement = KORVparse::placeOnDyke(
        dykePoint(chain_.getSection(k), connection.side), dykePoint(chain_.getSection(upstream), connection.side),
        dykePoint(chain_.getSection(downstream), connection.side), midpointOf(connection.edge));
    connection.neighbourDownstream = placement.neighbourDownstream;
    connection.neighbour = placement.neighbourDownstream ? downstream : upstream;
    // The warning looks at the unclamped factor, while the connection takes placement.factor
    // below.
    if (placement.unclamped > 1.0) {
      std::ostringstream text;
      text << "Warning: the interpolation factor of lateral couplings should not be larger 1.0, "
           << " but is " << placement.unclamped << " at cross section " << chain_.getSection(k).getSectionName()
           << " and at edge (" << connection.firstNode << ", " << connection.secondNode << ")"
           << "The interpolation factor is set to 1.0";
      getMessageReporter().report(2, text.str());
    }
    connection.factor = placement.factor;
  }

  // The dyke crest at the midpoint and the crests of the side's weir.
  void setWeirLevels(LateralConnection& connection) const {
    // Needs the neighbour and the factor, so interpolate must have run on this connection before.
    const double own = chain_.getSection(connection.section).getDykeCrest(connection.side);
    const double next = chain_.getSection(connection.neighbour).getDykeCrest(connection.side);
    // With crests of 10 and 12 and a factor of 0.25 the level is 10.5.
    connection.dykeLevel = own + connection.factor * (next - own);
    const double za = connection.edge.first->z;
    const double zb = connection.edge.second->z;
    const double zc = connection.edge.cellCentreBedLevel;
    // The lower node counts only as far as it rises above the bed of the cell behind. Node levels
    // 3 and 4 with a cell bed of 3.5 give a lowest crest of 3.5 and a highest of 4.
    connection.minWeirLevel = std::max(std::min(za, zb), zc);
    connection.maxWeirLevel = std::max({za, zb, zc});
    if (!setUp_.weirFromDyke1D) return;
    // Both crests are raised with the same level, which keeps the lowest from passing the highest.
    // Crests of 3.5 and 4 become 3.8 and 4 for a dyke level of 3.8, and both become 5 for a level
    // of 5.
    connection.minWeirLevel = std::max(connection.minWeirLevel, connection.dykeLevel);
    connection.maxWeirLevel = std::max(connection.maxWeirLevel, connection.dykeLevel);
  }

private:
  static std::pair<const Node*, const Node*> joining(const Node* a, const Node* b) {
    // Puts the two addresses in one fixed order, so a side is found whichever of its nodes the
    // record names first.
    return a < b ? std::pair(a, b) : std::pair(b, a);
  }

  const Node* node(int number) {
    const Node* found = plane_.findMeshNode(number);
    if (found == nullptr)
      error(KORVparse::lateralNodeMissingText(number));
    return found;
  }

  // The error (level 1), in case the settings let the run go on: false.
  bool error(const std::string& text) const {
    // The constant false lets a caller report and reject in a single statement.
    getMessageReporter().report(1, setUp_.blockName + ": " + text);
    return false;
  }

  const CoupledChain& chain_;
  const CoupledPlane& plane_;
  const LateralSetUp& setUp_;
  std::map<std::pair<const Node*, const Node*>, std::size_t> sides_;
};

}  // namespace

Vector2 dykePoint(const ChainSection& section, DykeSide side) {
  const std::vector<double>& left = section.getLeftPointGlobal();
  // The two coordinates are read below without a further check, so a section without them must not
  // get past this point.
  KORV_ASSERT(left.size() >= 2, "KORVcoupling/LateralConnections",
              "the cross section " + section.getSectionName() + " is not globally referenced");
  return sectionNodePosition({left[0], left[1]}, section.getOrientationAngle(),
                             section.getDykeDistance(side));
}

Vector2 midpointOf(const PlaneSide& side) {
  return {(side.first->x + side.second->x) * 0.5, (side.first->y + side.second->y) * 0.5};
}

Vector2 interpolatedDykePoint(const CoupledChain& chain, const LateralConnection& connection) {
  const Vector2 own = dykePoint(chain.getSection(connection.section), connection.side);
  const Vector2 next = dykePoint(chain.getSection(connection.neighbour), connection.side);
  // A factor of 0 gives the section's own point, 1 the neighbour's, 0.25 a point a quarter of the
  // way. The same factor interpolates the dyke crest, so point and level belong together.
  return own + (next - own) * connection.factor;
}

std::vector<LateralConnection> prepareConnections(const std::vector<LateralRecord>& records,
                                                  const CoupledChain& chain,
                                                  const CoupledPlane& plane,
                                                  const LateralSetUp& setUp, bool& failed) {
  // failed is only ever raised here, not cleared, so the caller has to set it to false beforehand
  // and can collect the outcome of several calls in it.
  Preparation preparation(chain, plane, setUp);
  std::vector<LateralConnection> connections;
  for (const LateralRecord& record : records) {
    LateralConnection connection;
    if (preparation.locate(record, connection))
      connections.push_back(connection);
    else
      failed = true;
  }
  // Only connections that were located take part, since a rejected one may have no valid side
  // index. A side used twice empties the whole result, not just the connections that share it.
  if (!preparation.checkSidesUsedOnce(connections)) {
    failed = true;
    return {};
  }
  // The order within the loop matters: the weir levels read the neighbour and the factor that
  // interpolate stores.
  for (LateralConnection& connection : connections) {
    preparation.interpolate(connection);
    preparation.setWeirLevels(connection);
  }
  return connections;
}

}  // namespace Korvella
