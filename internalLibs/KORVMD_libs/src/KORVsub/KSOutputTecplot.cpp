#include "KORVsub/KSOutputTecplot.h"

#include "KORVcore/MessageReporter.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace KORVsub {

namespace {

const std::string planeFile = "_tecplot.dat";
const std::string seepageFile = "_tecplot_seepage_line.dat";
// The seepage level of a node without one, and that written for a column without one.
constexpr double noLevel = -100.0;
constexpr double noColumnLevel = -1.0;

}  // namespace

bool OutputTecplot::isSeepageLine() const {
  return std::any_of(quantities_.begin(), quantities_.end(),
                     [](int q) { return OutputData::isWse(q); });
}

std::vector<int> OutputTecplot::planeQuantities() const {
  std::vector<int> columns;
  for (const int quantity : quantities_)
    if (!OutputData::isVector(quantity) && !OutputData::isWse(quantity))
      columns.push_back(quantity);
  return columns;
}

std::string OutputTecplot::fileName() const {
  if (isSeepageLine()) return name_ + seepageFile;
  return planeQuantities().empty() ? std::string() : name_ + planeFile;
}

std::vector<std::string> OutputTecplot::fileNames() const {
  const std::string name = fileName();
  return name.empty() ? std::vector<std::string>{} : std::vector<std::string>{name};
}

void OutputTecplot::initialize() {
  for (const int quantity : quantities_)
    if (OutputData::isVector(quantity))
      Korvella::getMessageReporter().report(
          3, "No TECPLOT output supported for data format '" + OutputData::getQuantityName(quantity));
  if (fileName().empty()) return;
  std::ostringstream header;
  if (isSeepageLine()) {
    header << "TITLE = \"WSE\" \n"
           << "FILETYPE = FULL\n"
           << "VARIABLES = \"X\", \"WSE\"\n";
  } else {
    header << "TITLE = \"RICHARDS_OUTPUT\" \n"
           << "FILETYPE = FULL\n"
           << "VARIABLES = \"X\", \"Y\"";
    for (const int quantity : planeQuantities())
      header << ", \"" << OutputData::getQuantityName(quantity) << "\"";
    header << "\n";
  }
  // A hotstart goes on with the file of its name, its zones up to the restart's time kept.
  if (continuedFrom_)
    continued_ = Korvella::ContinuedFile::keep(pathOf(fileName()), *continuedFrom_, header.str(),
                                               {Korvella::labelledTime("ZONE T=\""), true});
  openFile(file_, fileName(), continued_ ? &*continued_ : nullptr);
  if (!continued_) file_ << header.str();
  checkWritten(file_, fileName());
}

// The state written is that at the end of the step. A hotstart's first zone is the one its
// schedule gives after its start, as in the run it continues (whose file holds the start's).
void OutputTecplot::writeIfDue(double time, double dt) {
  const double t = time + dt;
  if (continuedFrom_ && !std::exchange(scheduleContinued_, true)) moveDuePast(*continuedFrom_);
  if (!isDue(t)) return;
  writeZone(t);
  moveDuePast(t);
}

void OutputTecplot::finalize(double time, double) {
  if (!(written_ && lastWritten_ == time)) writeZone(time);
  if (file_.is_open()) closeWritten(file_, fileName());
}

void OutputTecplot::writeZone(double time) {
  written_ = true;
  lastWritten_ = time;
  // A horizontal plane has no seepage line (the set-up refuses it).
  if (fileName().empty() || (isSeepageLine() && plane_.orientation == 2)) return;
  if (continued_) continued_->beforeRecord(time);
  continued_.reset();
  if (isSeepageLine())
    writeSeepageZone(file_, time);
  else
    writePlaneZone(file_, time);
  checkWritten(file_, fileName());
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

void OutputTecplot::writePlaneZone(std::ostream& out, double time) const {
  const unsigned nA = cellsAlong(plane_.axisA()) - 1;
  const unsigned nB = cellsAlong(plane_.axisB()) - 1;
  const bool horizontal = plane_.orientation == 2;
  out << "ZONE T=\"" << time << "\" , ZONETYPE=ORDERED, DATAPACKING = BLOCK, I = "
      << (horizontal ? nB : nA) << ", J = " << (horizontal ? nA : nB) << ", K = 1\n";
  const double h = lattice_.getCellSize();
  writeColumn(out, [h](unsigned a, unsigned) { return a * h; });
  writeColumn(out, [h](unsigned, unsigned b) { return b * h; });
  for (const int quantity : planeQuantities())
    writeColumn(out, [this, quantity](unsigned a, unsigned b) { return valueAt(quantity, a, b); });
}

void OutputTecplot::writeSeepageZone(std::ostream& out, double time) const {
  const unsigned n = cellsAlong(plane_.axisA());
  const unsigned layers = cellsAlong(plane_.axisB());
  const double h = lattice_.getCellSize();
  out << "ZONE T=\"" << time << "\", ZONETYPE=ORDERED, DATAPACKING = BLOCK, I = " << n - 1
      << ", J = 1, K = 1\n";
  for (unsigned p = 1; p < n; ++p) out << p * h << " ";
  out << "\n";
  // The highest level where a column crosses the entry head more than once.
  for (unsigned p = 1; p < n; ++p) {
    double highest = noColumnLevel;
    bool found = false;
    for (unsigned k = 1; k < layers; ++k) {
      const double level = valueAt(OutputData::Wse, p, k);
      if (level == noLevel) continue;
      highest = found ? std::max(highest, level) : level;
      found = true;
    }
    out << highest << " ";
  }
  out << std::endl;
}

}  // namespace KORVsub
