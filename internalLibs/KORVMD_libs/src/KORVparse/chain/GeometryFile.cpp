/*
 * Turns a geometry file into plain section records and a list of faults, and offers the checks and
 * message texts built on them. readGeometryFile reads the whole text, takes off a checksum, parses
 * and validates the blocks, then lets sectionOf condense each cross section. The digests are built
 * in two stages, one per section and one over a chain's order, so a section's digest can be
 * computed once and reused. Faults are collected as text and not thrown, apart from what the check
 * for a regular file does.
 */
#include "KORVparse/chain/GeometryFile.h"

#include "GeometryDigest.h"
#include "KORVparse/chain/IRGeo1DInputRoot.h"
#include "KORVparse/grammar/InputParser.h"
#include "KORVparse/tree/InputBlock.h"
#include "text/TextReading.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/TextChecksum.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace KORVparse {

namespace {

// The errors of a validated block and of its tags, each with the block's line.
void collectFaults(const InputBlock& block, std::vector<std::string>& faults) {
  // Errors come out depth first: those of the block, then those of its tags, then those of its
  // child blocks. Each child puts its own line and name in front, not its parent's.
  const std::string where = "line " + std::to_string(block.getSourceLine()) + ", " +
                            block.getName() + ": ";
  for (const std::string& error : block.getErrors()) faults.push_back(where + error);
  for (std::size_t i = 0; i < block.getNumTags(); ++i)
    for (const std::string& error : block.getTag(i)->getErrors())
      faults.push_back(where + block.getTag(i)->getName() + ": " + error);
  for (std::size_t i = 0; i < block.getNumBlocks(); ++i)
    collectFaults(*block.getBlock(i), faults);
}

GeometrySection sectionOf(const IRGeo1DCrossSection& block) {
  GeometrySection section;
  section.name = block.cs_name;
  section.line = block.getSourceLine();
  section.distance = block.distance_coord;
  section.placed = block.left_point_global_coords.size() >= 2;
  section.digest = crossSectionDigest(block);
  if (block.getNumTagsNamed("default_friction") > 0) section.frictions.push_back(block.default_friction);
  section.frictions.insert(section.frictions.end(), block.friction_coefficients.begin(),
                           block.friction_coefficients.end());
  // Without nodes the name, distance, digest and frictions are still filled in; widths, elevations
  // and dykes keep their zeros.
  if (block.node_coords.empty()) return section;
  for (std::size_t k = 1; k < block.node_coords.size(); ++k) {
    const std::vector<double>& before = block.node_coords[k - 1];
    const std::vector<double>& node = block.node_coords[k];
    // k is the 0-based index of the second node of the pair, and soil_steps is searched for that
    // same number. If the third and fourth nodes coincide, k is 3 and node 4 is recorded, unless
    // soil_steps holds 3.
    const bool step = std::find(block.soil_steps.begin(), block.soil_steps.end(), static_cast<int>(k)) !=
                      block.soil_steps.end();
    if (step || before.size() < 2 || node.size() < 2 || before[0] != node[0] || before[1] != node[1]) continue;
    // Only the first repeated pair sets the position and elevation; later pairs just add their
    // node number.
    if (section.repeatedNodes.empty()) section.repeatedY = node[0], section.repeatedZ = node[1];
    section.repeatedNodes.push_back(static_cast<int>(k) + 1);
  }
  double left = block.node_coords.front()[0], right = left;
  double lowest = block.node_coords.front()[1], highest = lowest;
  for (const std::vector<double>& node : block.node_coords) {
    left = std::min(left, node[0]);
    right = std::max(right, node[0]);
    lowest = std::min(lowest, node[1]);
    highest = std::max(highest, node[1]);
  }
  section.topWidth = right - left;
  // Node elevations are relative to reference_height, so it is added to each absolute elevation.
  // The width is a difference of positions and needs no such shift.
  section.lowestBed = lowest + block.reference_height;
  section.highestPoint = highest + block.reference_height;
  if (section.placed) {
    section.leftX = block.left_point_global_coords[0];
    section.leftY = block.left_point_global_coords[1];
  }
  section.orientation = block.orientation_angle;
  // Slice i lies between nodes i and i + 1. With slices 2 to 5 active, the outer nodes are 2 and
  // 6, hence the lastActive + 1 below. Inactive slices between the two do not matter.
  int firstActive = -1, lastActive = -1;
  for (int slice = 0; slice < block.getNumSlices(); ++slice)
    if (block.isSliceActive(slice)) {
      if (firstActive < 0) firstActive = slice;
      lastActive = slice;
    }
  // Without an active slice the dyke distances and crests stay 0.
  if (firstActive >= 0) {
    section.leftDyke = block.node_coords[firstActive][0] - block.node_coords.front()[0];
    section.rightDyke = block.node_coords[lastActive + 1][0] - block.node_coords.front()[0];
    section.leftDykeCrest = block.node_coords[firstActive][1] + block.reference_height;
    section.rightDykeCrest = block.node_coords[lastActive + 1][1] + block.reference_height;
  }
  return section;
}

}  // namespace

