// The double dispatch of the command-file tree: a block or tag class that a visitor must tell
// apart derives through Visitable, which gives it an accept that calls the visitor's visit for
// exactly that class.
//
//   class InputTagFile : public Visitable<InputTagFile, InputTagString, InputTagVisitor> { ... };
//
// VisitableRoot is the interface at the top of such a family; Visitable inherits the
// constructors of the class it derives from.
#pragma once

namespace KORVparse {

template <typename Visitor> class VisitableRoot {
public:
  virtual ~VisitableRoot() = default;
  virtual void accept(Visitor& visitor) = 0;
};

template <typename Derived, typename Base, typename Visitor> class Visitable : public Base {
public:
  using Base::Base;

  void accept(Visitor& visitor) override { visitor.visit(static_cast<Derived&>(*this)); }
};

}  // namespace KORVparse
