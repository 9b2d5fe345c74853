// Strings: named, ordered lists of objects of the plane grid, which owns the objects.
//
//   EdgeString     the chain of edges along a mesh nodestring (a STRINGDEF of the command
//                  file), walked in the order of its node numbers, with the cell upstream of
//                  each edge: standing on the first node and looking at the second, the
//                  upstream side is "left" or "right" (exactly these words; any other leaves
//                  the upstream list empty). Boundaries, outputs and controllers use it.
//   ElementString  cells given by their mesh numbers (outputs, external sources); no cell
//                  twice.
//   NodeString     nodes given by their mesh numbers.
//
// A number the mesh lacks, a pair of nodes no edge joins and a repeated edge or cell are
// errors naming the string.
#pragma once

#include "KORVplane/grid/KPEdge.h"
#include "KORVroot/ControllerModelInterfaces.h"

#include <string>
#include <vector>

namespace KorvPlane {

class Grid;

class EdgeString : public std::vector<Edge*>, public Korvella::PlaneMonitorEdgeString {
public:
  EdgeString(std::string name, const Grid& grid, const std::vector<int>& nodeNumbers,
             const std::string& upstreamDirection);

  const std::string& getName() const { return name_; }
  // Sum of the edge lengths.
  double getLength() const;
  // No edge has a right cell.
  bool isBoundaryString() const;
  // The string's nodes in walking order (the nodestring's), one more than its edges; a string
  // without edges is an error.
  std::vector<Korvella::Node*> collectNodes() const;

  std::size_t getNumEdges() const override { return size(); }
  const Edge& getEdge(std::size_t index) const override { return *at(index); }

  // One per edge, none where the upstream side of a boundary edge has no cell; empty without
  // a direction.
  std::vector<Element*> upstreamElements_;

private:
  void buildFromNodeNumbers(const Grid& grid, const std::vector<int>& nodeNumbers);
  void checkUniqueEdges() const;
  void setUpstreamElements(const std::string& direction);

  std::string name_;
  std::vector<Korvella::Node*> nodes_;  // the nodestring's nodes in walking order
};

class ElementString : public std::vector<Element*> {
public:
  ElementString(std::string name, const Grid& grid, const std::vector<int>& elementNumbers);
  const std::string& getName() const { return name_; }
  bool hasUniqueElements() const;

private:
  std::string name_;
};

class NodeString : public std::vector<Korvella::Node*> {
public:
  NodeString(std::string name, const Grid& grid, const std::vector<int>& nodeNumbers);
  const std::string& getName() const { return name_; }
  const Grid& getGrid() const { return *grid_; }

private:
  std::string name_;
  const Grid* grid_;
};

}  // namespace KorvPlane
