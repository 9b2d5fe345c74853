#include "KORVplane/output/KPOutputAVS.h"

#include "KORVplane/grid/KPGrid.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace KorvPlane {

namespace {

constexpr int countWidth = 10;

// The time of a block's first line, "step<n>\t<time> " (the first block has none).
std::optional<double> blockTime(const std::string& line) {
  if (line.compare(0, 4, "step") != 0) return std::nullopt;
  std::size_t at = 4;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
  if (at == 4 || at >= line.size() || line[at] != '\t') return std::nullopt;
  return Korvella::leadingTime(line.substr(at + 1));
}

// The lines of a text after its first.
std::string afterFirstLine(const std::string& text) {
  const std::size_t end = text.find('\n');
  return end == std::string::npos ? std::string() : text.substr(end + 1);
}

}  // namespace

OutputAVS::OutputAVS(Grid* grid, double startTime, double interval, double minWaterDepth, std::string regionName,
                     std::string prefix)
    : Output2(grid, nullptr, nullptr, startTime, interval, minWaterDepth, std::move(regionName), std::move(prefix)),
      name_(prefix_ + "_Movie_AVS.inp") {}

void OutputAVS::check() const {
  if (!file_) korv::fail("Writing the file '" + name_ + "' failed.");
}

std::string OutputAVS::countLine(int count) {
  std::ostringstream line;
  line << std::left << std::setw(countWidth) << count << " \n";
  return line.str();
}

void OutputAVS::rewriteCount(int count) {
  std::string line = countLine(count);
  line.insert(line.size() - 1, "\r");
  file_.overwriteAt(0, line);
  check();
}

void OutputAVS::initialize(const OutputTime& time) {
  stepCounter_ = 1;
  // The blocks the schedule gives up to the end time; finalize writes the blocks written.
  const double span = time.endTime - nextOutputTime_;
  const int planned = interval_ > 0.0 && span >= 0.0 ? static_cast<int>(std::floor(span / interval_ + 1e-9)) + 1 : 0;
  std::ostringstream mesh;
  mesh << "data \nstep1 \n";
  const std::size_t nodes = grid_->getNumNodes();
  const std::size_t elements = grid_->getNumElements();
  mesh << '\t' << nodes << '\t' << elements << " \n";
  for (std::size_t n = 0; n < nodes; ++n) {
    const Korvella::Node& node = grid_->getNode(n);
    mesh << '\t' << n + 1 << '\t' << node.x << '\t' << node.y << '\t' << "0.0" << " \n";
  }
  for (std::size_t e = 0; e < elements; ++e) {
    const Element& element = grid_->getElement(e);
    const bool triangle = element.getNumNodes() == 3;
    mesh << '\t' << e + 1 << '\t' << 1 << '\t' << (triangle ? "tri" : "quad");
    for (std::size_t k = 0; k < element.getNumNodes(); ++k) mesh << '\t' << element.getNode(k).index + 1;
    mesh << (triangle ? " \n" : "\n");
  }
  // The count differs from run to run; the mesh and the first block (which has no time line)
  // stand before the first record.
  const std::string own = mesh.str();
  const std::string head = countLine(planned) + own;
  meshBytes_ = head.size() + static_cast<std::uintmax_t>(std::count(head.begin(), head.end(), '\n'));  // CR LF
  bool firstBlockKept = false;
  // A block after the first: its time line, the nodes' and the elements' lines and the 7 lines
  // that lead them.
  const std::size_t lines = nodes + elements + 8;
  if (time.continuedFrom)
    continued_ = Korvella::ContinuedFile::keep(
        name_, *time.continuedFrom,
        [&](const std::string& header) {
          const std::string held = afterFirstLine(header);
          firstBlockKept = held.size() > own.size();
          return held.compare(0, own.size(), own) == 0;
        },
        {blockTime, true, interval_, [lines](std::size_t, std::size_t held) { return held == lines; }});
  if (!(continued_ ? file_.open(name_, *continued_) : file_.open(name_)))
    korv::fail("Could not open file '" + name_ + "' for writing (" + file_.failure() + ")");
  if (continued_) {
    const int kept = static_cast<int>(continued_->records()) + (firstBlockKept ? 1 : 0);
    stepCounter_ = kept + 1;
    rewriteCount(kept + planned);
  } else {
    file_ << countLine(planned) << own;
  }
  file_.flush();
  check();
}

bool OutputAVS::takeUpState(const std::vector<double>& state) {
  if (state.size() != 1) return false;
  nextOutputTime_ = state[0];
  scheduleTakenUp_ = true;
  return true;
}

void OutputAVS::writeIfDue(const OutputTime& time) {
  if (!takeDue(time.time)) return;
  if (continued_) {
    // A block of the restart's time or later goes; the first block, which has no time line,
    // goes for a movie that starts anew with no later block kept (it continues from the start).
    const std::size_t before = continued_->records();
    continued_->beforeRecord(time.time);
    stepCounter_ -= static_cast<int>(before - continued_->records());
    continued_.reset();
    if (!scheduleTakenUp_ && stepCounter_ == 2) {
      file_.cutTo(meshBytes_);
      check();
      stepCounter_ = 1;
    }
  }
  if (stepCounter_ > 1) file_ << "step" << stepCounter_ << '\t' << time.time << " \n";
  ++stepCounter_;
  file_ << '\t' << 1 << '\t' << 4 << " \n" << '\t' << "1" << '\t' << "1" << " \n" << "bedlevel, masl" << " \n";
  for (std::size_t n = 0; n < grid_->getNumNodes(); ++n)
    file_ << '\t' << n + 1 << '\t' << grid_->getNode(n).z << " \n";
  file_ << '\t' << "3" << '\t' << "1" << '\t' << "1" << '\t' << "2 " << " \n"
        << "wse , masl " << " \n" << "depth , m " << " \n" << "velocity , mps " << " \n";
  for (std::size_t e = 0; e < grid_->getNumElements(); ++e) {
    const Element& element = grid_->getElement(e);
    const ConsVar& state = element.consVar_;
    file_ << '\t' << e + 1 << '\t' << element.getCenter().z + state.h_ << '\t' << state.h_ << '\t' << state.u_ << '\t'
          << state.v_ << " \n";
  }
  file_.flush();
  check();
}

void OutputAVS::finalize(const OutputTime&) {
  if (!file_.isOpen()) return;
  rewriteCount(stepCounter_ - 1);
  file_.close();
  check();
}

}  // namespace KorvPlane
