/*
 * Pairs boundary sides of the mesh with dyke points of the river chain by plain distance in plan,
 * and writes the pairs as a connection file. The search first marks the sections that have a
 * place, then looks through all of those for each eligible side and keeps the nearest dyke. Each
 * pair stores positions in the chain and the plane, so the writer must be given the same two
 * objects as the search.
 */
#include "KORVcoupling/LateralSearch.h"

#include "KORVcoupling/LateralConnections.h"

#include "KORVcore/MessageReporter.h"
#include "KORVparse/chain/GeometryFile.h"
#include "KorvException.h"
#include "OutputClaims.h"

#include <algorithm>
#include <fstream>
#include <iomanip>

namespace Korvella {

namespace {

// The nearer dyke of one section as seen from the current mesh side. The members are filled by
// position further down, so their order matters.
struct Candidate {
  std::size_t section;
  double distance;
  DykeSide side;
  Vector2 dyke;
};

// The sections that may take part: those globally referenced (the others reported).
std::vector<bool> referencedSections(const CoupledChain& chain, const std::string& blockName) {
  // Worked out once ahead of the search, so that an unplaced section is reported once and not
  // again for each mesh side.
  std::vector<bool> referenced(chain.getNumSections());
  for (std::size_t k = 0; k < referenced.size(); ++k) {
    const ChainSection& section = chain.getSection(k);
    referenced[k] = section.getLeftPointGlobal().size() >= 2;
    if (!referenced[k])
      getMessageReporter().report(
          1, blockName + ": " +
                 KORVparse::notGloballyReferencedText({section.getSectionName()}, "", true));
  }
  return referenced;
}

}  // namespace

std::vector<FoundConnection> findConnections(const CoupledChain& chain, const CoupledPlane& plane,
                                             double radius,
                                             const std::vector<int>& materialIndices,
                                             const std::string& blockName) {
  getMessageReporter().report(4, "Start of automatically finding connections for lateral coupling.");
  const std::vector<bool> referenced = referencedSections(chain, blockName);
  std::vector<FoundConnection> found;
  for (std::size_t i = 0; i < plane.getNumSides(); ++i) {
    const PlaneSide side = plane.getSide(i);
    // An empty list of material indices lets no side through, so nothing is found then.
    if (!side.onBoundary ||
        std::find(materialIndices.begin(), materialIndices.end(), side.cellMaterialIndex) ==
            materialIndices.end())
      continue;
    const Vector2 midpoint = midpointOf(side);
    bool any = false;
    // Holds zeros until the first section within reach is stored; any tells whether it may be
    // read.
    Candidate best{};
    for (std::size_t k = 0; k < chain.getNumSections(); ++k) {
      if (!referenced[k]) continue;
      const ChainSection& section = chain.getSection(k);
      const Vector2 left = dykePoint(section, leftDyke);
      const Vector2 right = dykePoint(section, rightDyke);
      const double g = (left - midpoint).length();
      const double h = (right - midpoint).length();
      // A section drops out only if both dykes are too far away; a dyke at exactly the radius
      // still counts. The nearer dyke chosen next therefore lies within the radius: with distances
      // 4 and 9 and a radius of 5, the left one at 4 is taken.
      if (g > radius && h > radius) continue;
      const Candidate candidate =
          g < h ? Candidate{k, g, leftDyke, left} : Candidate{k, h, rightDyke, right};
      // The strict comparison keeps the earlier section when a later one is equally near.
      if (!any || candidate.distance < best.distance) best = candidate;
      any = true;
    }
    if (any) found.push_back({best.section, best.side, i, best.dyke, midpoint});
  }
  getMessageReporter().report(
      3, "A total nr of " + std::to_string(found.size()) + " connections were found.");
  return found;
}

void writeFoundConnections(const std::string& path, const std::vector<FoundConnection>& found,
                           const CoupledChain& chain, const CoupledPlane& plane) {
  korv::claimOutputFile(path);
  std::ofstream file(path, std::ios::trunc);
  // Unlike the tables that report prepared connections, this file is the result of the search, so
  // failing to open it is an error and not a warning.
  if (!file)
    korv::fail("The connections found for a lateral coupling cannot be written: could not open '" +
               path + "' for writing.");
  file << std::setprecision(15);
  file << "# Cross section name | dyke location | nodeID 1 |nodeID 2 | X1 | Y1 | X2 | Y2 "
          "(automatically generated, coordinates are optional)\n";
  // The found list is in the order of the mesh sides. Going through it once per section groups the
  // lines by section without sorting and keeps the found order within each group.
  for (std::size_t k = 0; k < chain.getNumSections(); ++k)
    for (const FoundConnection& connection : found) {
      if (connection.section != k) continue;
      const PlaneSide side = plane.getSide(connection.sideIndex);
      file << chain.getSection(k).getSectionName() << '\t' << connection.side << '\t'
           << side.first->number << '\t' << side.second->number << '\t' << connection.dyke.x
           << '\t' << connection.dyke.y << '\t' << connection.midpoint.x << '\t'
           << connection.midpoint.y << '\n';
    }
  // Closing flushes what is still buffered, so a disk that fills up at the very end shows in the
  // stream's state. The test has to follow the close and come before the message of success.
  file.close();
  if (!file)
    korv::fail("The connections found for a lateral coupling could not be written completely to '" +
               path + "'.");
  getMessageReporter().report(
      3, "Couplings automatically created and written to file for lateral coupling.");
}

}  // namespace Korvella
