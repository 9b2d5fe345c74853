// IRcouplingLateral: a COUPLING_LATERAL block inside COUPLINGS (optional, repeatable): a 1D
// river region (korvchain) whose channel overflows its dykes into a 2D floodplain region
// (korvplane) and back, with the weir, momentum, damping and adjustment parameters of the
// exchange. Where they touch is read, while the block is validated, from the connections file
// into connections, unless the connections are generated automatically. The lateral
// coupling of the engine reads the public members.
//
// The connections file: one connection per line, the cross-section name, the dyke side (0 left,
// 1 right, seen downstream), the two node ids of a 2D boundary edge, and any further columns
// (ignored); lines starting with "//" or "#" are comments; a line "end" (or "end/") ends the
// list. The file that automatic generation writes reads in this format.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace KORVparse {

class IRcalc1d;
class IRdomain;
class MeshFile;

// One connection of a cross section's dyke with an edge of the 2D mesh.
struct LateralConnection {
  std::string crossSection;
  int crossSectionIndex;  // position (from 0) in the 1D region's cross_section_order
  int dykeSide;           // 0 left, 1 right
  int nodeId1;
  int nodeId2;
};

class IRcouplingLateral : public InputBlock {
public:
  explicit IRcouplingLateral(InputBlock* logicalParent);
  IRcouplingLateral(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; on a block without tag errors: korvchain names a KORVCHAIN_1D and
  // korvplane a KORVPLANE_2D region; without automatic generation the connections file must be
  // given and read without error; the cross sections the coupling places in the plan (every
  // one for the automatic search, else the connected ones and their neighbours) are globally
  // referenced in the geometry file.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  // Reads the connections file (resolved against the working directory) into connections;
  // false with the reasons written to errors. The region's cross sections come from the
  // domain's KORVCHAIN_1D block whose region name matches korvchain without regard to case
  // (false without a reason when there is none: validate names it).
  bool readConnectionsFile(std::ostream& errors, const std::string& fileName);

  std::string korvchain;
  std::string korvplane;
  std::string connectionsFilename;
  bool printSeries = false;
  std::vector<LateralConnection> connections;  // in file order
  double cM = 0.66;
  double factorAdjust = 1.0;
  std::string momentumSink;
  double momentumFactor = 1.0;
  bool suppressedOverfall = false;
  bool weirFromDyke1D = false;
  bool weirDeterminationNodes = false;
  bool connectionsAutomatic = false;
  double connectionsDistance = 10.0;  // [m]
  std::vector<int> connectionsIndex;
  double dampingFactor = 0.5;
  IRdomain* domain = nullptr;  // the DOMAIN above the COUPLINGS parent; null in the definition

  // No weir passes more water than with this discharge coefficient (the weir law's automatic
  // coefficient holds to it as well): a c_m above it, or a negative one, which makes the weir law
  // choose its own, is warned about.
  static constexpr double largestWeirCoefficient = 1.5;

private:
  void reset();
  void warnOfAnUncommonWeirCoefficient();
  // The river region, when there is one; an error for each region not found, counted in
  // errors.
  const IRcalc1d* checkRegions(int& errors);
  // Whether the sections of those names are globally referenced; the error otherwise.
  int checkPlaced(const IRcalc1d& chain, const std::vector<std::string>& names);
  // The connections against the plane's mesh (IRcouplingLateralMesh.cpp): each side's nodes
  // there, a side of one of its cells on the mesh's rim, used once; the errors. Then a warning
  // for the sides farther than half their section's width from their dyke point
  // (LateralPlacement.h).
  int checkSidesInTheMesh();
  // A connection on a side of the mesh's rim and the index of the side's cell.
  using PlacedConnection = std::pair<const LateralConnection*, std::size_t>;
  // The warnings of the sides far from their dyke point and, with weir_from_dyke1D = no, of the
  // sides of a mesh that does not carry the dyke (LateralPlacement.h).
  void warnOfConnectionsOffTheDyke(const MeshFile& mesh, const std::vector<PlacedConnection>& placed);
};

// The faults of a connection against the plane's mesh, one text for the check at validation
// and for the lateral coupling that builds the connections: a node the mesh lacks, two nodes
// that form no side of a cell, a side inside the mesh, a side given twice. `file` is the
// connections file.
std::string lateralNodeMissingText(int number);
std::string lateralSideMissingText(const std::string& file, int first, int second);
std::string lateralSideInsideText(const std::string& file, int first, int second);
std::string lateralSideTwiceText(const std::string& file, int first, int second);

}  // namespace KORVparse
