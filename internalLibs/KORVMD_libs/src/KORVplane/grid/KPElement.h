// Element: one cell of the plane grid, the parent of Triangle and Quadrilateral (KPCells.h),
// which add the geometry that depends on the number of corners.
//
// A cell knows its corner nodes (mesh-file order) and its edges in corner order (edge k joins
// corner k and corner k+1; the neighbour across each is the edge's other cell), at most four of
// each, the edges inside the cell. Its hydraulic state (consVar_) is its entry in the grid's
// array of cell states, and its start-of-step state (startState()), corners, centre, area,
// centre bed elevation, bed slope, water volume and the values of friction and turbulence are
// its entries in the grid's CellValues (KPCellValues.h): the step's passes walk both by index,
// the accessors here reach the same entries. A cell of no grid (made alone) holds its own. The
// grid keeps its cells in blocks. What few cells have is in one side record, its CellExtras.
// The controllers read it as a PlaneMonitorElement. Cells are written by one thread each in the
// step's parallel loops.
#pragma once

#include "KORVcore/KorvVector.h"
#include "KORVplane/grid/KPCellState.h"
#include "KORVplane/grid/KPCellValues.h"
#include "KORVroot/ControllerModelInterfaces.h"
#include "KorvException.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Korvella {
class ResistanceCalc;
}

namespace KorvPlane {

class CellSediment;
class Edge;
class Discharge;
class ElementDerivative;
struct TmpVarElemVegetation;

// A cell's corners in its corner order: a view onto its entry in CellValues::corners.
class CornerList {
public:
  CornerList(Korvella::Node* const* first, std::size_t size) : first_(first), size_(size) {}
  Korvella::Node* const* begin() const { return first_; }
  Korvella::Node* const* end() const { return first_ + size_; }
  std::size_t size() const { return size_; }
  Korvella::Node* operator[](std::size_t index) const { return first_[index]; }
  Korvella::Node* front() const { return first_[0]; }

private:
  Korvella::Node* const* first_;
  std::size_t size_;
};

// Whether every corner of a list lies deeper than minimumDepth under the water surface wse; the
// list ends at its first empty entry (a triangle's fourth in the grid's corner array).
template <class Corners>
bool allCornersUnder(const Corners& corners, double wse, double minimumDepth) {
  for (const Korvella::Node* node : corners) {
    if (node == nullptr) break;
    if (minimumDepth > wse - node->z) return false;
  }
  return true;
}

// The parts of a cell that few cells have, in one record that a cell makes when it gets the
// first of them: the state and values of a cell made alone, the external sources, the velocity
// gradients (turbulence only), the records the outputs ask for, the concentrations and the
// working values of a suspended load, a subsurface, a bed load and a vegetation, and the last changes of a centre
// bed elevation that changed after the cell's geometry.
struct CellExtras {
  ~CellExtras();
  std::unique_ptr<ConsVar> ownedState;
  std::unique_ptr<CellValues> ownedValues;
  std::vector<Discharge*> sources;  // not owned
  std::unique_ptr<ElementDerivative> uDerivative;
  std::unique_ptr<ElementDerivative> vDerivative;
  std::unique_ptr<MonitoringElement> monitoring;
  std::unique_ptr<MonitoringElementExtDischarge> externalDischarge;
  std::unique_ptr<ConsVarSusp> suspendedState;
  std::unique_ptr<TmpVarElemSusp> suspension;
  std::unique_ptr<TmpVarElemSubsurface> subsurface;
  std::unique_ptr<CellSediment> sediment;
  std::unique_ptr<TmpVarElemVegetation> vegetation;
  double bedChangeMorphological = 0.0;
  double bedChangeOther = 0.0;
};

// A cell's CellExtras; a base, so that a cell made alone has its state and values there before
// it takes the reference.
struct CellExtrasOwner {
  std::unique_ptr<CellExtras> extras_;
};

// Where a cell of a grid keeps its state and values (Grid::addCell).
struct CellEntry {
  ConsVar& state;
  CellValues& values;
  std::uint32_t index;
};

class Element : private CellExtrasOwner, public Korvella::PlaneMonitorElement {
public:
  Element();
  // A cell of a grid: its state and values are the grid's entries.
  explicit Element(const CellEntry& entry);
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;
  ~Element() override;

