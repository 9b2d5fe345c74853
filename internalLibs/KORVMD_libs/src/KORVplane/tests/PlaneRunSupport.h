// Test support of plane runs through the Domain: the region maker of KORVPLANE_2D, and a run of
// one region from its runfile JSON in the test case's folder with its sub-domain at hand.
#pragma once

#include "DomainTestSupport.h"
#include "KORVplane/subdomain/KORVplane_2d.h"
#include "KORVrun/Domain.h"

#include <memory>
#include <vector>

namespace planetest {

Korvella::DomainKinds planeKinds();

// A KORVPLANE_2D region "name": a closed box of nx by ny squares of dx m, each two triangles,
// over a flat bed at 0 (mesh "<test folder>/<name>.2dm"), the water at rest at `left` m left of
// the box's middle and at `right` m right of it; HLLC, Strickler 30, minimum depth 0.01 m.
// The OUTPUT block holds the special outputs and the restart interval (none: not given).
Korvella::test::json damBreakBox(const std::string& name, int nx, int ny, double dx, double left, double right,
                                 double runTime, const Korvella::test::json& specialOutputs,
                                 double restartStep = -1.0);

struct PlaneRun {
  // Builds and starts the Domain of the region in the working directory (the test's folder
  // when empty).
  explicit PlaneRun(const Korvella::test::json& region, int threads = 1, const std::string& folder = "");
  // The water volume of the cells [m3] and h, u, v of every cell.
  double volume() const;
  std::vector<double> state() const;

  std::unique_ptr<Korvella::Domain> domain;
  KorvPlane::KORVplane_2d* plane = nullptr;
};

}  // namespace planetest
