/*
 * Runs a mesh that has already been read through a series of geometric tests and gathers the
 * results as message texts, errors apart from warnings. No test ends the run, so one call reports
 * all kinds of fault together. A single loop over the cells sorts their numbers into lists by
 * fault. The messages quote the start of each list, and a report file beside the mesh takes the
 * full lists of nodes without elements and of flat, thin and concave elements.
 */
#include "KORVparse/plane/MeshChecks.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MeshCheckReport.h"
#include "KORVcore/MeshGeometry.h"
#include "text/PlausibleValues.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace KORVparse {

namespace {

using korv::text::CellCard;

// "12 of the 500 elements" with the first few numbers: "(the first: # 3, # 7, # 9)".
std::string counted(const std::vector<std::int32_t>& numbers, std::size_t of, const char* what) {
  // Six numbers 3, 7, 9, 12, 15, 20 give "# 3, # 7, # 9, # 12, # 15, ...)"; with exactly five the
  // dots are left out.
  std::string text = std::to_string(numbers.size()) + " of the " + std::to_string(of) + " " + what + " (the first: ";
  for (std::size_t i = 0; i < numbers.size() && i < 5; ++i) text += (i ? ", # " : "# ") + std::to_string(numbers[i]);
  return text + (numbers.size() > 5 ? ", ...)" : ")");
}

// The magnitude of the bed's gradient in the plane through the three points.
double gradient(const Korvella::Node& a, const Korvella::Node& b, const Korvella::Node& c) {
  double sx = 0.0, sy = 0.0;
  Korvella::planeSlope(a, b, c, sx, sy);
  // A level bed gives zero in both orders as well, so the second try does no harm there.
  if (sx == 0.0 && sy == 0.0) Korvella::planeSlope(a, c, b, sx, sy);  // clockwise corners
  return std::hypot(sx, sy);
}

// Lists every number a check found in the mesh's "<stem>_Grid.err", as the plane's run does,
// since the messages name only the first few.
struct ReportBlock {
  std::string header;
  const char* countText;
  // A reference, not a copy: the list must outlive the block, as the local lists of checkMesh do
  // during the call to writeReport.
  const std::vector<std::int32_t>& numbers;
};

// Opening with trunc replaces the report of an earlier check instead of adding to it.
void writeReport(const std::string& path, const std::vector<ReportBlock>& blocks) {
  std::ofstream file(path, std::ios::trunc);
  for (const ReportBlock& block : blocks) {
    Korvella::MeshCheckListing listing(file, block.header);
    for (const std::int32_t number : block.numbers) listing.add(number);
    listing.close(block.countText);
  }
}

}  // namespace

