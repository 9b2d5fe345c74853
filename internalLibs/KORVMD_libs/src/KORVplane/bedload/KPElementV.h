// The parts of the bed-load grid (KPGridV.h): ElementV, the control volume around one mesh node;
// EdgeV, a side of such control volumes, from a cell centre to the midpoint of a cell side
// (inner) or from a boundary side's midpoint to one of its end nodes (boundary, no right
// element); EdgeVString, the boundary half-edges along a list of mesh nodes.
//
// The normal of an inner EdgeV points from its left into its right element, that of a boundary
// EdgeV out of the domain. The sediment calculus writes the edges' rates and keeps its state
// in the elements.
#pragma once

#include "KORVcore/Edge.h"
#include "KORVcore/Element.h"
#include "KORVcore/KorvVector.h"

#include <memory>
#include <string>
#include <vector>

namespace Korvella {
class BedloadContrVol;
}

namespace KorvPlane {

class Element;
class EdgeV;
class GridV;
class SedimentFlux;
class SedimentSource;
class SoilDescription;

// The bed elevation of the control volume and the lowest it reached.
struct ConsVarV {
  double bedElevation_ = 0.0;
  double lowestBedElevation_ = 1e32;
};

// The working values of the bed-load calculus of one control volume, sized by its set-up.
struct TmpVarElemV {
  std::vector<double> netClassFlux_;  // inflow minus outflow per grain class of the step [m3/s]
  std::vector<double> keptShare_;     // of its outgoing rates per class that the erosion limits keep
  std::vector<double> averagedX_;     // area-weighted bed-load vector per grain class [m2/s]
  std::vector<double> averagedY_;
  double sumArea_ = 0.0;              // the weights of the averaged vectors [m2]
  double blocked_ = 0.0;              // 1.0 next to a partly wetted cell
  bool wetted_ = false;               // a fully wetted cell reaches it under the minimum depth
  // Exchange with the suspended load per grain class and in total, positive when the bed loses
  // material [m3/s]; empty without a suspended load.
  std::vector<double> suspensionRates_;
  double suspensionTotal_ = 0.0;
  // The bed-load flux record a node output asks for: the net total and per class [m3/s].
  std::unique_ptr<std::vector<double>> fluxRecord_;
  bool gravityTouched_ = false;  // takes part in the current gravitational-transport iteration
};

// The bed-load volume rate through the edge, total and per grain class [m3/s], positive from
// the left into the right element (out of the domain at the boundary).
struct TmpVarEdgeV {
  double bedloadQ_ = 0.0;
  std::vector<double> classQ_;
  // The gravitational transport's slope-failure rate, total and per class [m3/s], left to right.
  double gravityQ_ = 0.0;
  std::vector<double> gravityClassQ_;
};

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
  // The bed elevation of the mesh node, the control volume's centre.
  void setBedElevation(double z) { center_->z = z; }
  double getInitZ() const { return initZ_; }

  double area_ = 0.0;
  double initZ_ = -1000.0;
  // The hydraulic cells around the node, in cell order (set by the sediment input).
  std::vector<KorvPlane::Element*> cells_;
  // The soil column below the control volume and the control volume (active layer); both set
  // by the sediment input.
  std::unique_ptr<SoilDescription> soil_;
  std::unique_ptr<Korvella::BedloadContrVol> controlVolume_;
  // The element source terms: 0 the bed exchange, 1 unused, 2 an external source's term.
  std::vector<std::unique_ptr<SedimentSource>> sourcePtrCont_;

  ElementV();
  ~ElementV() override;
  SoilDescription& getSoil() const;
  Korvella::BedloadContrVol& getControlVolume() const;
  // Entry index of the element source terms, none when empty.
  SedimentSource* getSourceTerm(std::size_t index) const;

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
  bool flag_ = true;  // wall mark: set until a bed-load boundary takes the edge
};

class EdgeVString : public std::vector<EdgeV*> {
public:
  // The boundary half-edges at the mesh nodes of the numbers, without those whose midpoint no
  // other collected half-edge reaches; an edge collected twice is an error.
  EdgeVString(std::string name, const GridV& grid, const std::vector<int>& nodeNumbers);
  virtual ~EdgeVString() = default;
  std::string getName() const { return name_; }
  bool hasUniqueEdges() const;
  // Whether the nodes follow the rim: every two neighbours of the list joined by a boundary
  // side of the mesh (two half-edges each), and at least one such side.
  bool followsRim() const { return followsRim_; }

private:
  void collectEdges(const GridV& grid, const std::vector<int>& nodeNumbers);

  std::string name_;
  bool followsRim_ = false;
};

}  // namespace KorvPlane