const GeometrySection* GeometryFile::find(const std::string& name) const {
  const auto found = std::find_if(sections.begin(), sections.end(),
                                  [&name](const GeometrySection& s) { return s.name == name; });
  // The pointer leads into sections and is valid only while that vector is neither changed nor
  // destroyed.
  return found != sections.end() ? &*found : nullptr;
}

std::vector<std::string> GeometryFile::names() const {
  std::vector<std::string> all;
  for (const GeometrySection& section : sections) all.push_back(section.name);
  return all;
}

// A file that cannot be read, has a checksum fault or does not parse gives one fault and no
// sections. Later faults leave the sections in place, so a caller has to look at faults before
// relying on them.
GeometryFile readGeometryFile(const std::string& path) {
  GeometryFile file;
  file.path = path;
  korv::text::requireRegularFile({"geometry file", path});  // a device would be read for ever
  std::string text;
  if (!KORVtools::readWholeFile(path, text)) {
    file.faults.push_back("cannot be opened");
    return file;
  }
  // A topography restart ends with its checksum.
  if (std::string fault = KORVtools::takeOffChecksum(text, "// "); !fault.empty()) {
    // A checksum fault ends the reading before the parser sees the text.
    file.faults.push_back(std::move(fault));
    return file;
  }
  std::istringstream in(text);
  IRGeo1DInputRoot root;
  InputParser parser(&root);
  try {
    parser.parse(in, true, path);
  } catch (const InputParseError& error) {
    file.faults.push_back("line " + std::to_string(error.line) + ": " + error.message);
    return file;
  }
  // Refused values do not stop the parser; they are fetched afterwards as one text, of which each
  // non-empty line becomes a fault.
  std::istringstream refused(parser.getTagValueErrors());
  for (std::string line; std::getline(refused, line);)
    if (!line.empty()) file.faults.push_back(line);
  // The defaults are added before validate(), so that the validation runs on the completed blocks.
  root.addDefaultTags();
  if (root.validate() != 0) collectFaults(root, file.faults);
  for (const IRGeo1DCrossSection* block : root.cross_sections)
    file.sections.push_back(sectionOf(*block));
  return file;
}

std::optional<std::string> GeometryFile::chainDigest(const std::vector<std::string>& order) const {
  std::map<std::string, std::uint64_t> byName;
  // emplace keeps the first digest of a repeated name, the same section that find() returns.
  for (const GeometrySection& section : sections) byName.emplace(section.name, section.digest);
  std::vector<std::uint64_t> digests;
  for (const std::string& name : order) {
    const auto found = byName.find(name);
    if (found == byName.end()) return std::nullopt;
    digests.push_back(found->second);
  }
  return chainGeometryDigest(digests);
}

std::uint64_t crossSectionDigest(const std::string& name, double distance, double referenceHeight,
                                 const std::vector<std::vector<double>>& nodes) {
  korv::GeometryDigest digest;
  // The length goes in before the bytes, and the node count before the nodes, so that the end of
  // one part cannot be taken for the start of the next. Changing the order or the types here
  // changes the digest, and stored ones would no longer match.
  digest.add(static_cast<std::uint64_t>(name.size())).addBytes(name.data(), name.size());
  digest.add(distance).add(referenceHeight).add(static_cast<std::uint64_t>(nodes.size()));
  // A missing coordinate counts as 0, so each node adds exactly two numbers.
  for (const std::vector<double>& node : nodes)
    digest.add(node.size() > 0 ? node[0] : 0.0).add(node.size() > 1 ? node[1] : 0.0);
  return digest.value();
}

