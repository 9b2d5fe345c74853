// The parts of the bed-load grid (KPGridV.h): ElementV, the control volume around one mesh node;
// EdgeV, a side of such control volumes, from a cell centre to the midpoint of a cell side
// (inner) or from a boundary side's midpoint to one of its end nodes (boundary, no right
// element); EdgeVString, the boundary half-edges along a list of mesh nodes.
//
// The normal of an inner EdgeV points from its left into its right element, that of a boundary
// EdgeV out of the domain. The sediment calculus writes the flux parts and keeps its state in
// the elements.
#pragma once

#include "KORVcore/Edge.h"
#include "KORVcore/Element.h"
#include "KORVcore/KorvVector.h"

#include <string>
#include <vector>

namespace KorvPlane {

class Element;
class EdgeV;
class GridV;
class SedimentFlux;
class SedimentSource;

// The bed elevation of the control volume and the lowest it reached.
struct ConsVarV {
  double bedElevation_ = 0.0;
  double lowestBedElevation_ = 1e32;
};

// The working values of the sediment calculus join here when it is built.
struct TmpVarElemV {};
struct TmpVarEdgeV {};

class ElementV : public Korvella::Element<ConsVarV, TmpVarElemV, SedimentSource, EdgeV> {
public:
  EdgeV& getEdge(std::size_t index) const;
  // Adds an edge or a point unless it is listed already.
  void addEdgeOnce(EdgeV* edge);
  void addPointOnce(Korvella::Node* point);
  const std::vector<Korvella::Node*>& getPoints() const { return points_; }
  Korvella::Node& getCenter() const { return *center_; }

  // Sum over the edges with a right element of the triangles centre - start - end.
  double computeArea() const;
  // (sum n_x F / sum |n_x| L, sum n_y F / sum |n_y| L) over the edges, F = flux part A + B.
  void computeBedLoadVector(double& x, double& y) const;
  // The bed elevation of the mesh node, the control volume's centre.
  void setBedElevation(double z) { center_->z = z; }
  double getInitZ() const { return initZ_; }

  double area_ = 0.0;
  double initZ_ = -1000.0;

private:
  std::vector<Korvella::Node*> points_;  // distinct start and end points of its edges
};

class EdgeV : public Korvella::Edge<ElementV, SedimentFlux, TmpVarEdgeV> {
public:
  // A bed-load edge never gets a centre.
  void setCenter(std::unique_ptr<Korvella::Node> center) override;
  // Sets and returns the horizontal distance of the end nodes.
  double computeLength();
  double getLength() const { return length_; }
  double getLength3D() const;

  Korvella::Node* firstNode_ = nullptr;
  Korvella::Node* secondNode_ = nullptr;
  Element* cell_ = nullptr;  // the hydraulic cell the edge lies in
  Korvella::Vector2 normal_;
  double length_ = 0.0;
  double fluxPartA_ = 0.0;
  std::vector<double> classFluxesA_;
  double fluxPartB_ = 0.0;
  std::vector<double> classFluxesB_;
  bool flag_ = true;
};

class EdgeVString : public std::vector<EdgeV*> {
public:
  // The boundary half-edges at the mesh nodes of the numbers, without those whose midpoint no
  // other collected half-edge reaches; an edge collected twice is an error.
  EdgeVString(std::string name, const GridV& grid, const std::vector<int>& nodeNumbers);
  virtual ~EdgeVString() = default;
  std::string getName() const { return name_; }
  bool hasUniqueEdges() const;

private:
  void collectEdges(const GridV& grid, const std::vector<int>& nodeNumbers);

  std::string name_;
};

}  // namespace KorvPlane
