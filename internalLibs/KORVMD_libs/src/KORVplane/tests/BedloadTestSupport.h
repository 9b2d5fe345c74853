// Test support of the plane bed load: a plane region written as KRC text around a MORPHOLOGY
// block, parsed through the real vocabulary, and the bed-load objects built on a mesh of the
// test, with the hydraulic state set by hand (planetest::Hydraulics) and steps of the bed load
// run as the region's step runs them. The reporter is quiet while a model lives.
#pragma once

#include "PlaneTestSupport.h"

#include "KORVcore/Settings.h"
#include "KORVparse/KORVparse.h"
#include "KORVplane/bedload/KPGridV.h"
#include "KORVplane/sediment/KPSedCalc.h"
#include "KORVplane/sediment/KPSedInput.h"
#include "KORVplane/sediment/KPSedParameters.h"

#include <memory>
#include <string>

namespace planetest {

// The KRC text of a plane region "channel" on the mesh file "channel.2dm" with the MORPHOLOGY
// block given (its lines indented by six blanks) and extra region blocks after it.
std::string regionWithMorphology(const std::string& morphology, const std::string& extraBlocks = "");

// A MORPHOLOGY block: the grain diameters [mm], then the rest of BEDMATERIAL (mixtures, soils,
// assignment), the FORMULA tags and the BEDLOAD > PARAMETER and MORPHOLOGY > PARAMETER tags.
std::string morphology(const std::string& diameters, const std::string& bedMaterial, const std::string& formula,
                       const std::string& bedloadParameter = "", const std::string& morphologyParameter = "");

// One grain class of 5 mm, one soil "bed" of one layer down to fixedBed [m] below the ground on
// material index 1, Meyer-Peter and Mueller with theta_critical 0.047 and no local slope.
std::string singleGrainMorphology(double fixedBed = -1.0, const std::string& soilExtras = "");

class BedloadModel {
public:
  // Reads the mesh (also written as "channel.2dm") and parses the region; the sediment objects
  // follow with start(). strickler: the cells' Strickler value.
  BedloadModel(const std::string& meshText, const std::string& region, double strickler = 30.0, double hMin = 0.01);
  ~BedloadModel();

  // The sediment parameters, input and calculus, in the region's order.
  void start();
  // Every cell: depth w - z_centre (0 where not positive) and velocity (u, 0).
  void setFlow(double w, double u);
  // Every cell: depth h and velocity (q / h, 0), the water surface following the bed.
  void setUniformDischarge(double h, double q);
  // One bed-load step of dt as the region runs it, its passes on that many threads.
  void step(double dt, int threads = 1);

  KORVparse::KorvellaInputRoot root;
  KORVparse::IRkorvplane* region = nullptr;
  std::unique_ptr<KorvPlane::Grid> grid;
  std::unique_ptr<Hydraulics> hydraulics;
  std::unique_ptr<KorvPlane::GridV> gridV;
  std::unique_ptr<KorvPlane::SedParameters> parameters;
  std::unique_ptr<KorvPlane::SedInput> input;
  std::unique_ptr<KorvPlane::SedCalc> calc;
  double time = 0.0;

private:
  Korvella::Settings saved_;
};

}  // namespace planetest
