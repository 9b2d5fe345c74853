// What the lateral coupling reads of a 2D plane: the mesh's nodes by their numbers in the mesh
// file, its sides (edges) with the cell on their left, the water of a cell, and a source of
// water in a cell that a coupling feeds. The plane sub-domain implements it; a region that does
// not is no plane for the lateral coupling.
#pragma once

#include <cstddef>

namespace Korvella {

class CouplingInterfaceHydr;
struct Node;

// One side of the mesh: the cell on its left always exists, the one on its right only inside
// the mesh.
struct PlaneSide {
  const Node* first = nullptr;  // the mesh's nodes (x, y, bed elevation z, number)
  const Node* second = nullptr;
  bool onBoundary = false;   // no cell on its right
  double length = 0.0;       // [m]
  double meanBedLevel = 0.0;  // of its two nodes [m]
  std::size_t cell = 0;       // the cell on its left, by its position in the mesh
  int cellNumber = 0;         // and by its number in the mesh file
  int cellMaterialIndex = 0;
  double cellCentreBedLevel = 0.0;  // [m]
};

// The water of a cell at the end of the plane's last step.
struct PlaneCellWater {
  double level = 0.0;  // water-surface elevation [m]
  double depth = 0.0;  // at the centre [m]
  double area = 0.0;   // of the cell [m2]; depth times area is the water it holds
  bool fullyWet = false;  // every corner lies under the water surface
};

class CoupledPlane {
public:
  virtual ~CoupledPlane() = default;
  // The node of that number in the mesh file; none when the mesh has none.
  virtual const Node* findMeshNode(int number) const = 0;
  virtual std::size_t getNumSides() const = 0;
  virtual PlaneSide getSide(std::size_t index) const = 0;
  virtual PlaneCellWater getCellWater(std::size_t cell) const = 0;
  // A new source in the cell, whose discharges [m3/s, positive into the plane] a coupling hands
  // it through setCouplingValue1; the coupling configures it. The plane owns and applies it in
  // every step; an extraction takes at most half the cell's water in a step.
  virtual CouplingInterfaceHydr& addCoupledCellSource(std::size_t cell) = 0;
};

}  // namespace Korvella
