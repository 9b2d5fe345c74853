/*
 * Builds the text input and the objects for bed-load tests and moves the bed by single steps. The
 * text functions nest: a grain and soil description goes into a morphology block, and that into a
 * complete region. A model reads its mesh and parses the region on construction, start() then
 * builds the sediment objects from both, and step() works on the flow last set by hand, as no
 * hydraulic step runs here.
 */
#include "BedloadTestSupport.h"

#include "KORVplane/grid/KPElement.h"
#include "TestFolder.h"

#include <sstream>

namespace planetest {

// Both arguments land inside the KORVPLANE_2D block, before its closing brace.
std::string regionWithMorphology(const std::string& morphology, const std::string& extraBlocks) {
  return R"(PROJECT {
}
DOMAIN {
   KORVPLANE_2D {
      region_name = channel
      GEOMETRY {
         type = 2dm
         file = channel.2dm
      }
      HYDRAULICS {
         PARAMETER {
         }
         FRICTION {
            type = strickler
            default_friction = 30
         }
         INITIAL {
            type = dry
         }
      }
      TIMESTEP {
         total_run_time = 3600
      }
)" + morphology + extraBlocks +
         R"(   }
}
)";
}

std::string morphology(const std::string& diameters, const std::string& bedMaterial, const std::string& formula,
                       const std::string& bedloadParameter, const std::string& morphologyParameter) {
  // Arguments are pasted as they are, so block texts must bring their own line ends; an empty one
  // just leaves its block without tags.
  return "      MORPHOLOGY {\n         PARAMETER {\n" + morphologyParameter +
         "         }\n         BEDMATERIAL {\n            GRAIN_CLASS {\n               diameters = ( " + diameters +
         " )\n            }\n" + bedMaterial +
         "         }\n         INITIAL {\n            type = initial_mesh\n         }\n"
         "         BEDLOAD {\n            FORMULA {\n" +
         formula + "            }\n            PARAMETER {\n" + bedloadParameter +
         "            }\n         }\n      }\n";
}

std::string singleGrainMorphology(double fixedBed, const std::string& soilExtras) {
  std::ostringstream bottom;
  bottom << fixedBed;
  return morphology("5",
                    "            MIXTURE {\n               name = sand\n               volume_fraction = ( 100 )\n"
                    "            }\n            SOIL_DEF {\n               name = bed\n" +
                        soilExtras +
                        "               LAYER {\n                  mixture = sand\n                  bottom_elevation = " +
                        bottom.str() +
                        "\n               }\n            }\n            SOIL_ASSIGNMENT {\n"
                        "               index = ( 1 )\n               soil = ( bed )\n            }\n",
                    "               bedload_formula = mpm\n               theta_critical = ( 0.047 )\n"
                    "               theta_critical_index = ( 1 )\n               local_slope_correction = no_local_slope\n");
}

// The settings are copied before the body changes them. The region pointer leads into the tree
// held by root, and at(0) throws if the text gave no plane region.
BedloadModel::BedloadModel(const std::string& meshText, const std::string& regionText, double strickler, double hMin)
    : saved_(Korvella::getSettings()) {
  Korvella::getSettings().verbosity = 0;
  Korvella::getSettings().workingDirectory = korv::testing::testFolder();
  grid = readMesh("channel.2dm", meshText);
  hydraulics = std::make_unique<Hydraulics>(*grid, Solver::HLL, hMin, strickler);
  KORVparse::InputParser parser(&root);
  std::istringstream in(regionText);
  parser.parse(in, true, "channel.krc");
  root.addDefaultTags();
  region = root.dom_ptr->cr2d_ptrV.at(0);
}

// With two models alive, the later one must go first, or its saved copy brings the quiet settings
// back.
BedloadModel::~BedloadModel() { Korvella::getSettings() = saved_; }

// Until this has run, calc and gridV are null, so step() needs it first.
void BedloadModel::start() {
  gridV = std::make_unique<KorvPlane::GridV>(*grid);
  parameters = std::make_unique<KorvPlane::SedParameters>(*region);
  input = std::make_unique<KorvPlane::SedInput>(*parameters, *region, *gridV, *grid);
  calc = std::make_unique<KorvPlane::SedCalc>(hydraulics->calc.getMinimumWaterDepth(), *grid, *gridV, *region,
                                              *parameters, false);
}

// With w = 1.0, a cell at z = 0.25 gets a depth of 0.75; dry cells still get the velocity u.
void BedloadModel::setFlow(double w, double u) {
  hydraulics->setState([w, u](double, double, double z, double& h, double& uu, double& v) {
    h = w - z > 0.0 ? w - z : 0.0;
    uu = u;
    v = 0.0;
  });
}

// q is per metre of width: h = 2 and q = 3 give u = 1.5. h must not be 0.
void BedloadModel::setUniformDischarge(double h, double q) {
  hydraulics->setState([h, q](double, double, double, double& hh, double& u, double& v) {
    hh = h;
    u = q / h;
    v = 0.0;
  });
}

// Time advances first, so the fluxes see the end of the step. Erosion is limited before the bed
// moves, and cell and edge levels follow the moved bed.
void BedloadModel::step(double dt, int threads) {
  time += dt;
  const OnThreads team(threads);
  calc->computeBedLoadFluxes(dt, time);
  calc->limitErosionToFixedBed(dt);
  calc->updateBedElevations(dt, true);
  grid->updateElementBedGeometry(true);
  grid->updateEdgeBedLevels();
}

}  // namespace planetest
