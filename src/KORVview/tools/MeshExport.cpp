/*
 * Turns the ordered sections of a reach into a triangle mesh in text form. Each section's nodes
 * get a position on a scale shared by all sections, fix point k lying at k, and neighbouring
 * sections are joined by walking up both scales together. Triangles refer to nodes by running
 * number, so the node records at the end must follow the same section and node order. The writers
 * do not run meshExportProblem() themselves; the caller does that beforehand.
 */
#include "MeshExport.h"

#include "KORVcore/KorvVector.h"
#include "KORVparse/chain/IRGeo1DInputRoot.h"

#include <fstream>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace Korvella {

namespace {

using KORVparse::IRGeo1DCrossSection;

// The position of every node along the section's fix points: fix point k at k, the nodes
// between two fix points in proportion to their lateral distance.
std::vector<double> normalisedPositions(const IRGeo1DCrossSection& section) {
  const std::vector<unsigned> fix = section.getFixPointNodes();
  std::vector<double> u(section.node_coords.size(), 0.0);
  const auto y = [&](unsigned j) { return section.node_coords[j][0]; };
  // With fix points at y = 0, 10 and 30, a node at y = 4 gets 0.4 and one at y = 15 gets 5 / 20 +
  // 1 = 1.25.
  for (std::size_t k = 1; k < fix.size(); ++k) {
    double span = y(fix[k]) - y(fix[k - 1]);
    // Coinciding fix points would otherwise divide by zero.
    if (span <= 0.0) span = 1.0;
    for (unsigned j = fix[k - 1]; j <= fix[k]; ++j)
      u[j] = (y(j) - y(fix[k - 1])) / span + static_cast<double>(k) - 1.0;
  }
  return u;
}

}  // namespace

std::string meshExportProblem(const KORVparse::IRGeo1DInputRoot& root) {
  if (!root.isOrderedByDistance())
    return "Cross sections must be sorted according to their distance coordinate.";
  if (!root.hasGlobalCoords()) return "All cross sections need global coordinates for the export";
  if (!root.haveSameFixpointCounts())
    return "Your cross sections do not have the same number of fixpoints. I need that to export!";
  return "";
}

std::string meshFileName(const std::string& gridFileName) {
  const std::string suffix = ".krg";
  // The strict size test leaves a bare ".krg" to the append below, giving ".krg.2dm" instead of a
  // name without a stem.
  if (gridFileName.size() > suffix.size() &&
      gridFileName.compare(gridFileName.size() - suffix.size(), suffix.size(), suffix) == 0)
    return gridFileName.substr(0, gridFileName.size() - suffix.size()) + ".2dm";
  return gridFileName + ".2dm";
}

MeshCounts writeMesh(const KORVparse::IRGeo1DInputRoot& root, std::ostream& out) {
  MeshCounts counts;
  // The plane model's reader takes two material values per element unless told otherwise.
  out << "MESH2D\nNUM_MATERIALS_PER_ELEM 1\n";
  std::size_t before = 0;  // nodes of the sections before the pair
  for (std::size_t g = 0; g + 1 < root.cross_sections.size(); ++g) {
    const IRGeo1DCrossSection& left = *root.cross_sections[g];
    const IRGeo1DCrossSection& right = *root.cross_sections[g + 1];
    const std::vector<double> uL = normalisedPositions(left);
    const std::vector<double> uR = normalisedPositions(right);
    const std::size_t nL = uL.size();
    const std::size_t nR = uR.size();
    const auto numberL = [&](std::size_t i) { return before + i + 1; };
    const auto numberR = [&](std::size_t j) { return before + nL + j + 1; };
    const auto triangle = [&](std::size_t a, std::size_t b, std::size_t c) {
      out << "E3T \t" << ++counts.triangles << " \t" << a << " \t" << b << " \t" << c << " \t1\n";
    };
    // Each step uses up one slice of one side, so a pair yields nL + nR - 2 triangles. The
    // emptiness tests come first because nL - 1 would wrap around for a section without nodes.
    for (std::size_t i = 0, j = 0; nL > 0 && nR > 0 && !(i == nL - 1 && j == nR - 1);) {
      // The side whose next slice has the lower midpoint advances, a tie going to the right. For
      // uL = {0, 1} and uR = {0, 0.5, 1} the order is right, left, right. The end tests shield the
      // i + 1 and j + 1 accesses.
      const bool onLeft =
          j == nR - 1 || (i != nL - 1 && uR[j] + uR[j + 1] > uL[i] + uL[i + 1]);
      if (onLeft) {
        triangle(numberL(i + 1), numberR(j), numberL(i));
        ++i;
      } else {
        // The corners turn in the same sense as in the left-hand case.
        triangle(numberR(j), numberL(i), numberR(j + 1));
        ++j;
      }
    }
    before += nL;
  }
  out.precision(12);
  for (const IRGeo1DCrossSection* section : root.cross_sections) {
    const Vector2 left(section->left_point_global_coords[0], section->left_point_global_coords[1]);
    for (const std::vector<double>& node : section->node_coords) {
      // The offset is measured from the first node, which therefore lies on the section's left
      // point.
      const Vector2 plan = sectionNodePosition(left, section->orientation_angle,
                                               node[0] - section->node_coords.front()[0]);
      out << "ND \t" << ++counts.nodes << " \t" << plan.x << " \t" << plan.y << " \t"
          << node[1] + section->reference_height << "\n";
    }
  }
  return counts;
}

MeshCounts writeMeshFile(const KORVparse::IRGeo1DInputRoot& root, const std::string& path) {
  std::ofstream file(path, std::ios::trunc);
  const MeshCounts counts = writeMesh(root, file);
  // Closing flushes the buffer, so the one test below catches a failed open as well as a failed
  // write.
  file.close();
  if (!file) throw std::runtime_error("The mesh file '" + path + "' cannot be written.");
  return counts;
}

}  // namespace Korvella
