/*
 * Writes a text table of whole-mesh balance quantities, one row per output time. The constructor
 * turns the requested names into indices, and both header and writeIfDue walk that list, so labels
 * and numbers line up only while the two have the same branches and column counts. writeIfDue has
 * to be called for every step, not just for output times, because it integrates the sediment and
 * sums the repair water before it asks whether a row is due.
 */
#include "KORVplane/output/KPOutputBalance.h"

#include "KORVdatainfo/OutputAllBaseInfo.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/output/KPBalanceValuesIntegration.h"
#include "KorvException.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace KorvPlane {

OutputBalance::OutputBalance(Grid* grid, BalanceValuesIntegration* integration, double startTime, double interval,
                             std::string subDomainName, std::string prefix, const std::vector<std::string>& values)
    : Output2(grid, nullptr, nullptr, startTime, interval, 0.0, std::move(subDomainName), std::move(prefix)),
      integration_(integration) {
  const std::vector<std::string> names = Korvella::OutputAllBaseInfo::balanceValueNames();
  for (const std::string& value : values) {
    const auto found = std::find(names.begin(), names.end(), value);
    if (found == names.end()) korv::fail("value '" + value + "' is unknown!");
    // The position in the name list is later compared with the Value enum, so the list has to keep
    // the enum's order: sediment 0, timestep 1, water_volume 2. An index beyond these would be
    // written as a water volume.
    const int index = static_cast<int>(found - names.begin());
    // Refusing the request here lets writeIfDue dereference integration_ for a sediment column
    // without a test. The message reads the member subDomainName_ because the parameter has
    // already been moved from.
    if (index == sediment && integration_ == nullptr)
      korv::fail("The balance value '" + value + "' needs the bed-load model, which the region '" +
                 subDomainName_ + "' does not run.");
    valueIdx_.push_back(index);
  }
}

void OutputBalance::initialize(const OutputTime& time) {
  if (integration_ != nullptr) integration_->setInitialVolumes();
  // A second balance output of the region writes beside the first ("_balance.dat.1").
  const std::string name = makeUniqueFileName(prefix_ + "_balance.dat");
  // The header text is built before the file is opened because a continued file is given it as
  // well; it is written below only if no earlier file is continued.
  const std::string columns = header();
  if (time.continuedFrom)
    continued_ = Korvella::ContinuedFile::keep(name, *time.continuedFrom, columns, {Korvella::leadingTime, false, interval_});
  if (!(continued_ ? file_.open(name, *continued_) : file_.open(name)))
    korv::fail("could not open file '" + name + "' for writing (" + file_.failure() + ").");
  if (!continued_) file_ << columns;
  // Alignment and precision stay set for all later rows, whereas setw holds for one number and is
  // repeated in writeIfDue.
  file_ << std::right << std::setprecision(9);
}

std::string OutputBalance::header() const {
  std::ostringstream file;
  file << std::left << "#" << std::setw(10) << " time[s] ";
  // The width of 10 is a minimum: "Edge" is padded to it, while a longer label such as
  // "hydraulic_timestep[s]" is written in full.
  const auto label = [&file](const char* text) { file << " \t" << std::setw(10) << text; };
  for (const int value : valueIdx_) {
    if (value == sediment) {
      label("initial_volume_sediment[m3]");
      label("initial_volume_suspension[m3]");
      for (int q = 0; q < BalanceValuesIntegration::quantities; ++q)
        label(BalanceValuesIntegration::getLabel(q).c_str());
      label("present_sediment_volume[m3]");
      label("present_suspension_volume[m3]");
      label("mass_error_absolute[m3]");
      label("mass_error_relative[%]");
    } else if (value == timestep) {
      label("hydraulic_timestep[s]");
      label("Element");
      label("Edge");
    } else {
      label("water_vol[m3]");
      label("water_made_by_repair[m3]");
    }
  }
  file << '\n';
  // The first line stays the column names, which readers take from it.
  if (std::find(valueIdx_.begin(), valueIdx_.end(), sediment) != valueIdx_.end())
    file << "# the boundary volumes count what leaves the region positive and what enters it negative (an "
            "inflow is negative); the external sources count what they add positive\n";
  return file.str();
}

bool OutputBalance::takeUpState(const std::vector<double>& state) {
  // Any other size is refused before a member is changed.
  if (state.size() != 1 && state.size() != 2) return false;
  nextOutputTime_ = state[0];
  waterMadeByRepair_ = state.size() == 2 ? state[1] : 0.0;
  return true;
}

void OutputBalance::writeIfDue(const OutputTime& time) {
  if (integration_ != nullptr && time.sedimentDue) integration_->integrate(time.time);
  // Summed ahead of the due test so that steps between rows count too: repairs of 0.1, 0 and 0.2
  // m3 in three steps show as 0.3 in a row due at the third.
  waterMadeByRepair_ += time.waterMadeByRepair;
  if (!takeDue(time.time)) return;
  if (continued_) {
    // The continued file gets this call once, ahead of the run's first row; the reset keeps later
    // rows from repeating it.
    continued_->beforeRecord(time.time);
    continued_.reset();
  }
  file_ << time.time;
  for (const int value : valueIdx_) {
    if (value == sediment) {
      BalanceValuesIntegration& balance = *integration_;
      balance.computeBalance();
      file_ << " \t" << balance.getInitialSedimentVolume() << " \t" << balance.getInitialSuspensionVolume();
      for (int q = 0; q < BalanceValuesIntegration::quantities; ++q) file_ << " \t" << balance.getTotal(q);
      file_ << " \t" << balance.getPresentSedimentVolume() << " \t" << balance.getPresentSuspensionVolume() << " \t"
            << balance.getAbsoluteMassError() << " \t" << balance.getRelativeMassError();
    } else if (value == timestep) {
      file_ << " \t" << std::setw(10) << time.step << " \t" << std::setw(10) << time.limitingElement
            << " \t" << std::setw(10) << time.limitingEdge;
    } else {
      // Two cells of 4 and 6 m2 with depths of 0.5 and 1 m give 2 + 6 = 8 m3. The sum is taken
      // anew for each row, so nothing carries over from the last.
      double volume = 0.0;
      for (std::size_t i = 0; i < grid_->getNumElements(); ++i) {
        const Element& element = grid_->getElementConst(i);
        volume += element.getArea() * element.consVar_.h_;
      }
      file_ << " \t" << std::setw(10) << volume << " \t" << std::setw(10) << waterMadeByRepair_;
    }
  }
  file_ << '\n' << std::flush;
}

void OutputBalance::finalize(const OutputTime& time) {
  file_ << '\n' << "#" << " Run Time of the simulation= " << time.runTime << " sec" << '\n';
  file_.close();
}

}  // namespace KorvPlane
