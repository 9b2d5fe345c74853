#include "KORVplane/output/KPOutputAVS.h"

#include "KORVplane/grid/KPGrid.h"
#include "KorvException.h"

#include <cmath>
#include <iomanip>

namespace KorvPlane {

namespace {

constexpr int countWidth = 10;

}  // namespace

OutputAVS::OutputAVS(Grid* grid, double startTime, double interval, double minWaterDepth, std::string regionName,
                     std::string prefix)
    : Output2(grid, nullptr, nullptr, startTime, interval, minWaterDepth, std::move(regionName), std::move(prefix)),
      name_(prefix_ + "_Movie_AVS.inp") {}

void OutputAVS::check() const {
  if (!file_) korv::fail("Writing the file '" + name_ + "' failed.");
}

void OutputAVS::writeCount(int count) {
  file_ << std::left << std::setw(countWidth) << count << std::right << " \n";
}

void OutputAVS::initialize(const OutputTime& time) {
  stepCounter_ = 1;
  if (!file_.open(name_)) korv::fail("Could not open file '" + name_ + "' for writing");
  // The blocks the schedule gives up to the end time; finalize writes the blocks written.
  const double span = time.endTime - nextOutputTime_;
  writeCount(interval_ > 0.0 && span >= 0.0 ? static_cast<int>(std::floor(span / interval_ + 1e-9)) + 1 : 0);
  file_ << "data \nstep1 \n";
  const std::size_t nodes = grid_->getNumNodes();
  const std::size_t elements = grid_->getNumElements();
  file_ << '\t' << nodes << '\t' << elements << " \n";
  for (std::size_t n = 0; n < nodes; ++n) {
    const Korvella::Node& node = grid_->getNode(n);
    file_ << '\t' << n + 1 << '\t' << node.x << '\t' << node.y << '\t' << "0.0" << " \n";
  }
  for (std::size_t e = 0; e < elements; ++e) {
    const Element& element = grid_->getElement(e);
    const bool triangle = element.getNumNodes() == 3;
    file_ << '\t' << e + 1 << '\t' << 1 << '\t' << (triangle ? "tri" : "quad");
    for (std::size_t k = 0; k < element.getNumNodes(); ++k) file_ << '\t' << element.getNode(k).index + 1;
    file_ << (triangle ? " \n" : "\n");
  }
  file_.flush();
  check();
}

void OutputAVS::writeIfDue(const OutputTime& time) {
  if (!takeDue(time.time)) return;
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
  file_.seekp(0);
  writeCount(stepCounter_ - 1);
  file_.close();
  check();
}

}  // namespace KorvPlane
