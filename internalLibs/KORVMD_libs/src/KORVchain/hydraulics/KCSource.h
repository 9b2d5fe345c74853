// Source: a term that acts on one element during the element update, after the edge fluxes:
// apply(element, dt, new Qnum, new A, minimum water depth) may change the new values. The
// water-level slope (Bed) and the friction laws are shared by all elements of a chain; lateral
// sources and the wall's boundary source belong to one element.
#pragma once

namespace KorvChain {

class Element;

class Source {
public:
  virtual ~Source() = default;
  virtual void apply(Element& element, const double& dt, double& newQnum, double& newArea,
                     double minWaterDepth) = 0;
};

// g A_f dz/dx from the neighbours' levels (a dry neighbour above the own energy level, and a
// boundary or structure edge, give way to the own level).
class Bed : public Source {
public:
  void apply(Element& element, const double& dt, double& newQnum, double& newArea,
             double minWaterDepth) override;
};

class Friction : public Source {};

// The explicit scheme's friction: Qnum / (1 + |Qnum| dt g A_f / K^2).
class SemiImplFriction : public Friction {};
class SIFrictionLinear : public SemiImplFriction {
public:
  void apply(Element& element, const double& dt, double& newQnum, double& newArea,
             double minWaterDepth) override;
};

// The implicit scheme's friction: only the term for the outputs.
class ExplicitFriction : public Friction {};
class EFrictionLinear : public ExplicitFriction {
public:
  void apply(Element& element, const double& dt, double& newQnum, double& newArea,
             double minWaterDepth) override;
};

// A wall's end element: its new Qnum becomes 0.
class BoundarySourceWall : public Source {
public:
  void apply(Element&, const double&, double& newQnum, double&, double) override { newQnum = 0.0; }
};

}  // namespace KorvChain
