/*
 * Creates new cross sections between neighbouring ones of a 1-D geometry. For each pair,
 * interpolateCrossSections joins matching fixpoints with Hermite splines and picks places at equal
 * arc length along the master spline; createSectionAt then cuts all splines with a line there,
 * blends the parents' elevations and stores the result as a block of tags in the root. The helpers
 * index nodes and coordinates without checks, so interpolationProblem has to pass first. Problems
 * with a pair end up in the report's messages, and values refused by a tag also in its refusals.
 */
#include "CrossSectionInterpolation.h"

#include "KORVcore/KorvVector.h"
#include "KORVparse/chain/IRGeo1DInputRoot.h"
#include "KORVparse/grammar/InputParseError.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace Korvella {

namespace {

using KORVparse::IRGeo1DCrossSection;

// The precision counts significant digits, not decimals: 1234.56789 becomes 1234.5679.
std::string text8(double value) {
  std::ostringstream out;
  out.precision(8);
  out << value;
  return out.str();
}

Vector2 direction(const IRGeo1DCrossSection& section) {
  return Vector2(1.0, 0.0).rotatedByDegrees(section.orientation_angle);
}

// The offset is measured from the first node, whose lateral coordinate need not be 0: with a first
// node at 2, a node at 5 lies 3 from the left point.
Vector2 nodePosition(const IRGeo1DCrossSection& section, std::size_t node) {
  return sectionNodePosition(
      {section.left_point_global_coords[0], section.left_point_global_coords[1]},
      section.orientation_angle, section.node_coords[node][0] - section.node_coords[0][0]);
}

// The elevation at share ss of fix segment k of the section (linear between the nodes; the
// mean of the two at a vertical wall).
double elevationInSegment(const IRGeo1DCrossSection& section, std::size_t k, double ss) {
  const std::vector<unsigned> fix = section.getFixPointNodes();
  const auto& nodes = section.node_coords;
  const unsigned start = fix[k];
  const unsigned end = fix[k + 1];
  const double y = (1.0 - ss) * nodes[start][0] + ss * nodes[end][0];
  // Moves on to the node interval that holds y. With nodes at 0, 4 and 10 and ss = 0.5, y is 5, so
  // a stops at the node at 4 and the elevation is taken a sixth of the way to the next.
  std::size_t a = start;
  while (a + 1 < end && a + 1 < nodes.size() && y > nodes[a + 1][0]) ++a;
  // No interval follows the last node, so its own elevation is used.
  if (a + 1 >= nodes.size()) return nodes[a][1];
  const double ya = nodes[a][0];
  const double yb = nodes[a + 1][0];
  if (ya != yb) return nodes[a][1] + (nodes[a + 1][1] - nodes[a][1]) * (y - ya) / (yb - ya);
  // Both nodes share one lateral position here, so the formula above would divide by zero. The
  // ends of the segment keep their own node's elevation; between 400 and 403 any other share gives
  // 401.5.
  if (ss == 0.0) return nodes[a][1];
  if (ss == 1.0) return nodes[a + 1][1];
  return 0.5 * (nodes[a][1] + nodes[a + 1][1]);
}

// The parents' mean lateral node spacing in fix segment k; 1 when it has no width.
double localSegmentSpacing(const IRGeo1DCrossSection& section, std::size_t k) {
  const std::vector<unsigned> fix = section.getFixPointNodes();
  const unsigned a = fix[k];
  const unsigned b = fix[k + 1];
  const double width = section.node_coords[b][0] - section.node_coords[a][0];
  // b - a is the number of intervals: a width of 10 over 4 intervals gives 2.5. Testing a < b
  // first keeps the unsigned difference from wrapping, and the fallback keeps the spacing positive
  // for the division in createSectionAt.
  return a < b && width > 0.0 ? width / (b - a) : 1.0;
}

// Creates one section at master-curve parameter t; the log of it. Throws std::runtime_error
// for a value a tag refuses, after removing the part-built block.
std::string createSectionAt(KORVparse::IRGeo1DInputRoot& root, const IRGeo1DCrossSection& left,
                            const IRGeo1DCrossSection& right,
                            const std::vector<HermiteSpline>& splines,
                            const InterpolationSettings& settings, double t) {
  std::ostringstream log;
  log << "creating new cross section at t = " << t << "\n";
  const HermiteSpline& master = splines[settings.master];
  const Vector2 p = master.pointAt(t);
  // The cutting line follows either the parents' blended angles or the left normal of the master
  // spline at t.
  const Vector2 d = settings.interpolateAngle
                        ? Vector2(1.0, 0.0).rotatedByDegrees(blendAngles(
                              left.orientation_angle, right.orientation_angle, t))
                        : master.derivativeAt(t).normalLeft();
  std::vector<Vector2> crossings;
  for (std::size_t k = 0; k < splines.size(); ++k) {
    // The master crosses the line at p by definition. Adding it in its turn keeps the index of a
    // crossing equal to that of its fixpoint, which blended() relies on.
    if (k == settings.master) {
      crossings.push_back(p);
      continue;
    }
    double tk = 0.0;
    double s = 0.0;
    // A miss returns before any block exists. It is only logged, not thrown, so the caller goes on
    // with the next place on the same pair.
    if (!splines[k].intersectLine(d, p, tk, s)) {
      log << "ERROR: fixpoint " << k + 1 << " spline does NOT intersect with cross section line!\n";
      return log.str();
    }
    log << "spline " << k + 1 << " intersects csline at " << splines[k].pointAt(tk)
        << " with t = " << tk << "\n";
    crossings.push_back(p + d * s);
  }

  // Weights the parents by the spline parameter: at t = 0.25, elevations 400 and 404 give 401.
  const auto blended = [&](std::size_t k, double f) {
    return (1.0 - t) * elevationInSegment(left, k, f) + t * elevationInSegment(right, k, f);
  };
  std::ostringstream nodes;
  nodes.precision(8);
  std::string fixpoints;
  int count = 0;
  // Writes a node as its distance from the first crossing and its elevation, so the first node is
  // at 0. It also raises count, which is then the one-based number of the node just written.
  const auto node = [&](const Vector2& at, double z) {
    nodes << (count++ == 0 ? "( (" : ",(") << (at - crossings.front()).length() << "," << z
          << ")";
  };
  for (std::size_t k = 0; k + 1 < crossings.size(); ++k) {
    node(crossings[k], blended(k, 0.0));
    // Only inner crossings are listed, not the two ends. With three nodes between the first two
    // crossings, the second crossing is node 5.
    if (k >= 1) fixpoints += (fixpoints.empty() ? "" : ",") + std::to_string(count);
    const double spacing =
        settings.useLocalSpacing
            ? (1.0 - t) * localSegmentSpacing(left, k) + t * localSegmentSpacing(right, k)
            : settings.transversalSpacing;
    const double length = (crossings[k + 1] - crossings[k]).length();
    if (length / spacing > 1.0) {
      // Rounding up keeps the gaps no wider than the spacing: length 10 with spacing 4 gives two
      // nodes between and gaps of 3.33. An exact 10 over 5 gives one.
      const int between = static_cast<int>(std::ceil(length / spacing) - 1.0);
      double f = 0.0;
      for (int j = 0; j < between; ++j) {
        f += 1.0 / (between + 1);
        node(crossings[k] * (1.0 - f) + crossings[k + 1] * f, blended(k, f));
      }
    }
  }
  // The loop writes only the start of each segment, so the last crossing is added here. The index
  // presumes at least two fixpoints.
  node(crossings.back(), blended(crossings.size() - 2, 1.0));
  nodes << ")";

  const std::string name = "IP_" + left.cs_name + "_" + right.cs_name + "_" + text8(t);
  const double z = (1.0 - t) * elevationInSegment(left, 0, 0.0) +
                   t * elevationInSegment(right, 0, 0.0);
  // The orientation angle runs from the first crossing to the last instead of being taken from d,
  // so it agrees with the node distances, which start at the first crossing.
  const std::pair<const char*, std::string> tags[] = {
      {"name", name},
      {"distance_coord", text8((1.0 - t) * left.distance_coord + t * right.distance_coord)},
      {"left_point_global_coords", "(" + text8(crossings.front().x) + "," +
                                       text8(crossings.front().y) + "," + text8(z) + ")"},
      {"orientation_angle", text8((crossings.back() - crossings.front()).directionDegrees())},
      {"node_coords", nodes.str()},
      {"interpolation_fixpoints", "(" + fixpoints + ")"},
      {"interpolated", "yes"},
  };
  KORVparse::InputBlock* block = root.createBlock(left.getName(), "", 0);
  for (const auto& tag : tags) {
    try {
      block->createTag(tag.first)->setValue(tag.second);
    } catch (const KORVparse::InputParseError& error) {
      // Removed before throwing, so that a refused value leaves no incomplete section in the root.
      root.deleteBlock(block);
      throw std::runtime_error("There is a value error during interpolation for cross section " +
                               name + " (tag " + tag.first + "): " + error.message +
                               "\nThe section was not created.");
    }
  }
  return log.str();
}

}  // namespace