  // Centre, area, inverse area and bed geometry from the corners; a cell without area is an
  // error naming its number.
  virtual void computeGeometry() = 0;
  // Green-Gauss gradients of every suspended class from the old concentrations of the cells
  // beside each edge (the same sum for both shapes).
  virtual void computeSuspensionDerivatives();
  // The bed elevation at (x, y) on the plane through corners 0, 1 and 2.
  virtual double bedElevationAt(double x, double y) const = 0;
  // Stores the water volume under the cell's water surface and returns its wetted area; a
  // quadrilateral also writes the volumes of its four part triangles.
  virtual double computeWaterVolume(std::array<double, 4>& volumes) = 0;
  virtual bool isTriangle() const { return true; }
  virtual void computeBedSlope() = 0;
  // The centre bed elevation from the corners. morphological: the change comes from the cell's
  // set-up or the bed evolution (else from moved nodes or gravitational transport).
  virtual void updateBedElevation(bool morphological) = 0;

  void setExternIdx(int index) { externIdx_ = index; }
  void setInternIdx(int index) { internIdx_ = index; }
  int getExternIdx() const { return externIdx_; }
  int getInternIdx() const { return internIdx_; }
  void addNode(Korvella::Node* node) {
    KORV_ASSERT(numCorners_ < maxCellCorners, "KORVplane/grid/KPElement", "a cell has at most four corners");
    values_->corners[slot_][numCorners_++] = node;
  }
  // Appends an edge of the grid's edge array (CellValues::edges).
  void addEdge(Edge* edge);
  std::size_t getNumEdges() const { return numEdges_; }
  std::size_t getNumNodes() const { return numCorners_; }
  // The corners in corner order (counter-clockwise after computeGeometry).
  CornerList corners() const { return {values_->corners[slot_].data(), numCorners_}; }
  // The accessors of the step's loops, in the header so that the loops inline them (an index
  // is checked in debug builds).
  Korvella::Node& getNode(std::size_t index) const {
    KORV_DEBUG_ASSERT(numCorners_ > index, "KORVplane/grid/KPElement", "");
    return *values_->corners[slot_][index];
  }
  // Inline in KPEdge.h, where the edge is complete.
  inline Edge& getEdge(std::size_t index) const;
  // The cell across edge `index` (the edge's other cell); none at the boundary.
  Element* getNeighbour(std::size_t index) const;
  // The centre: its position, the centre bed elevation as z and the cell's numbers (the
  // bed-load grid's node at the centre is Grid::makeCentreNodes').
  Korvella::Node getCenter() const {
    Korvella::Node centre(values_->centreX[slot_], values_->centreY[slot_], values_->centreElevation[slot_]);
    centre.number = externIdx_;
    centre.index = internIdx_;
    return centre;
  }
  // The cell's source list holds its external sources (the bed, friction and turbulence terms
  // are the region's); a cell may have several (rain and a coupling, or two couplings), most
  // cells none.
  void addSource(Discharge* source);
  const std::vector<Discharge*>& getSources() const { return extras_ ? extras_->sources : noSources_; }
  Discharge& getSource(std::size_t index) const {
    KORV_DEBUG_ASSERT(index < getSources().size(), "KORVplane/grid/KPElement", "");
    return *getSources()[index];
  }
  bool hasExternalSources() const { return !getSources().empty(); }
  // The depth rate [m/s] of all of them in a step of dt, for the cell's depth and water as the
  // step stands (an extraction takes nothing from a cell at or below hMin, and at most its
  // share of the water); booked into the sources' balances unless book is false.
  double computeExternalSources(double hMin, double dt, double depth, double heldVolume, bool book = true);
  // Their rate [m/s] before the extractions' share bounds it (Discharge::plannedRate).
  double plannedExternalSources(double hMin, double depth) const;

