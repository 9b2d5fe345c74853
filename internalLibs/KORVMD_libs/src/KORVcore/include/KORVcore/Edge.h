// Edge: the face between two elements of a 1D or 2D mesh, as a template on the model's element,
// flux and temporary-variable types. An edge points at its left (upstream) and right
// (downstream) element, one of which is null at a boundary, and at the flux object that
// computes its fluxes; it owns its centre point, not the elements nor the flux.
#pragma once

#include "KORVcore/KorvVector.h"
#include "KorvException.h"

#include <memory>
#include <string>

namespace Korvella {

template <class ElementT, class Flux, class TmpVar> class Edge {
public:
  Edge() = default;
  Edge(Edge&&) noexcept = default;
  Edge& operator=(Edge&&) noexcept = default;
  virtual ~Edge() = default;

  virtual void setElements(ElementT* left, ElementT* right) {
    elemLft_ = left;
    elemRgt_ = right;
    KORV_ASSERT(elemLft_ != nullptr || elemRgt_ != nullptr, "KORVcore/Edge",
                "elemLft_ != 0 || elemRgt_ != 0 failed for edge " + std::to_string(index_));
  }
  virtual void setFlux(Flux* flux) { flux_ = flux; }
  virtual void setIndex(int index) { index_ = index; }
  virtual void setCenter(std::unique_ptr<Node> center) {
    KORV_ASSERT(center != nullptr, "KORVcore/Edge", "");
    center_ = std::move(center);
  }

  Flux* getFlux() const { return flux_; }
  int getIndex() const { return index_; }

  ElementT* elemLft_ = nullptr;
  ElementT* elemRgt_ = nullptr;
  TmpVar tmpVar_;

protected:
  Flux* flux_ = nullptr;  // not owned
  int index_ = -1;
  std::unique_ptr<Node> center_;
};

}  // namespace Korvella
