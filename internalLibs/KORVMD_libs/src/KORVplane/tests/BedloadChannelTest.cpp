// The bed load of a plane region on small channels with the flow set by hand, against values
// computed by hand: Meyer-Peter and Mueller's rate at normal depth, the sediment volume that
// walls keep, a trench that migrates, the fixed bed and the armour that stop the erosion.
#include "BedloadTestSupport.h"

#include "KORVplane/grid/KPElement.h"
#include "KORVplane/sediment/KPSoilDescription.h"
#include "KORVroot/BedloadContrVol.h"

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
    if (x > 50.0 && x < 150.0) {
      EXPECT_LT(std::fabs(element.getCenter().z - element.getInitZ()), 1e-3) << x;
    }
  }
}

// Three classes in two layers (the upper one the active layer's source) for mpm_multi; the
// lower layer's bottom is the fixed bed, soilTags go into the SOIL_DEF (armour).
std::string threeClassMorphology(const std::string& upperBottom = "-0.3", const std::string& lowerBottom = "-1.5",
                                 const std::string& soilTags = "") {
  return planetest::morphology(
      "1 5 20",
      "            MIXTURE {\n               name = upper\n               volume_fraction = ( 30 40 30 )\n"
      "            }\n            MIXTURE {\n               name = lower\n               volume_fraction = ( 10 30 60 )\n"
      "            }\n            SOIL_DEF {\n               name = bed\n" + soilTags +
      "               LAYER {\n                  mixture = upper\n                  bottom_elevation = " + upperBottom +
      "\n               }\n               LAYER {\n                  mixture = lower\n"
      "                  bottom_elevation = " + lowerBottom + "\n               }\n            }\n"
      "            SOIL_ASSIGNMENT {\n               index = ( 1 )\n               soil = ( bed )\n            }\n",
      "               bedload_formula = mpm_multi\n               local_slope_correction = no_local_slope\n",
      "", "            porosity = 35\n");
}

// A bump in the middle of the channel under a fixed flow, walls at both ends: nothing leaves,
// so (1 - p) sum A dz stays 0 to 1e-10 of the volume moved, and 1 and 15 threads (chunks of
// four control volumes) leave the same bed, bitwise, also with an armour that the flow breaks
// here and not there, a fixed bed 5 cm down that the upstream end reaches and the bump's crest
// standing partly dry (its control volumes, which cells of several chunks share, blocked).
TEST(PlaneBedloadChannel, WallsKeepTheSedimentVolumeOnAnyNumberOfThreads) {
  const auto bump = [](double x, double) { return -0.002 * x + 0.3 * std::exp(-std::pow((x - 100.0) / 20.0, 2)); };
  struct Case {
    const char* name;
    std::string morphology;
    double surface;
  };
  const Case cases[] = {{"one class", planetest::singleGrainMorphology(), 1.2},
                        {"three classes", threeClassMorphology(), 1.2},
                        {"armour, fixed bed, dry crest",
                         threeClassMorphology("-0.02", "-0.05", "               tau_erosion_start = 45\n"), 0.12}};
  for (const Case& c : cases) {
    std::vector<double> beds[2], fractions[2], armours[2];
    const int threads[2] = {1, 15};
    for (int run = 0; run < 2; ++run) {
      BedloadModel model(channelMesh(bump), planetest::regionWithMorphology(c.morphology));
      model.setFlow(c.surface, 1.6);
      model.start();
      for (int i = 0; i < 20; ++i) model.step(10.0, threads[run]);
      const VolumeChange change = volumeChange(*model.gridV, *model.parameters);
      EXPECT_GT(change.moved, 1e-3) << c.name;
      EXPECT_LE(std::fabs(change.net), 1e-10 * change.moved) << c.name << " net " << change.net;
      for (std::size_t e = 0; e < model.gridV->getNumElements(); ++e) {
        KorvPlane::ElementV& element = model.gridV->getElement(e);
        beds[run].push_back(element.getCenter().z);
        armours[run].push_back(element.getSoil().hasArmor_ ? 1.0 : 0.0);
        for (double f : element.getControlVolume().getMixture()) fractions[run].push_back(f);
      }
    }
    EXPECT_EQ(beds[0], beds[1]) << c.name;
    EXPECT_EQ(fractions[0], fractions[1]) << c.name;
    EXPECT_EQ(armours[0], armours[1]) << c.name;
  }
}

