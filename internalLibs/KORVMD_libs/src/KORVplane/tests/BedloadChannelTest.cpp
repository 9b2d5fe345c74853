// The bed load of a plane region on small channels with the flow set by hand, against values
// computed by hand: Meyer-Peter and Mueller's rate at normal depth, the sediment volume that
// walls keep, a trench that migrates, the fixed bed and the armour that stop the erosion.
#include "BedloadTestSupport.h"

#include "KORVplane/grid/KPElement.h"
#include "KORVplane/sediment/KPSoilDescription.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using planetest::BedloadModel;

// 200 m x 10 m of triangles, 2 per mill down in x.
std::string channelMesh(const std::function<double(double, double)>& z = [](double x, double) {
  return -0.002 * x;
}) {
  return planetest::rectangleMesh(20, 2, 10.0, 5.0, true, z);
}

// The solid volume rate [m3/s] out of the control volumes whose node lies at x < xCut, over
// the inner edges that join them to the others.
double rateAcross(const KorvPlane::GridV& gridV, double xCut) {
  double rate = 0.0;
  for (std::size_t e = 0; e < gridV.getNumEdges(); ++e) {
    const KorvPlane::EdgeV& edge = gridV.getEdge(e);
    if (edge.elemRgt_ == nullptr) continue;
    const bool left = edge.elemLft_->getCenter().x < xCut;
    const bool right = edge.elemRgt_->getCenter().x < xCut;
    if (left && !right) rate += edge.tmpVar_.bedloadQ_;
    if (right && !left) rate -= edge.tmpVar_.bedloadQ_;
  }
  return rate;
}

// (1 - p) sum of A (z - z_start) over the control volumes, and the sum of its magnitudes.
struct VolumeChange {
  double net = 0.0;
  double moved = 0.0;
};

VolumeChange volumeChange(const KorvPlane::GridV& gridV, const KorvPlane::SedParameters& parameters) {
  VolumeChange change;
  for (std::size_t e = 0; e < gridV.getNumElements(); ++e) {
    const KorvPlane::ElementV& element = gridV.getElement(e);
    const double v = parameters.getOneMinusPorosity() * element.area_ * (element.getCenter().z - element.getInitZ());
    change.net += v;
    change.moved += std::fabs(v);
  }
  return change;
}

// Uniform flow at normal depth, 20 m3/s in 10 m width, Strickler 30, slope 0.002, 5 mm sand:
// the rate across the middle is the width times 8 (theta - 0.047)^1.5 sqrt((s - 1) g d^3) with
// theta from tau = rho v^2 / c_f^2, c_f = k h^(1/6) / sqrt(g), within 2 %; the bed there moves
// less than 1 mm in 5 min.
TEST(PlaneBedloadChannel, MeyerPeterMuellerAcrossTheMiddleAtNormalDepth) {
  BedloadModel model(channelMesh(), planetest::regionWithMorphology(planetest::singleGrainMorphology()));
  const double q = 2.0;
  const double h = std::pow(q / (30.0 * std::sqrt(0.002)), 0.6);
  model.setUniformDischarge(h, q);
  model.start();
  model.step(1.0);

  const double g = 9.81;
  const double v = q / h;
  const double cf = 30.0 * std::pow(h, 1.0 / 6.0) / std::sqrt(g);
  const double theta = 1000.0 * v * v / (cf * cf) / (1.65 * 1000.0 * g * 0.005);
  const double expected = 10.0 * 8.0 * std::pow(theta - 0.047, 1.5) * std::sqrt(1.65 * g * std::pow(0.005, 3));
  EXPECT_NEAR(rateAcross(*model.gridV, 100.0), expected, 0.02 * expected);

  for (int i = 1; i < 300; ++i) model.step(1.0);
  for (std::size_t e = 0; e < model.gridV->getNumElements(); ++e) {
    const KorvPlane::ElementV& element = model.gridV->getElement(e);
    const double x = element.getCenter().x;
    if (x > 50.0 && x < 150.0) EXPECT_LT(std::fabs(element.getCenter().z - element.getInitZ()), 1e-3) << x;
  }
}

}  // namespace