  // The cell's entries in the grid's CellValues.
  StartState& startState() { return values_->start[slot_]; }
  const StartState& startState() const { return values_->start[slot_]; }
  double getArea() const { return values_->area[slot_]; }
  double getInverseArea() const { return values_->inverseAreaOf(slot_); }
  // The centre bed elevation (written by the bed's updates).
  double getCenterElevation() const { return values_->centreElevation[slot_]; }
  // Sets it, without recording a change of the bed.
  void setCenterElevation(double z) { writeCenterElevation(z); }
  double getLowestBedElevation() const { return values_->lowestBedElevation[slot_]; }
  void setLowestBedElevation(double z) { values_->lowestBedElevation[slot_] = z; }
  double getBedSlopeX() const { return values_->bedSlopeX[slot_]; }
  double getBedSlopeY() const { return values_->bedSlopeY[slot_]; }
  void setBedSlope(double sx, double sy) {
    values_->bedSlopeX[slot_] = sx;
    values_->bedSlopeY[slot_] = sy;
  }
  const Korvella::ResistanceCalc* getFrictionLaw() const { return values_->frictionLawOf(slot_); }
  // Not in the step's parallel loops (a law new to the grid extends its list of laws).
  void setFrictionLaw(const Korvella::ResistanceCalc* law) {
    values_->frictionLaw[slot_] = values_->entryOfFrictionLaw(law);
  }
  double getRoughness() const { return values_->roughness[slot_]; }
  void setRoughness(double value) { values_->roughness[slot_] = value; }
  double getFrictionCoefficient() const { return values_->frictionCoefficient[slot_]; }
  void setFrictionCoefficient(double cf) { values_->frictionCoefficient[slot_] = cf; }
  // The eddy viscosity: 0 in a region without turbulence, which keeps none (a cell gets its entry
  // with its velocity gradients).
  double getEddyViscosity() const {
    return values_->eddyViscosity.empty() ? 0.0 : values_->eddyViscosity[slot_];
  }
  void setEddyViscosity(double nu) {
    KORV_DEBUG_ASSERT(!values_->eddyViscosity.empty(), "KORVplane/grid/KPElement", "no eddy viscosities kept");
    values_->eddyViscosity[slot_] = nu;
  }
  // The water volume of the last computeWaterVolume.
  double getLastWaterVolume() const { return values_->waterVolume[slot_]; }
  void setLastWaterVolume(double volume) { values_->waterVolume[slot_] = volume; }
  bool isFullyWet() const { return values_->fullyWet[slot_] != 0; }
  void setFullyWet(bool wet) { values_->fullyWet[slot_] = wet ? 1 : 0; }

  // Area of the triangle a, b, c in the plane; never negative.
  static double computeTriangleArea(const Korvella::Node& a, const Korvella::Node& b, const Korvella::Node& c);
  // The side lengths of the triangle of corners 0, 1, 2 and their sum.
  double computePerimeter(double& s1, double& s2, double& s3) const;
  // 2 area / perimeter (for a quadrilateral its whole area over the perimeter of corners 0-2).
  double computeInradius(double perimeter) const { return 2.0 * getArea() / perimeter; }
  static double computeCircumradius(double s1, double s2, double s3);
  // Gradient (sx, sy) of the plane through three nodes; zero unless they run counter-clockwise.
  static void computePlaneSlope(const Korvella::Node& p0, const Korvella::Node& p1, const Korvella::Node& p2,
                                double& sx, double& sy);
  // Bed slope along and across the start-of-step flow; both 0 at a speed of 1e-4 or less.
  void getFlowAlignedSlopes(double& along, double& across) const;
  // factor 0.4 / (6 c_f) times the start-of-step speed and depth; returns 6 c_f.
  double computeEddyViscosity(double factor);
  // Every corner deeper than the minimum depth under the water surface wse.
  bool allNodesWet(double wse, double minimumDepth) const;
  // Whether the point lies in the cell (crossing number of the corner polygon).
  bool containsPoint(double x, double y) const;
  // Water volume of a triangle with corner depths d0..d2 under a level surface; writes the
  // wetted area except when no corner is wet. The fully wet triangle inline, as the update asks
  // it for every wet cell.
  static double computeTriangleWaterVolume(const Korvella::Node& p0, double d0, const Korvella::Node& p1, double d1,
                                           const Korvella::Node& p2, double d2, double area, double& wettedArea) {
    if (d0 >= wetCornerDepth && d1 >= wetCornerDepth && d2 >= wetCornerDepth) {
      wettedArea = area;
      return area * (d0 + d1 + d2) / 3.0;
    }
    return computePartlyWetTriangleVolume(p0, d0, p1, d1, p2, d2, area, wettedArea);
  }
  void updateBedGeometry(bool morphological);
  double getWaterVolume();

  // The records the outputs ask for (KPCellState.h), made once; the discharge record comes
  // with the balance record, which the step needs to fill it.
  void attachMonitoring();
  void attachExternalDischargeRecord();
  bool hasMonitoring() const { return getMonitoring() != nullptr; }
  MonitoringElement* getMonitoring() const { return extras_ ? extras_->monitoring.get() : nullptr; }
  MonitoringElementExtDischarge* getExternalDischargeRecord() const {
    return extras_ ? extras_->externalDischarge.get() : nullptr;
  }
  // The discharge record, when there is one, takes the external sources' depth rate [m/s] times
  // the area.
  void recordExternalDischarge(double depthRate) {
    if (MonitoringElementExtDischarge* record = getExternalDischargeRecord()) record->discharge = depthRate * getArea();
  }