// A trench 0.3 m deep under a steady discharge (the water surface kept at normal depth above
// the undisturbed bed): its upstream slope fills, its downstream slope erodes, and the centre
// of its missing volume moves downstream.
TEST(PlaneBedloadChannel, ATrenchMigratesDownstream) {
  const auto reference = [](double x) { return -0.002 * x; };
  const auto trench = [&](double x, double) {
    return reference(x) - (std::fabs(x - 80.0) < 20.0 ? 0.15 * (1.0 + std::cos((x - 80.0) / 20.0 * M_PI)) : 0.0);
  };
  BedloadModel model(channelMesh(trench), planetest::regionWithMorphology(planetest::singleGrainMorphology()));
  const double q = 2.0;
  const double hNormal = std::pow(q / (30.0 * std::sqrt(0.002)), 0.6);
  const auto steadyFlow = [&] {
    model.hydraulics->setState([&](double x, double, double z, double& h, double& u, double& v) {
      h = reference(x) + hNormal - z;
      u = q / h;
      v = 0.0;
    });
  };
  const auto centre = [&] {
    double moment = 0.0, volume = 0.0;
    for (std::size_t e = 0; e < model.gridV->getNumElements(); ++e) {
      const KorvPlane::ElementV& element = model.gridV->getElement(e);
      const double x = element.getCenter().x;
      if (x < 30.0 || x > 170.0) continue;
      const double missing = std::max(0.0, reference(x) - element.getCenter().z) * element.area_;
      moment += missing * x;
      volume += missing;
    }
    return moment / volume;
  };
  steadyFlow();
  model.start();
  const double before = centre();
  for (int i = 0; i < 120; ++i) {
    model.step(10.0);
    steadyFlow();
  }
  EXPECT_GT(centre(), before + 1.0);
}

// The upstream end, which a wall feeds nothing, erodes down to a fixed bed 5 cm below the
// ground and stops on it (1e-9 m); no control volume ends below its fixed bed.
TEST(PlaneBedloadChannel, ErosionStopsOnTheFixedBed) {
  BedloadModel model(channelMesh(), planetest::regionWithMorphology(planetest::singleGrainMorphology(-0.05)));
  model.setUniformDischarge(std::pow(2.0 / (30.0 * std::sqrt(0.002)), 0.6), 2.0);
  model.start();
  for (int i = 0; i < 300; ++i) model.step(2.0);
  for (std::size_t e = 0; e < model.gridV->getNumElements(); ++e) {
    KorvPlane::ElementV& element = model.gridV->getElement(e);
    const double z = element.getCenter().z;
    const double zFix = element.getSoil().zFix_;
    EXPECT_NEAR(zFix, element.getInitZ() - 0.05, 1e-12);
    EXPECT_GE(z, zFix - 1e-9) << e;
    if (element.getCenter().x == 0.0) {
      EXPECT_NEAR(z, zFix, 1e-9) << e;
    }
  }
}

// An armour holds the bed at its initial level while the flow stays below its threshold and
// breaks for good once the flow exceeds it: d90 of the armour 25 mm over 5 mm grains holds
// until theta >= 5^0.67 theta_c (0.138 here: v 1.05 m/s at this depth), tau_erosion_start 15
// N/m2 until tau reaches it (v 1.22 m/s).
TEST(PlaneBedloadChannel, AnArmourHoldsUntilItsThresholdIsExceeded) {
  struct Case {
    const char* armour;
    double speed;
    bool broken;
  };
  const Case cases[] = {{"               d90_armored_layer = 25\n", 0.9, false},
                        {"               d90_armored_layer = 25\n", 1.2, true},
                        {"               tau_erosion_start = 15\n", 1.0, false},
                        {"               tau_erosion_start = 15\n", 1.4, true}};
  const double h = std::pow(2.0 / (30.0 * std::sqrt(0.002)), 0.6);
  for (const Case& c : cases) {
    BedloadModel model(channelMesh(), planetest::regionWithMorphology(planetest::singleGrainMorphology(-1.0, c.armour)));
    model.setUniformDischarge(h, c.speed * h);
    model.start();
    for (int i = 0; i < 20; ++i) model.step(5.0);
    double lowest = 0.0;
    bool anyArmour = false;
    for (std::size_t e = 0; e < model.gridV->getNumElements(); ++e) {
      KorvPlane::ElementV& element = model.gridV->getElement(e);
      lowest = std::min(lowest, element.getCenter().z - element.getInitZ());
      anyArmour = anyArmour || element.getSoil().hasArmor_;
    }
    const std::string label = std::string(c.armour) + " v " + std::to_string(c.speed);
    if (c.broken) {
      EXPECT_FALSE(anyArmour) << label;
      EXPECT_LT(lowest, -1e-4) << label;
    } else {
      EXPECT_TRUE(anyArmour) << label;
      EXPECT_GE(lowest, -1e-12) << label;
    }
  }
}

}  // namespace