std::uint64_t crossSectionDigest(const IRGeo1DCrossSection& block) {
  return crossSectionDigest(block.cs_name, block.distance_coord, block.reference_height, block.node_coords);
}

std::string chainGeometryDigest(const std::vector<std::uint64_t>& sections) {
  korv::GeometryDigest digest;
  // The sections are added in the order given, so the same sections in another sequence are a
  // different input to the digest.
  digest.add(static_cast<std::uint64_t>(sections.size()));
  for (const std::uint64_t section : sections) digest.add(section);
  return digest.text();
}

std::string unknownCrossSectionText(const std::string& name, std::vector<std::string> names,
                                    const std::string& file) {
  // names is taken by value because it is sorted here; the caller's order is left alone.
  std::sort(names.begin(), names.end());
  std::string text = "Cross section '" + name + "' could not be found" +
                     (file.empty() ? "" : " in the geometry file '" + file + "'") +
                     "! Valid cross sections are: ";
  for (std::size_t i = 0; i < names.size(); ++i) text += (i ? ", '" : "'") + names[i] + "'";
  return text + "\nPlease ensure that you only reference defined cross sections in your input "
                "file.";
}

std::string sameDistanceText(const std::string& upstream, const std::string& downstream, double distance,
                             const std::string& file) {
  return "The cross sections '" + upstream + "' and '" + downstream +
         "' follow each other in the cross_section_order but stand at the same distance_coord " +
         KORVtools::toString(distance) + " km of the geometry file '" + file +
         "': the element between them would have no length. Please correct the geometry file or the order.";
}

std::optional<std::string> orderAgainstItsDistances(const GeometryFile& file, const std::vector<std::string>& order) {
  if (order.size() < 2) return std::nullopt;
  const GeometrySection& first = *file.find(order.front());
  const GeometrySection& last = *file.find(order.back());
  // Only the sign is used. For distances 10, 8, 9, 5 the direction is -5; the step from 8 to 9 is
  // +1, the product is negative, and the second and third sections are reported.
  const double direction = last.distance - first.distance;
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    const GeometrySection& up = *file.find(order[i]);
    const GeometrySection& down = *file.find(order[i + 1]);
    const double step = down.distance - up.distance;
    // Equal distances are caught before the product test, which would also fail on a step of 0 but
    // would call the pair out of order.
    if (step == 0.0) return sameDistanceText(up.name, down.name, up.distance, file.path);
    if (step * direction > 0.0) continue;
    return "The cross sections '" + up.name + "' (distance_coord = " + KORVtools::toString(up.distance) + " km) and '" +
           down.name + "' (" + KORVtools::toString(down.distance) + " km) of the geometry file '" + file.path +
           "' stand out of order: the distance_coord of the cross_section_order " +
           (direction > 0.0 ? "rises" : "falls") + " from '" + first.name + "' (" +
           KORVtools::toString(first.distance) + " km) to '" + last.name + "' (" + KORVtools::toString(last.distance) +
           " km), but " + (direction > 0.0 ? "falls" : "rises") +
           " between these two. A chain's cross sections follow their places along the river: are two swapped in the "
           "order, or a distance_coord typed wrong?";
  }
  return std::nullopt;
}

std::string notGloballyReferencedText(const std::vector<std::string>& names,
                                      const std::string& file, bool automatic) {
  std::string list;
  // At most ten names are written out; with 13 names the list ends in " and 3 more".
  for (std::size_t i = 0; i < names.size() && i < 10; ++i)
    list += (i ? ", '" : "'") + names[i] + "'";
  if (names.size() > 10) list += " and " + std::to_string(names.size() - 10) + " more";
  const bool one = names.size() == 1;
  return std::string(one ? "The cross section " : "The cross sections ") + list +
         (file.empty() ? "" : " of the geometry file '" + file + "'") +
         (one ? " is" : " are") + " not globally referenced. No lateral coupling is possible! " +
         (automatic ? "The automatic search places every cross section of the chain in the plan."
                    : "A lateral coupling places every connected cross section and its "
                      "neighbours in the plan, also when its connections come from a "
                      "connections file.") +
         " Give " + (one ? "its" : "each") +
         " CROSS_SECTION block the tags left_point_global_coords = (x,y,z) (the plan "
         "coordinates of its first node) and orientation_angle (the direction of the section "
         "line, in degrees counter-clockwise from the x axis).";
}

}  // namespace KORVparse
