// Element: one control volume of a 1D or 2D mesh, as a template on the model's own state
// types. The river chain instantiates it with its conservative variables, temporary variables,
// source interface and edge type (KORVchain), the plane's bed-load grid with its own (its
// control volumes, KPElementV.h); the plane's hydraulic cells keep their lists in a layout of
// their own (KPElement.h). An element knows its edges (upstream edge first in a chain) and the
// source terms that act on it; it owns neither.
#pragma once

#include "KORVcore/KorvVector.h"
#include "KorvException.h"

#include <cstddef>
#include <vector>

namespace Korvella {

template <class ConsVar, class TmpVar, class Source, class EdgeT> class Element {
public:
  Element() = default;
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
  std::vector<EdgeT*> edges_;
  std::vector<Source*> sources_;  // not owned
};

}  // namespace Korvella
