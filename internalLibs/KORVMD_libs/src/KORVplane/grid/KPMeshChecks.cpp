// The mesh checks of the plane grid, run after reading and before the edges are built: nodes
// in no cell and concave quadrilaterals are errors, cells much smaller than the average, thin
// cells and strongly folded quadrilaterals warnings. The findings are listed by mesh number in
// "<mesh stem>_Grid.err" beside the mesh file, which is removed again when nothing is found.
#include "KORVplane/grid/KPGrid.h"

#include "KORVcore/MeshCheckReport.h"
#include "KORVcore/MeshGeometry.h"
#include "KORVcore/MessageReporter.h"
#include "KorvException.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace KorvPlane {

namespace {

using Korvella::Node;
using Korvella::Vector3;

std::string text(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

Vector3 point(const Node& node) { return {node.x, node.y, node.z}; }

double dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The angle between two vectors in degrees, with the mesh checks' pi; zero vectors are refused
// with the cell's number.
double angleBetween(const Vector3& a, const Vector3& b, const Element& cell) {
  // The length of a cross product is twice its triangle's area, so a zero here means that a part
  // triangle has collapsed.
  const double lengths = std::sqrt(dot(a, a)) * std::sqrt(dot(b, b));
  // Without this test 0/0 would give NaN, which min(1.0, NaN) turns into 1.0: the angle would come
  // out as 0 and the collapsed cell would pass as flat.
  if (lengths == 0.0)
    korv::fail("The quadrilateral element # " + std::to_string(cell.getExternIdx()) +
               " has three corners on one line or two at one place: the angle between its part triangles is "
               "undefined.");
  // Rounding can lift the quotient for parallel normals just above 1, where acos gives NaN; the
  // clamp keeps flat cells at 0 degrees.
  const double cosine = std::max(-1.0, std::min(1.0, dot(a, b) / lengths));
  return std::acos(cosine) * 180.0 / 3.141592654;
}

}  // namespace

// Runs the checks one after the other into one report file. A warning lets the later checks go on,
// a fatal finding leaves through korv::fail with the report kept. Needs the nodes and at least one
// cell, but no edges.
void Grid::checkMesh(const std::string& meshFileName) {
  const std::string report = Korvella::meshCheckReportPath(meshFileName);
  const std::filesystem::path reportPath(report);
  std::error_code ignored;
  // The overload with an error code does not throw, so an earlier report that cannot be deleted
  // does not stop the checks.
  std::filesystem::remove(reportPath, ignored);
  std::ofstream file(reportPath);
  Korvella::MessageReporter& reporter = Korvella::getMessageReporter();
  // Cleared by the warning checks only; the fatal ones never reach the end, where it decides
  // whether the report stays.
  bool clean = true;

  reporter.report(3, "Checking disjoint nodes ...");
  {
    // The node numbers that cells use. With cells 1-2-3 and 2-4-3 and nodes 1 to 5, node 5 is
    // missing here and gets listed.
    std::set<int> corners;
    for (const auto& cell : elements_)
      for (const Node* node : cell->corners()) corners.insert(node->number);
    Korvella::MeshCheckListing listing(file, Korvella::disjointNodesHeader());
    for (const Node* node : nodes_)
      if (!corners.count(node->number)) listing.add(node->number);
    if (!listing.empty()) {
      // Closed before failing, so that the listing is written out when the message sends the user
      // to it.
      file.close();
      korv::fail("There are some nodes, which don't belong to any element!\nPlease check the mesh file!\nSee the file " +
                 report + " for the node numbers.");
    }
  }

  reporter.report(3, "Checking the area of elements ...");
  {
    // The limit is relative to this mesh. With a ratio of 0.1 and areas 10, 10, 10 and 0.4 the
    // mean is 7.6 and the limit 0.76, so the last cell is listed.
    const double mean = computeTotalArea() / static_cast<double>(elements_.size());
    Korvella::MeshCheckListing listing(
        file, Korvella::meshCheckHeader(" Following elements have an area smaller than " + text(100.0 * minAreaRatio_) +
                                            "% of the average area of all elements! \n",
                                        86));
    for (const auto& cell : elements_)
      if (cell->getArea() < minAreaRatio_ * mean) listing.add(cell->getExternIdx());
    listing.close(" Number of elements with too small area= ");
    if (!listing.empty()) {
      clean = false;
      reporter.report(2, "Some elements in the mesh have very small area!\nThese elements may cause instabilities in "
                         "the program!\nSee the file " + report + " for the element numbers.");
    }
  }

  reporter.report(3, "Checking the aspect ratio of elements ...");
  {
    Korvella::MeshCheckListing listing(file, Korvella::thinElementsHeader(minAspectRatio_));
    // For a quadrilateral too, only the first three corners go in, together with the cell's own
    // area.
    for (const auto& cell : elements_)
      if (minAspectRatio_ > Korvella::cellAspectRatio(cell->getNode(0), cell->getNode(1), cell->getNode(2),
                                                      cell->getArea()))
        listing.add(cell->getExternIdx());
    listing.close(" Number of thin elements = ");
    if (!listing.empty()) {
      clean = false;
      reporter.report(2, "Some elements in the mesh are too thin!\nThese elements may cause instabilities in the "
                         "program!\nSee the file " + report + " for the element numbers.");
    }
  }

  reporter.report(3, "Checking for concave quadrilateral elements ...");
  {
    Korvella::MeshCheckListing listing(file, Korvella::concaveElementsHeader());
    for (const auto& cell : elements_) {
      // The triangle test comes first because a triangle has no fourth corner to ask for.
      if (!cell->isTriangle() &&
          Korvella::isConcaveQuadrilateral(cell->getNode(0), cell->getNode(1), cell->getNode(2), cell->getNode(3)))
        listing.add(cell->getExternIdx());
    }
    listing.close(" Number of concave quadrilateral elements = ");
    if (!listing.empty()) {
      // Thin and small cells found earlier are already in the same file, so the kept report shows
      // them as well.
      file.close();
      korv::fail("Some concave quadrilateral elements were found !\nThese elements are not allowed within the "
                 "program!\nSee the file " + report + " for the element numbers.");
    }
  }

  reporter.report(3, "Checking for ambiguous quadrilateral elements ...");
  {
    Korvella::MeshCheckListing listing(
        file, Korvella::meshCheckHeader(" Following ambiguous quadrilateral elements have been found!\n"
                                        " (The normal vectors of the two triangles,  \n"
                                        "  which result from splitting the quadrilateral, \n"
                                        "  have an angle of larger than " + text(maxQuadrilateralAngle_) + ")\n",
                                        34));
    for (const auto& cell : elements_) {
      // Three points always lie in one plane, so a triangle cannot be folded.
      if (cell->isTriangle()) continue;
      const Vector3 p0 = point(cell->getNode(0));
      const Vector3 p1 = point(cell->getNode(1));
      const Vector3 p2 = point(cell->getNode(2));
      const Vector3 p3 = point(cell->getNode(3));
      // The factors are ordered so that both part triangles are walked the same way round: a flat
      // convex cell gives parallel normals and 0 degrees, not 180.
      const double alongP0P2 = angleBetween((p0 - p2).cross(p1 - p2), (p3 - p2).cross(p0 - p2), *cell);
      const double alongP1P3 = angleBetween((p1 - p3).cross(p0 - p3), (p2 - p3).cross(p1 - p3), *cell);
      // The two diagonals can give different folds, and the larger counts. A unit square with
      // corner p1 raised by 1 gives about 54.7 degrees along p0-p2 and 60 along p1-p3, so 60 is
      // compared with the limit.
      if (maxQuadrilateralAngle_ < std::max(alongP0P2, alongP1P3)) listing.add(cell->getExternIdx());
    }
    listing.close(" Number of ambiguous quadrilateral elements = ");
    if (!listing.empty()) {
      clean = false;
      reporter.report(2, "Some ambiguous quadrilateral elements were found !\nThese elements may cause "
                         "instabilities in the program!\nSee the file " + report + " for the element numbers.");
    }
  }

  // Closed before the removal, since some platforms refuse to delete an open file.
  file.close();
  if (clean) std::filesystem::remove(reportPath, ignored);
}

}  // namespace KorvPlane
