// The connections of a COUPLING_LATERAL block against the mesh of its plane, at validation: a
// side that the coupling would refuse when the run builds it is refused at set-up; sides far
// from the dyke points they join, and sides far below the dyke where the crest is taken from the
// mesh (weir_from_dyke1D = no), are warned about.
#include "KORVparse/couplings/IRcouplingLateral.h"

#include "KORVparse/chain/GeometryFile.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRgeom1d.h"
#include "KORVparse/couplings/LateralPlacement.h"
#include "KORVparse/plane/IRgeom2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/top/IRdomain.h"

#include "KORVcore/KorvTools.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace KORVparse {

namespace {

std::string readingFault(const std::string& file) { return "Error reading the file '" + file + "'."; }

// The message texts receive the ids as they stand in the connections file, not in the sorted order
// of sideOf, so the user can search for the pair as written.
std::string nodes(int first, int second) { return std::to_string(first) + " and " + std::to_string(second); }

// Gives a side one form whichever way it is walked: (7, 3) and (3, 7) both become (3, 7). The
// search for a side and the test for duplicates depend on it.
std::pair<int, int> sideOf(int a, int b) { return a < b ? std::pair{a, b} : std::pair{b, a}; }

}  // namespace

// Takes no file name, unlike the other three texts, and is given one node at a time, so a
// connection with two unknown nodes produces two errors.
std::string lateralNodeMissingText(int number) {
  return "A lateral coupling with incorrect node definition was found!\nThe node number '" + std::to_string(number) +
         "' could not be found in the mesh.\nPlease correct the connections in the lateral connection file.";
}

std::string lateralSideMissingText(const std::string& file, int first, int second) {
  return readingFault(file) + "\nNo edge could be found for the node nrs " + nodes(first, second) +
         "\nPlease correct the input file and restart the simulation.";
}

std::string lateralSideInsideText(const std::string& file, int first, int second) {
  return readingFault(file) + "\nThe edge belonging to the node nrs " + nodes(first, second) +
         " is no boundary edge. All edges for lateral coupling must be situated at the boundaries of the "
         "mesh.\nPlease correct the input file and restart the simulation.";
}

std::string lateralSideTwiceText(const std::string& file, int first, int second) {
  return readingFault(file) + " \nThe edge (" + std::to_string(first) + ", " + std::to_string(second) +
         ") was found multiple times. Please correct the input file.";
}

int IRcouplingLateral::checkSidesInTheMesh() {
  const IRkorvplane* plane = nullptr;
  if (domain != nullptr)
    for (const IRkorvplane* candidate : domain->cr2d_ptrV)
      if (KORVtools::toUpperCase(candidate->regionName) == KORVtools::toUpperCase(korvplane)) plane = candidate;
  // Null as well when no plane has the given name, which checkRegions has already reported; the
  // return below then adds nothing to the count.
  const MeshFile* mesh = plane != nullptr && plane->geom_ptr != nullptr ? plane->geom_ptr->mesh() : nullptr;
  if (mesh == nullptr) return 0;  // the plane reports its mesh
  // Every cell's sides with their cell, sorted: a side on the rim stands once, one inside the
  // mesh twice.
  std::vector<std::pair<std::pair<int, int>, std::size_t>> sides;
  // Room for four sides per cell, so a mesh of triangles and quadrilaterals fills the list without
  // reallocation.
  sides.reserve(4 * mesh->cells().size());
  for (std::size_t c = 0; c < mesh->cells().size(); ++c) {
    const korv::text::CellCard& cell = mesh->cells()[c];
    // The remainder closes the ring of corners: for a triangle the pairs are 0-1, 1-2 and 2-0.
    for (std::size_t k = 0; k < cell.corners; ++k)
      sides.push_back({sideOf(cell.nodes[k], cell.nodes[(k + 1) % cell.corners]), c});
  }
  std::sort(sides.begin(), sides.end());
  // Compares the side alone and leaves out the cell, so that equal_range finds all cells that
  // share a side. The sort above orders by side first, which is what this search needs.
  const auto bySide = [](const auto& a, const auto& b) { return a.first < b.first; };
  int errors = 0;
  const auto fail = [&](const std::string& text) {
    addError(text);
    ++errors;
  };
  // Holds only rim sides already taken. As they are stored in sorted form, a second connection
  // with the same two nodes in reverse order is a duplicate too, also when it belongs to another
  // cross section.
  std::set<std::pair<int, int>> used;
  std::vector<PlacedConnection> placed;  // the connections on a side of the rim
  for (const LateralConnection& connection : connections) {
    bool found = true;
    for (int number : {connection.nodeId1, connection.nodeId2})
      if (mesh->node(number) == nullptr) {
        fail(lateralNodeMissingText(number));
        found = false;
      }
    if (!found) continue;
    const std::pair<int, int> side = sideOf(connection.nodeId1, connection.nodeId2);
    // The length of the range decides the case: 0 means the two nodes form no side, 1 a side on
    // the rim, and more than 1 a side inside the mesh. The cell index 0 in the key is a filler
    // that the comparison ignores.
    const auto [first, last] = std::equal_range(sides.begin(), sides.end(), std::pair{side, std::size_t{0}}, bySide);
    if (first == last)
      fail(lateralSideMissingText(connectionsFilename, connection.nodeId1, connection.nodeId2));
    else if (last - first != 1)
      fail(lateralSideInsideText(connectionsFilename, connection.nodeId1, connection.nodeId2));
    else if (!used.insert(side).second)
      fail(lateralSideTwiceText(connectionsFilename, connection.nodeId1, connection.nodeId2));
    else
      placed.push_back({&connection, first->second});
  }
  // Withheld while there are errors, so the distances are judged only once each connection has its
  // side. The entries of placed point into connections, which must not change until this call
  // returns.
  if (errors == 0) warnOfConnectionsOffTheDyke(*mesh, placed);
  return errors;
}