// Turns the shorter way round and returns an angle from 0 up to but not including 360. From 350 to
// 10 the difference of -340 becomes 20, so halfway is 360, returned as 0.
double blendAngles(double from, double to, double t) {
  double difference = std::fmod(to - from, 360.0);
  if (difference > 180.0) difference -= 360.0;
  if (difference < -180.0) difference += 360.0;
  double angle = std::fmod(from + t * difference, 360.0);
  // fmod keeps the sign: from 10 to 350 at t = 0.75 the angle is -5, which becomes 355.
  if (angle < 0.0) angle += 360.0;
  return angle;
}

// Returns the first problem found, or an empty string when the run can start.
std::string interpolationProblem(const KORVparse::IRGeo1DInputRoot& root,
                                 const InterpolationSettings& settings) {
  if (!(settings.first < settings.last && settings.last < root.cross_sections.size()))
    return "Please choose a valid range of cross sections.";
  // Written as a negated comparison so that NaN is refused as well.
  if (!(settings.maxDistance > 0.0)) return "The distance between cross sections must be positive.";
  if (!settings.useLocalSpacing && !(settings.transversalSpacing > 0.0))
    return "The distance between points must be positive.";
  // The last section is included because it is the right parent of the last pair.
  for (std::size_t c = settings.first; c <= settings.last; ++c) {
    const IRGeo1DCrossSection& section = *root.cross_sections[c];
    if (section.left_point_global_coords.size() != 3)
      return "Cross section '" + section.cs_name + "' needs three left point coordinates.";
    if (section.node_coords.size() < 2)
      return "Cross section '" + section.cs_name + "' needs at least two nodes.";
    for (const std::vector<double>& node : section.node_coords)
      if (node.size() != 2)
        return "Cross section '" + section.cs_name + "' has a node without exactly two values.";
  }
  return "";
}

