/*
 * Turns a few region parts into command text, runs it through the real parser and checks what
 * tests read back. Region::text feeds ParsedRegion, which parses, fills in defaults and then
 * validates. The fixture redirects the global settings to the test's folder and changes the OpenMP
 * thread count, so its setup and teardown must stay paired.
 */
#include "SubsurfaceSupport.h"

#include "KORVparse/grammar/InputParser.h"
#include "KORVparse/tree/InputBlock.h"

#include "KORVcore/Settings.h"
#include "KORVroot/RetentionCurve.h"
#include "TestFolder.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <fstream>
#include <iomanip>
#include <sstream>

namespace KORVsub::test {

std::string Region::text(const std::string& name) const {
  std::ostringstream out;
  // Seventeen significant digits let every double survive the trip through text unchanged.
  out << std::setprecision(17);
  // The string parts are pasted in verbatim, so each must end with its own newline; otherwise the
  // closing brace joins its last line.
  out << "PROJECT {\n}\nDOMAIN {\nKORVSUB {\nregion_name = " << name << "\n"
      << "GEOMETRY {\nref_coordinates = ( " << reference[0] << " " << reference[1] << " "
      << reference[2] << " )\nbase_vector_i = ( 1 0 0 )\n"
      << "base_vector_j = ( 0 1 0 )\ncell_size = " << cellSize << "\nno_cells_i = " << cells[0]
      << "\nno_cells_j = " << cells[1] << "\nno_cells_k = " << cells[2]
      << "\nZONE {\nname = all\ntype = default\n}\n"
      << zones << "}\n"
      << "TIMESTEP {\ntime_step = " << timeStep << "\ntotal_run_time = " << endTime << "\n"
      << timestep << "}\n"
      << "PARAMETER {\n"
      << parameter << "}\n"
      << "INITIAL {\n"
      << initial << "}\n"
      << boundaries << source << "MATERIAL {\nSOIL_DEF {\nzone = all\nkf = " << kf
      << "\nRETENTION_MODEL {\n"
      << retention << "}\n}\n"
      << soils << "}\n"
      << "OUTPUT {\n"
      << output << "}\n}\n}\n";
  return out.str();
}

const char* const sandyLoam = "type = van_genuchten\nalpha = 3.6\nn = 1.56\nhs = -0.01\n";

double stepForTau(double tau, double kf, double cellSize) {
  // These numbers repeat hs, alpha and n of sandyLoam; change both together.
  const Korvella::RetentionCurveVanGenuchten curve(-0.01, 3.6, 1.56);
  // With tau = 0.8 this is 0.1, and cells of 0.25 give a step of 0.00625 / (kf * slope). A tau of
  // 0.5 gives a zero step.
  const double lattice = (tau - 0.5) / 3.0;  // D = (tau - 1/2) / cs_factor
  return lattice * cellSize * cellSize / (kf * curve.getSaturatedSlope());
}

std::string boundary(const std::string& tags) { return "BOUNDARY {\n" + tags + "}\n"; }

ParsedRegion::ParsedRegion(const Region& region) {
  std::istringstream in(region.text());
  KORVparse::InputParser parser(&root_);
  parser.parse(in, true, "region.krc");
  root_.addDefaultTags();
  std::ostringstream summary;
  const bool valid = root_.validateSummary(summary, KORVparse::SummaryForm::Desktop);
  // A failed expectation does not stop the constructor, so the test goes on with the rejected
  // tree.
  EXPECT_TRUE(valid) << summary.str() << region.text();
}

void InTestFolder::SetUp() {
  folder = korv::testing::testFolder();
  Korvella::getSettings().workingDirectory = folder;
  Korvella::getSettings().verbosity = 2;
  // Read before the count is lowered, since TearDown restores this value.
  threads_ = omp_get_max_threads();
  omp_set_num_threads(1);
}

void InTestFolder::TearDown() {
  omp_set_num_threads(threads_);
  SettingsGuard::TearDown();
}

std::string InTestFolder::write(const std::string& name, const std::string& text) const {
  const std::string path = folder + "/" + name;
  // The temporary stream closes at the end of the statement, so the text is flushed before the
  // path is returned.
  std::ofstream(path) << text;
  return path;
}

std::string literally(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (std::string("\\.^$|()[]{}*+?").find(c) != std::string::npos) escaped += '\\';
    escaped += c;
  }
  // Wrapping comes after escaping, so that pattern characters it adds stay active.
  return Korvella::test::anyWrap(escaped);
}

std::vector<std::vector<double>> cutFileRows(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::vector<double>> rows;
  for (std::string line; std::getline(in, line);) {
    // A blank line with a Windows ending arrives as a lone carriage return.
    if (line.empty() || line[0] == '#' || line == "\r") continue;
    std::istringstream numbers(line);
    std::vector<double> row;
    // Reading stops at the first token that is not a number; a line starting with one yields an
    // empty row.
    for (double value; numbers >> value;) row.push_back(value);
    rows.push_back(row);
  }
  return rows;
}

double totalTheta(LatticeModel& model) {
  const Lattice3DQ15& lattice = model.getLattice();
  const Array3D& theta = model.getFlowVariables().theta_;
  double sum = 0.0;
  // Index 0 is left out in each direction. The sum is not weighted by cell volume.
  for (unsigned i = 1; i < lattice.getXSize(); ++i)
    for (unsigned j = 1; j < lattice.getYSize(); ++j)
      for (unsigned k = 1; k < lattice.getZSize(); ++k)
        if (lattice.isComputed(i, j, k)) sum += theta(i, j, k);
  return sum;
}

}  // namespace KORVsub::test
