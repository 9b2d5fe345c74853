// Test support of the subsurface model: a KORVSUB region written as KRC text from a few
// parts, parsed and validated through the real parser, and the model built from it. Files
// (series, restart files) live in the test's folder, which is the working directory.
#pragma once

#include "KORVsub/KORVsub.h"

#include "KORVparse/subsurface/IRkorvSub.h"
#include "KORVparse/top/KorvellaInputRoot.h"

#include "ReporterTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace KORVsub::test {

// The parts of a region; the defaults give a 4 x 4 x 4 lattice of 0.25 m cells with a van
// Genuchten soil at saturation 0.5 and no boundary block (closed faces).
struct Region {
  unsigned cells[3] = {4, 4, 4};
  double cellSize = 0.25;
  double reference[3] = {0.0, 0.0, 0.0};  // the lattice's lower left corner
  double timeStep = 1.0;
  std::string parameter;  // PARAMETER tags
  std::string initial = "type = theta\nvalue = 0.5\n";
  std::string retention = "type = van_genuchten\nalpha = 3.6\nn = 1.56\n";
  double kf = 1e-4;
  std::string zones;       // further ZONE blocks of GEOMETRY
  std::string soils;       // further SOIL_DEF blocks
  std::string boundaries;  // BOUNDARY blocks
  std::string source;      // a SOURCE block
  double endTime = 1e9;
  std::string timestep;  // further TIMESTEP tags
  std::string output = "output_time_step = 10\nconsole_time_step = 1\n";  // OUTPUT content

  // The KRC command file of the region alone.
  std::string text(const std::string& name = "dam") const;
};

// A van Genuchten sandy loam with the air-entry head -0.01 m.
extern const char* const sandyLoam;
// The time step that gives the saturated sandy loam the relaxation time tau (cs_factor 3).
double stepForTau(double tau, double kf, double cellSize);

// "BOUNDARY { ... }" of the tags.
std::string boundary(const std::string& tags);

// A region parsed and validated (validation must pass).
class ParsedRegion {
public:
  explicit ParsedRegion(const Region& region);
  KORVparse::IRkorvSub& block() { return *root_.dom_ptr->sub_ptrV.at(0); }

private:
  KORVparse::KorvellaInputRoot root_;
};

// The same and the model of it.
class RegionModel : public ParsedRegion {
public:
  explicit RegionModel(const Region& region)
      : ParsedRegion(region), model_(std::make_unique<LatticeModel>(block())) {}
  LatticeModel& model() { return *model_; }

private:
  std::unique_ptr<LatticeModel> model_;
};

// Settings restored after each test; relative files resolve in the test's folder. The model
// runs on one thread: its result does not depend on the count (a test shows it), and tests run
// side by side.
class InTestFolder : public Korvella::test::SettingsGuard {
protected:
  void SetUp() override;
  void TearDown() override;
  std::string write(const std::string& name, const std::string& text) const;
  std::string folder;

private:
  int threads_ = 1;
};

// The message as a pattern of a failure report: regular-expression characters taken literally,
// a blank also matching a line break of the reporter.
std::string literally(const std::string& text);

// The numbers of every data line of a cut file (header and empty lines skipped).
std::vector<std::vector<double>> cutFileRows(const std::string& path);

// The sum of theta over the computed nodes.
double totalTheta(LatticeModel& model);

}  // namespace KORVsub::test