InterpolationReport interpolateCrossSections(
    KORVparse::IRGeo1DInputRoot& root, const InterpolationSettings& settings,
    const std::function<bool(std::size_t pair)>& keepGoing) {
  InterpolationReport report;
  std::vector<std::string>& messages = report.messages;
  const std::string problem = interpolationProblem(root, settings);
  if (!problem.empty()) return {{problem}, {}};
  root.setDefaultPlacement();
  // Sections are appended while the run goes on: the pairs are those of the start.
  const std::vector<IRGeo1DCrossSection*> sections = root.cross_sections;
  for (std::size_t i = settings.first; i < settings.last; ++i) {
    // An empty callback means the run is never interrupted. Cancelling keeps the sections made so
    // far, and they are still sorted below.
    if (keepGoing && !keepGoing(i)) {
      messages.push_back("interpolation canceled by request");
      break;
    }
    const IRGeo1DCrossSection& left = *sections[i];
    const IRGeo1DCrossSection& right = *sections[i + 1];
    std::ostringstream log;
    log << "----\nprocessing cross sections '" << left.cs_name << "' and '" << right.cs_name
        << "'\n alignment on fixpoint " << settings.master << "\n";
    const std::vector<unsigned> fixL = left.getFixPointNodes();
    const std::vector<unsigned> fixR = right.getFixPointNodes();
    if (fixL.size() != fixR.size()) {
      messages.push_back("cross section " + left.cs_name + " and " + right.cs_name +
                         " don't have the same number of fixpoints");
      continue;
    }
    // Both parents have equally many fixpoints at this point, so one check covers both.
    if (settings.master >= fixL.size()) {
      messages.push_back("cross section " + left.cs_name + " and " + right.cs_name +
                         " have no fixpoint " + std::to_string(settings.master + 1));
      continue;
    }
    const Vector2 normalL = direction(left).normalLeft();
    const Vector2 normalR = direction(right).normalLeft();
    // The factor 1000 brings the distance coordinates to metres: 1.2 and 1.5 are 300 m apart.
    const double segment = (right.distance_coord - left.distance_coord) * 1000.0;
    // The tangents grow with the distance between the parents, so one strength setting suits near
    // and distant pairs.
    const double tangent = settings.strength * segment;
    std::vector<HermiteSpline> splines;
    for (std::size_t k = 0; k < fixL.size(); ++k) {
      const Vector2 p0 = nodePosition(left, fixL[k]);
      const Vector2 p1 = nodePosition(right, fixR[k]);
      splines.emplace_back(p0, normalL * tangent, p1, normalR * tangent);
      log << " fixpoint " << k << ": " << p0 << " -> " << p1 << "\n";
    }
    const double length = splines[settings.master].length();
    log << " segment length (your input) = " << segment << " [m]\n"
        << " alignment spline length = " << length << " [m] ("
        << 100.0 * (length - segment) / segment << "% mismatch)\n";
    messages.push_back(log.str());
    // The number of intervals, rounded up so that none is longer than maxDistance: 250 m with a
    // limit of 100 gives 3 intervals and new sections at about 83 and 167 m. A spline no longer
    // than the limit gets none.
    const int count = static_cast<int>(std::ceil(length / settings.maxDistance));
    for (int j = 1; j < count; ++j) {
      // Equal steps in t would not give equal distances along the curve, so the arc length is
      // converted to a parameter.
      const double t =
          splines[settings.master].parameterAtLength(length * (1.0 / count) * j);
      try {
        messages.push_back(createSectionAt(root, left, right, splines, settings, t));
      } catch (const std::runtime_error& error) {
        // A refused value ends the work on this pair only; its earlier sections stay and the next
        // pair is still tried.
        messages.push_back(error.what());
        report.refusals.push_back(error.what());
        break;
      }
    }
  }
  // The new blocks were added in order of creation, so the sections are put in order of distance
  // once the loop no longer needs them.
  root.sortCrossSectionsByDistance();
  return report;
}

}  // namespace Korvella
