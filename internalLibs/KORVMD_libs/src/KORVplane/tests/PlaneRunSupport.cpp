/*
 * Builds small dam-break runs from runfile JSON and drives them through the full Domain rather
 * than through the bare grid. One function writes the mesh and returns the region's JSON; the
 * constructor of the run wraps that JSON into a runfile model, creates the Domain with the plane's
 * region maker and starts it. The sums and state vectors are then read straight from the grid of
 * the running sub-domain.
 */
#include "PlaneRunSupport.h"

#include "KORVcore/Settings.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/subdomain/PlaneKind.h"
#include "PlaneTestSupport.h"
#include "TestFolder.h"

namespace planetest {

Korvella::DomainKinds planeKinds() {
  Korvella::DomainKinds kinds;
  KorvPlane::registerPlaneKind(kinds);
  return kinds;
}

Korvella::test::json damBreakBox(const std::string& name, int nx, int ny, double dx, double left, double right,
                                 double runTime, const Korvella::test::json& specialOutputs, double restartStep) {
  // The material index carries the initial level: index 1 takes `left`, index 2 `right`. With nx =
  // 5 the columns 0, 1 and 2 satisfy 2 i < 5, so an odd middle column belongs to the left side.
  const std::string mesh = writeMesh(
      name + ".2dm", mixedRectangleMesh(
                         nx, ny, dx, dx, [](int, int) { return false; }, [](double, double) { return 0.0; },
                         [nx](int i, int) { return 2 * i < nx ? 1 : 2; }));
  Korvella::test::json output = {{"console_time_step", runTime}, {"SPECIAL_OUTPUT", specialOutputs}};
  // An interval of 0 is still written to the JSON; a negative one leaves the key out.
  if (restartStep >= 0.0) output["restart_time_step"] = restartStep;
  return {{"region_name", name},
          {"GEOMETRY", {{"type", "2dm"}, {"file", mesh}}},
          {"HYDRAULICS",
           {{"PARAMETER", {{"minimum_water_depth", 0.01}, {"riemann_solver", "hllc"}}},
            {"FRICTION", {{"type", "strickler"}, {"default_friction", 30.0}, {"wall_friction", "off"}}},
            {"INITIAL",
             {{"type", "index_table"}, {"index", {1, 2}}, {"wse", {left, right}}, {"u", {0.0, 0.0}}, {"v", {0.0, 0.0}}}}}},
          {"TIMESTEP", {{"total_run_time", runTime}, {"initial_time_step", 0.1}, {"maximum_time_step", 0.5}}},
          {"OUTPUT", output}};
}

PlaneRun::PlaneRun(const Korvella::test::json& region, int threads, const std::string& folder) {
  // The working directory is a process-wide setting, so it is set before the Domain is built and
  // stays changed afterwards.
  Korvella::getSettings().workingDirectory = folder.empty() ? korv::testing::testFolder() : folder;
  domain = Korvella::test::domainFromModel(Korvella::test::runfileModel({{"KORVPLANE_2D", {region}}}), planeKinds(),
                                           threads);
  domain->startSimulation();
  plane = dynamic_cast<KorvPlane::KORVplane_2d*>(domain->findSubDomain(region["region_name"]));
}

double PlaneRun::volume() const {
  double sum = 0.0;
  const KorvPlane::Grid& grid = plane->getGrid();
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) sum += grid.getElement(c).consVar_.h_ * grid.getElement(c).getArea();
  return sum;
}

// Three values per cell in cell order, so h, u and v of cell c stand at 3 c, 3 c + 1 and 3 c + 2.
std::vector<double> PlaneRun::state() const {
  std::vector<double> values;
  const KorvPlane::Grid& grid = plane->getGrid();
  for (std::size_t c = 0; c < grid.getNumElements(); ++c)
    for (double x : {grid.getElement(c).consVar_.h_, grid.getElement(c).consVar_.u_, grid.getElement(c).consVar_.v_})
      values.push_back(x);
  return values;
}

}  // namespace planetest