// Follows domain without a test, because the caller found the plane in it. Each side is compared
// with the point where the dyke line passes nearest to it, and each of the two kinds of warning is
// given once, with a count and its worst case.
void IRcouplingLateral::warnOfConnectionsOffTheDyke(const MeshFile& mesh, const std::vector<PlacedConnection>& placed) {
  const IRcalc1d* chain = nullptr;
  for (const IRcalc1d* candidate : domain->cr1d_ptrV)
    if (KORVtools::toUpperCase(candidate->regionName) == KORVtools::toUpperCase(korvchain)) chain = candidate;
  const GeometryFile* file = chain != nullptr && chain->geom_ptr != nullptr ? chain->geom_ptr->geometryFile() : nullptr;
  if (file == nullptr) return;
  const std::vector<std::string>& order = chain->geom_ptr->cross_section_order_;
  const auto sectionAt = [&](int k) { return file->find(order[static_cast<std::size_t>(k)]); };
  const auto dykePoint = [](const GeometrySection& section, bool left) {
    return Korvella::sectionNodePosition({section.leftX, section.leftY}, section.orientation,
                                         left ? section.leftDyke : section.rightDyke);
  };
  std::size_t far = 0;
  FarConnection farthest;
  std::size_t low = 0;
  LowConnection lowest;
  for (const auto& [connection, cell] : placed) {
    const int k = connection->crossSectionIndex, last = static_cast<int>(order.size()) - 1;
    const GeometrySection* own = sectionAt(k);
    // At either end of the river the section stands in for the neighbour it lacks, so the index
    // stays within the order.
    const GeometrySection* up = sectionAt(k == 0 ? k : k - 1);
    const GeometrySection* down = sectionAt(k == last ? k : k + 1);
    // Without a place in the plan for all three sections no dyke point can be computed, so the
    // connection is left out here; checkPlaced reports it as an error.
    if (own == nullptr || up == nullptr || down == nullptr || !own->placed || !up->placed || !down->placed) continue;
    const bool left = connection->dykeSide == 0;
    const Korvella::Node a = MeshFile::point(*mesh.node(connection->nodeId1));
    const Korvella::Node b = MeshFile::point(*mesh.node(connection->nodeId2));
    const Korvella::Vector2 midpoint{(a.x + b.x) * 0.5, (a.y + b.y) * 0.5};
    const Korvella::Vector2 ownPoint = dykePoint(*own, left);
    const Korvella::Vector2 downPoint = dykePoint(*down, left);
    const Korvella::Vector2 upPoint = dykePoint(*up, left);
    const DykePlacement placement = placeOnDyke(ownPoint, upPoint, downPoint, midpoint);
    const Korvella::Vector2 next = placement.neighbourDownstream ? downPoint : upPoint;
    // The factor is the share of the way from the own dyke point to the chosen neighbour's: 0
    // gives the own point, 1 the neighbour's.
    const Korvella::Vector2 dyke = ownPoint + (next - ownPoint) * placement.factor;
    const double width = std::fabs(own->rightDyke - own->leftDyke);
    const double distance = (midpoint - dyke).length();
    if (distance > 0.5 * width) {
      ++far;
      // The worst case is the one that exceeds its own limit the most, not the one with the
      // greatest distance: 25 m at a width of 40 m is 5 m over, while 30 m at a width of 56 m is
      // only 2 m over.
      if (far == 1 || distance - 0.5 * width > farthest.distance - 0.5 * farthest.width)
        farthest = {own->name, left, connection->nodeId1, connection->nodeId2, distance, width};
    }
    if (weirFromDyke1D) continue;
    // The crest the exchange takes from the mesh alone: the highest of the side's nodes and the
    // centre of its cell.
    const GeometrySection& neighbour = placement.neighbourDownstream ? *down : *up;
    const auto crestOf = [left](const GeometrySection& section) {
      return left ? section.leftDykeCrest : section.rightDykeCrest;
    };
    // Interpolated with the same factor as the point in the plan, so height and place belong
    // together: crests of 10.0 and 9.6 with a factor of 0.25 give 9.9. The bed below is treated
    // alike.
    const double crest = crestOf(*own) + placement.factor * (crestOf(neighbour) - crestOf(*own));
    const double bed = own->lowestBed + placement.factor * (neighbour.lowestBed - own->lowestBed);
    double centre = 0.0;
    const korv::text::CellCard& card = mesh.cells()[cell];
    // The centre's height is the mean of the corners, and it can be the highest of the three
    // values: with side nodes at 9.0 and 9.3 and a third corner at 10.2 it is 9.5, which then
    // counts as the crest.
    for (std::size_t c = 0; c < card.corners; ++c)
      centre += mesh.node(card.nodes[c])->z / static_cast<double>(card.corners);
    const LowConnection candidate{own->name, left, connection->nodeId1, connection->nodeId2,
                                  std::max({a.z, b.z, centre}), crest, bed};
    if (!candidate.belowHalfTheDyke()) continue;
    ++low;
    if (low == 1 || candidate.shortfall() > lowest.shortfall()) lowest = candidate;
  }
  // The total named beside the count is that of all connections in the file, including those
  // skipped above for want of a placed section.
  if (far > 0) addWarning(farConnectionsText(far, connections.size(), farthest, connectionsFilename));
  if (low > 0) addWarning(meshWithoutTheDykeText(low, connections.size(), lowest, file->path));
}

}  // namespace KORVparse
