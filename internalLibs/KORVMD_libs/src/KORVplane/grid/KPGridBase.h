// GridBase: the lists of a plane grid over its element and edge types, shared by the hydraulic
// grid (Grid: cells and edges) and the bed-load grid (GridV: control volumes around the nodes
// and their edges). Indices are positions in the lists (internal numbers); an index outside a
// list is a failed internal condition (checked in debug builds). Where its elements and nodes
// live is the derived grid's matter (they never move: others point at them). The edges lie in
// one block, made in place in the room that reserveEdges gave them (elements and strings keep
// pointers to them: they never move).
//
// The step's passes over a grid's elements or edges run on the engine's parallel loops
// (KORVcore/ParallelLoop.h) in chunks of cellsPerChunk elements or edgesPerChunk edges: a plane
// of up to that many runs its passes on the calling thread without a team, a larger one gives
// the threads enough chunks to share the work as they come free.
#pragma once

#include "KORVcore/KorvVector.h"
#include "KorvException.h"

#include <cstddef>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace KorvPlane {

inline constexpr int cellsPerChunk = 2048;
inline constexpr int edgesPerChunk = 2048;

template <class ElementT, class EdgeT> class GridBase {
public:
  GridBase() = default;
  GridBase(const GridBase&) = delete;
  GridBase& operator=(const GridBase&) = delete;
  virtual ~GridBase() = default;

  std::size_t getNumNodes() const { return nodes_.size(); }
  std::size_t getNumElements() const { return elements_.size(); }
  std::size_t getNumEdges() const { return edges_.size(); }

  Korvella::Node& getNode(std::size_t ii) const {
    KORV_DEBUG_ASSERT(ii < getNumNodes(), "KORVplane/grid/KPGridBase", "");
    return *nodes_[ii];
  }
  ElementT& getElement(std::size_t ii) const {
    KORV_DEBUG_ASSERT(ii < getNumElements(), "KORVplane/grid/KPGridBase",
                "ii < getNumElements() for ii = " + std::to_string(ii) + " and elem " +
                    std::to_string(getNumElements()));
    return *elements_[ii];
  }
  const ElementT& getElementConst(std::size_t ii) const {
    KORV_DEBUG_ASSERT(ii < getNumElements(), "KORVplane/grid/KPGridBase", "");
    return *elements_[ii];
  }
  // An edge is a part of the grid, not its state: a const grid hands out its edges as they are.
  EdgeT& getEdge(std::size_t ii) const {
    KORV_DEBUG_ASSERT(ii < getNumEdges(), "KORVplane/grid/KPGridBase", "");
    return const_cast<EdgeT&>(edges_[ii]);
  }

  // Room for n entries, so that the lists are filled without moving (the edges: exactly those
  // that the grid makes next); a size that cannot be had is an error.
  void reserveNodes(std::size_t n) { reserve(nodes_, n, "\nNr nodes: "); }
  void reserveElements(std::size_t n) { reserve(elements_, n, "\nNr elements: "); }
  void reserveEdges(std::size_t n) { reserve(edges_, n, "\nNr edges: "); }

  // The mesh file's nodestrings: name -> external node numbers.
  std::map<std::string, std::vector<int>> nodestrings_;

protected:
  template <class List> static void reserve(List& list, std::size_t n, const char* what) {
    try {
      list.reserve(n);
    } catch (const std::bad_alloc&) {
      failMemory(what, n);
    } catch (const std::length_error&) {
      failMemory(what, n);
    }
  }
  // The next edge, made in place; beyond the room reserved an internal fault (it would move the
  // edges that others point at).
  template <class... Args> EdgeT& makeEdge(Args&&... args) {
    KORV_ASSERT(edges_.size() < edges_.capacity(), "KORVplane/grid/KPGridBase", "More edges than the grid reserved room for.");
    return edges_.emplace_back(std::forward<Args>(args)...);
  }
  [[noreturn]] static void failMemory(const char* what, std::size_t n) {
    korv::fail("The grid size exceeds the available memory capacities." + std::string(what) + std::to_string(n) +
               "\nThe grid could not be initialized, not enough memory.");
  }

  std::vector<Korvella::Node*> nodes_;
  std::vector<ElementT*> elements_;
  std::vector<EdgeT> edges_;
};

}  // namespace KorvPlane
