#include "KORVsub/KSOutputTecplot.h"

#include "KORVcore/MessageReporter.h"

namespace KORVsub {

namespace {

const std::string planeFile = "_tecplot.dat";
const std::string seepageFile = "_tecplot_seepage_line.dat";
// The seepage level of a node without one.
constexpr double noLevel = -100.0;

}  // namespace

bool OutputTecplot::open(std::ofstream& file, const std::string& name, bool append) {
  file.open(pathOf(name_ + name), append ? std::ios::app : std::ios::trunc);
  checkWritten(file, name);
  return file.is_open();
}

void OutputTecplot::checkWritten(const std::ofstream& file, const std::string& name) {
  if (file.good() || !warned_.insert(name).second) return;
  Korvella::getMessageReporter().report(
      2, "The Tecplot file '" + pathOf(name_ + name) + "' cannot be written; its zones are lost.");
}

void OutputTecplot::initialize() {
  for (const int quantity : quantities_) {
    if (OutputData::isVector(quantity)) {
      Korvella::getMessageReporter().report(
          3, "No TECPLOT output supported for data format '" + OutputData::getQuantityName(quantity));
      continue;
    }
    planeFile_ = true;
    if (!OutputData::isWse(quantity) || seepageLine_) continue;
    seepageLine_ = true;
    std::ofstream out;
    if (!open(out, seepageFile, false)) continue;
    out << "TITLE = \"WSE\" \n"
        << "FILETYPE = FULL\n"
        << "VARIABLES = \"X\", \"WSE\"" << std::endl;
    checkWritten(out, seepageFile);
  }
  if (planeFile_) {
    std::ofstream out;
    if (open(out, planeFile, false)) {
      out << "TITLE = \"RICHARDS_OUTPUT\" \n"
          << "FILETYPE = FULL\n"
          << "VARIABLES = \"X\", \"Y\",";
      for (std::size_t q = 0; q < quantities_.size(); ++q)
        out << (q == 0 ? "" : ", ") << "\"" << OutputData::getQuantityName(quantities_[q]) << "\"";
      out << std::endl;
      checkWritten(out, planeFile);
    }
  }
  nextOutputTime_ += interval_;
}

// The state written is that at the end of the step.
void OutputTecplot::writeIfDue(double time, double dt) {
  const double t = time + dt;
  if (t < nextOutputTime_) return;
  if (seepageLine_) writeSeepageZone(t);
  if (planeFile_) writePlaneZone(t);
  nextOutputTime_ += interval_;
}

std::vector<std::pair<unsigned, unsigned>> OutputTecplot::planeNodes() const {
  const unsigned nA = cellsAlong(plane_.axisA());
  const unsigned nB = cellsAlong(plane_.axisB());
  std::vector<std::pair<unsigned, unsigned>> nodes;
  // Vertical planes run along their horizontal axis first, the horizontal plane along y.
  if (plane_.orientation != 2) {
    for (unsigned b = 1; b < nB; ++b)
      for (unsigned a = 1; a < nA; ++a) nodes.emplace_back(a, b);
  } else {
    for (unsigned a = 1; a < nA; ++a)
      for (unsigned b = 1; b < nB; ++b) nodes.emplace_back(a, b);
  }
  return nodes;
}

template <typename ValueAt>
void OutputTecplot::writeColumn(std::ostream& out, ValueAt valueAt) const {
  std::size_t count = 0;
  for (const auto& [a, b] : planeNodes()) {
    if (++count % 50 == 49) out << "\n";
    out << valueAt(a, b) << " ";
  }
  out << "\n";
}

void OutputTecplot::writePlaneZone(double time) {
  std::ofstream out;
  if (!open(out, planeFile, true)) return;
  const unsigned nA = cellsAlong(plane_.axisA()) - 1;
  const unsigned nB = cellsAlong(plane_.axisB()) - 1;
  const bool horizontal = plane_.orientation == 2;
  out << "ZONE T=\"" << time << "\" , ZONETYPE=ORDERED, DATAPACKING = BLOCK, I = "
      << (horizontal ? nB : nA) << ", J = " << (horizontal ? nA : nB)
      << ", K = 1, VARLOCATION=([3-" << quantities_.size() + 2 << "] = CELLCENTERED)\n";
  const double h = lattice_.getCellSize();
  writeColumn(out, [h](unsigned a, unsigned) { return a * h; });
  writeColumn(out, [h](unsigned, unsigned b) { return b * h; });
  for (const int quantity : quantities_)
    writeColumn(out, [this, quantity](unsigned a, unsigned b) { return valueAt(quantity, a, b); });
  checkWritten(out, planeFile);
}

void OutputTecplot::writeSeepageZone(double time) {
  std::ofstream out;
  if (!open(out, seepageFile, true)) return;
  out << "ZONE T=\"" << time << "\", ZONETYPE=ORDERED, DATAPACKING = BLOCK, ";
  if (plane_.orientation == 2) {
    // A horizontal plane has no seepage line.
    out << "J = 1, K = 1, VARLOCATION=([2] = CELLCENTERED)\n\n";
    checkWritten(out, seepageFile);
    return;
  }
  const unsigned n = cellsAlong(plane_.axisA());
  const unsigned layers = cellsAlong(plane_.axisB());
  const double h = lattice_.getCellSize();
  out << "I = " << n - 1 << ", J = 1, K = 1, VARLOCATION=([2] = CELLCENTERED)\n";
  // The levels found in the columns along the plane, with their column.
  std::vector<std::pair<unsigned, double>> levels;
  for (unsigned p = 1; p < n; ++p)
    for (unsigned k = 1; k < layers; ++k) {
      const double level = valueAt(OutputData::Wse, p, k);
      if (level != noLevel) levels.emplace_back(p, level);
    }
  for (unsigned p = 1; p < n; ++p) out << p * h << " ";
  out << std::endl;
  for (unsigned p = 1; p < n; ++p) {
    bool found = false;
    for (const auto& [column, level] : levels)
      if (column == p) {
        out << column * h << "\t" << level << " ";
        found = true;
      }
    if (!found) out << "-1 ";
  }
  out << std::endl;
  checkWritten(out, seepageFile);
}

}  // namespace KORVsub
