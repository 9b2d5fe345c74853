// Element: one control volume of a 1D or 2D mesh, as a template on the model's own state
// types. The river chain instantiates it with its conservative variables, temporary variables,
// source interface and edge type (KORVchain), the plane model with its own (its state a
// reference into its grid's array of cell states). An element knows its edges (upstream edge
// first in a chain; the list type is the model's: a plane cell keeps its few inside) and the
// source terms that act on it; it owns neither.
#pragma once

#include "KORVcore/KorvVector.h"
#include "KorvException.h"

#include <cstddef>
#include <vector>

namespace Korvella {

template <class ConsVar, class TmpVar, class Source, class EdgeT, class EdgeList = std::vector<EdgeT*>> class Element {
public:
  Element() = default;
  // An element whose state is given (ConsVar a reference type: the state lives elsewhere).
  explicit Element(ConsVar state) : consVar_(state) {}
  virtual ~Element() = default;

  virtual void setCenter(Node* center) {
    KORV_ASSERT(center != nullptr, "KORVcore/Element", "");
    center_ = center;
  }
  virtual void setExternIdx(int index) { externIdx_ = index; }
  virtual void setInternIdx(int index) { internIdx_ = index; }
  virtual void addEdge(EdgeT* edge) { edges_.push_back(edge); }

  std::size_t getNumEdges() const { return edges_.size(); }
  int getInternIdx() const { return internIdx_; }
  int getExternIdx() const { return externIdx_; }
  void addSource(Source* source) { sources_.push_back(source); }
  const std::vector<Source*>& getSources() const { return sources_; }

  ConsVar consVar_;
  TmpVar tmpVar_;

protected:
  int externIdx_ = 0;
  int internIdx_ = -1;
  Node* center_ = nullptr;  // not owned
  EdgeList edges_;
  std::vector<Source*> sources_;  // not owned
};

}  // namespace Korvella