  // The parts few cells have (CellExtras); none until set.
  ElementDerivative* getUDerivative() const { return extras_ ? extras_->uDerivative.get() : nullptr; }
  ElementDerivative* getVDerivative() const { return extras_ ? extras_->vDerivative.get() : nullptr; }
  void setVelocityDerivatives(std::unique_ptr<ElementDerivative> u, std::unique_ptr<ElementDerivative> v);
  // The suspended concentrations and volumes of a suspended load.
  ConsVarSusp* getSuspendedState() const { return extras_ ? extras_->suspendedState.get() : nullptr; }
  void setSuspendedState(std::unique_ptr<ConsVarSusp> state);
  TmpVarElemSusp* getSuspensionValues() const { return extras_ ? extras_->suspension.get() : nullptr; }
  void setSuspensionValues(std::unique_ptr<TmpVarElemSusp> values);
  bool isSubSurfaceFlow() const { return extras_ && extras_->subsurface; }
  // The subsurface state; a cell without one is fatal.
  TmpVarElemSubsurface& getSubSurface() const;
  void setSubSurface(std::unique_ptr<TmpVarElemSubsurface> subsurface);
  CellSediment* getSediment() const { return extras_ ? extras_->sediment.get() : nullptr; }
  void setSediment(std::unique_ptr<CellSediment> sediment);
  TmpVarElemVegetation* getVegetation() const { return extras_ ? extras_->vegetation.get() : nullptr; }
  void setVegetation(std::unique_ptr<TmpVarElemVegetation> vegetation);

  // The last change of the centre bed elevation: of the bed evolution and the cell's set-up,
  // and of moved nodes and gravitational transport (recorded from the first geometry on).
  double getBedChangeMorphological() const { return extras_ ? extras_->bedChangeMorphological : 0.0; }
  double getBedChangeOther() const { return extras_ ? extras_->bedChangeOther : 0.0; }

  double getWaterSurfaceElevation() const override { return startState().wse_; }
  Korvella::Vector2 getSpecificDischarge() const override;

  ConsVar& consVar_;
  int materialIndex_ = 1;
  bool isBoundary_ = false;  // has an edge without a right cell
  double initialBedElevation_ = -1000.0;

protected:
  static constexpr double wetCornerDepth = 1e-15;
  // computeTriangleWaterVolume of a triangle with a corner less deep than wetCornerDepth.
  static double computePartlyWetTriangleVolume(const Korvella::Node& p0, double d0, const Korvella::Node& p1,
                                               double d1, const Korvella::Node& p2, double d2, double area,
                                               double& wettedArea);
  // Reverses the corner order (keeping corner 0) of a cell given clockwise, so that every
  // corner walk, slope and Green-Gauss sum of the model runs counter-clockwise.
  void turnCounterClockwise();
  // The z at (x, y) of the plane through corners 0, 1 and 2; their mean when they are collinear.
  double planeElevationAt(double x, double y) const;
  // Stores the centre and area, the bed geometry and the initial centre
  // bed elevation; from then on bed changes are recorded.
  void finishGeometry(const Korvella::Node& centre, double area);
  // Stores the new centre elevation, records its change and moves the water surface with it.
  void storeCenterElevation(double z, bool morphological);
  // The water volume of computeWaterVolume.
  void storeWaterVolume(double volume) { values_->waterVolume[slot_] = volume; }

  CellValues* values_;
  std::uint32_t slot_;
  int externIdx_ = 0;
  int internIdx_ = -1;

private:
  // The cell's CellExtras, made on first use.
  CellExtras& extras();
  // The centre bed elevation, and the z of the bed-load grid's centre node when there is one.
  void writeCenterElevation(double z) {
    values_->centreElevation[slot_] = z;
    if (!values_->centreNodes.empty()) values_->centreNodes[slot_].z = z;
  }

  static const std::vector<Discharge*> noSources_;

  bool bedInitialised_ = false;
  // The edges in corner order, by their index in the grid's edge array; the counts sit in the
  // bytes the numbers leave free.
  std::uint8_t numEdges_ = 0;
  std::uint8_t numCorners_ = 0;
  std::array<std::uint32_t, maxCellCorners> edges_{};
};

}  // namespace KorvPlane
