// Grid: the chain of one river: one element per cross section of GEOMETRY
// cross_section_order (index 0 upstream) and one edge more than elements; edge 0 and the last
// edge carry the boundary fluxes ("NO" upstream, "NU" downstream), every inner edge a Riemann
// solver of HYDRAULICS > PARAMETER riemann_solver. Elements and edges are held by value and
// refer to each other by address, so the grid is built once and never resized.
#pragma once

#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/grid/KCElement.h"
#include "KORVchain/hydraulics/KCFlux.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KORVparse {
class IRcalc1d;
}

namespace KorvChain {

class InputTopo;

// Elements (or edges) per chunk of the chain's passes over its grid (Korvella::forEachIndex):
// enough work per chunk to outweigh handing it to a thread many times over, so that a chain of
// no more sections than this runs its passes on the calling thread alone.
inline constexpr int elementsPerChunk = 512;

class Grid {
public:
  Grid() = default;
  virtual ~Grid() = default;
  Grid(const Grid&) = delete;
  Grid& operator=(const Grid&) = delete;

  // The chain from the cross sections of the topography in the order of the input; the
  // boundary fluxes stay their owner's, the inner solvers are the grid's.
  void build(InputTopo& topography, const std::map<std::string, Flux*>& boundaryFluxes,
             const KORVparse::IRcalc1d& input);

  Element& getElement(std::size_t index);
  Edge& getEdge(std::size_t index);
  std::size_t getNumElements() const { return elements_.size(); }
  std::size_t getNumEdges() const { return edges_.size(); }
  Edge& getFirstEdge() { return getEdge(0); }
  Edge& getLastEdge() { return getEdge(edges_.size() - 1); }
  // Fatal when no element has a cross section of that name.
  Element& getElementByName(const std::string& name);
  bool hasCrossSection(const std::string& name) const;

  // "table" or "iteration": attach every cross section's slices to its tables and, for
  // "table", build them (and print them where asked).
  void prepareTables(const std::string& type);
  // Every cross section's cached values at its element's wetted area.
  void updateCrossSectionStates();

private:
  std::vector<Element> elements_;
  std::vector<Edge> edges_;
  std::vector<std::unique_ptr<Flux>> innerFluxes_;
};

}  // namespace KorvChain