MeshFindings checkMesh(const MeshFile& mesh, double minAspectRatio) {
  MeshFindings findings;
  const std::string file = "The mesh file '" + mesh.path() + "': ";
  const std::size_t cellCount = mesh.cells().size();
  const std::string report = Korvella::meshCheckReportPath(mesh.path());
  const std::string listed = " The file '" + report + "' lists them all.";

  // Sorted once so that each node is looked up by binary search rather than by a pass over all
  // cells. Numbers shared by several cells stay in the list repeatedly, which the search does not
  // mind.
  std::vector<std::int32_t> used;  // the corners' node numbers, sorted
  used.reserve(4 * cellCount);
  for (const CellCard& cell : mesh.cells())
    used.insert(used.end(), cell.nodes.begin(), cell.nodes.begin() + cell.corners);
  std::sort(used.begin(), used.end());
  std::vector<std::int32_t> disjoint;
  for (const korv::text::NodeCard& node : mesh.nodes())
    if (!std::binary_search(used.begin(), used.end(), node.number)) disjoint.push_back(node.number);
  if (!disjoint.empty())
    findings.errors.push_back(file + counted(disjoint, mesh.nodes().size(), "nodes") +
                              " belong to no element. The plane refuses a mesh with such nodes; please check the "
                              "mesh file." + listed);

  std::vector<std::int32_t> flat, concave, thin, steep;
  std::vector<double> areas;
  areas.reserve(cellCount);
  double steepest = 0.0;
  std::int32_t steepestCell = 0;
  for (const CellCard& cell : mesh.cells()) {
    const std::array<Korvella::Node, 4> p = mesh.corners(cell);
    const double area = mesh.area(cell);
    // Stored before the test for flat cells, so that the comparison with the extent of the mesh
    // below gets one magnitude for every cell.
    areas.push_back(std::fabs(area));
    // Written as a negation so that a NaN area counts as flat too. Such a cell skips the shape and
    // slope tests and appears in one list only.
    if (!(area > 0.0)) {
      flat.push_back(cell.number);
      continue;
    }
    // Only for four corners: the fourth point of a triangle is a filler at the origin.
    if (cell.corners == 4 && Korvella::isConcaveQuadrilateral(p[0], p[1], p[2], p[3])) concave.push_back(cell.number);
    if (minAspectRatio > Korvella::cellAspectRatio(p[0], p[1], p[2], area)) thin.push_back(cell.number);
    // Taken from the first three corners, so the fourth corner of a quadrilateral has no influence
    // on its slope.
    const double slope = gradient(p[0], p[1], p[2]);
    if (slope > 1.0) steep.push_back(cell.number);
    if (slope > steepest) {
      steepest = slope;
      steepestCell = cell.number;
    }
  }
  // A mesh far wider than its cells (a node typed wrong, one coordinate in another unit) would
  // run at steps of nanoseconds.
  std::vector<korv::text::PlanNode> plan;
  // All nodes go in, also those that belong to no element, so a stray node can widen the extent
  // too.
  plan.reserve(mesh.nodes().size());
  for (const korv::text::NodeCard& node : mesh.nodes()) plan.push_back({node.number, node.x, node.y});
  if (const auto fault = korv::text::meshBeyondItsCells(plan, areas))
    findings.errors.push_back("The mesh file '" + mesh.path() + "' is refused. " + *fault);
  if (!flat.empty())
    findings.errors.push_back(file + counted(flat, cellCount, "elements") +
                              " have no area: their corners lie on one line or at one place. Please check the "
                              "element node definitions." + listed);
  // Overlaps are looked for among the sides of all cells at once, hence a second loop that
  // collects them first. Flat and concave cells take part as well.
  std::vector<korv::text::CellSide> sides;
  sides.reserve(4 * cellCount);
  for (const CellCard& cell : mesh.cells()) {
    const std::array<Korvella::Node, 4> p = mesh.corners(cell);
    const double x[4] = {p[0].x, p[1].x, p[2].x, p[3].x}, y[4] = {p[0].y, p[1].y, p[2].y, p[3].y};
    korv::text::addCellSides(sides, cell.number, cell.corners, cell.nodes.data(), x, y);
  }
  if (const auto overlap = korv::text::overlappingCells(sides)) findings.errors.push_back(file + *overlap);
  if (!concave.empty())
    findings.errors.push_back(file + counted(concave, cellCount, "elements") +
                              " are concave quadrilaterals, which the plane does not allow. Please split them into "
                              "triangles or move their corners." + listed);
  if (!thin.empty())
    findings.warnings.push_back(
        file + counted(thin, cellCount, "elements") +
        " are too thin (their aspect ratio lies below geo_min_aspect_ratio = " +
        KORVtools::toString(minAspectRatio) +
        "): these elements may cause instabilities in the program." + listed);
  // The condition names the same four lists whose messages end in "lists them all"; a further list
  // that refers to the report has to be added both here and to the blocks. Steep, overlapping and
  // passed-by elements are described in their messages alone.
  if (!disjoint.empty() || !flat.empty() || !concave.empty() || !thin.empty())
    writeReport(report, {{Korvella::disjointNodesHeader(), " Number of disjoint nodes = ", disjoint},
                         {Korvella::flatElementsHeader(), " Number of elements without area = ", flat},
                         {Korvella::thinElementsHeader(minAspectRatio), " Number of thin elements = ", thin},
                         {Korvella::concaveElementsHeader(), " Number of concave quadrilateral elements = ", concave}});
  if (const MeshFile::OtherCells& other = mesh.otherCells(); other.count > 0)
    findings.warnings.push_back(
        file + std::to_string(other.count) + (other.count == 1 ? " element card is" : " element cards are") +
        " of a kind that the plane does not take (the first, " + other.card + ", on line " +
        std::to_string(other.line) +
        ") and passed by: the plane holds 3-node triangles (E3T) and 4-node quadrilaterals (E4Q) only, so that "
        "where those cells lie its mesh has a hole. Please give them as E3T or E4Q cards.");
  // More than half is needed: of 500 elements 251 steep ones warn, 250 do not. With x and y in km,
  // a cell 10 m wide is 0.01 wide in the file, so a rise of 0.5 m looks like a slope of 50.
  if (cellCount > 0 && 2 * steep.size() > cellCount) {
    // Start values beyond any real coordinate, so that the first node replaces all four.
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (const korv::text::NodeCard& node : mesh.nodes()) {
      x0 = std::min(x0, node.x), x1 = std::max(x1, node.x), y0 = std::min(y0, node.y), y1 = std::max(y1, node.y);
    }
    const auto [low, high] = mesh.elevationRange();
    findings.warnings.push_back(
        file + std::to_string(steep.size()) + " of its " + std::to_string(cellCount) +
        " elements have a bed steeper than 1:1 (the steepest, # " + std::to_string(steepestCell) + ", rises " +
        KORVtools::toString(steepest) + " m per metre), while the mesh spans " + KORVtools::toString(x1 - x0) + " by " +
        KORVtools::toString(y1 - y0) + " in x and y and its elevations " + KORVtools::toString(high - low) +
        " m. A .2dm holds x, y and z in one unit, metres: are x and y written in km?");
  }
  return findings;
}

}  // namespace KORVparse
