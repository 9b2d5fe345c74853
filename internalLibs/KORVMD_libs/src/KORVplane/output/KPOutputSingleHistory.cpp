/*
 * Drives a history from its first header to its closing table, while derived classes supply the
 * items, values and labels. initialize opens the files, writeIfDue adds a row when the base class
 * reports the time as due, and finalize closes them and writes the accumulated values. Once sendTo
 * has set a communicator, writeIfDue takes another path that sends packets and touches neither
 * files nor accumulated values. Headers and rows walk items, values and components in the same
 * nested order, which keeps each number under its label.
 */
#include "KORVplane/output/KPOutputSingleHistory.h"

#include "KORVcore/KorvTools.h"
#include "KORVcoupling/NetworkCommunicator.h"
#include "FileSizeLimit.h"
#include "KorvException.h"

#include <iomanip>
#include <optional>
#include <sstream>

namespace KorvPlane {

OutputSingleHistory::OutputSingleHistory(Grid* grid, GridV* bedloadGrid,
                                         const SedParameters* sedimentParameters, double startTime,
                                         double interval, std::string prefix, bool combined,
                                         int flushInterval)
    : OutputCommon(grid, bedloadGrid, sedimentParameters, startTime, interval, 0.0, "",
                   std::move(prefix)),
      combined_(combined),
      flushInterval_(flushInterval) {}

std::unique_ptr<Korvella::CrLfFile> OutputSingleHistory::openFile(const std::string& name, const std::string& failure,
                                                                   Korvella::ContinuedFile* continued,
                                                                   Korvella::OutputTextFile::Kind kind) const {
  auto file = std::make_unique<Korvella::CrLfFile>();
  if (!file->open(name, continued, kind))
    korv::fail(failure + " (" + file->failure() + ")");
  return file;
}

void OutputSingleHistory::initialize(const OutputTime& time) {
  OutputCommon::initialize(time);
  // The lists are emptied together so that a second initialization starts afresh; files_ and
  // fileNames_ share their index, which flushRows relies on.
  files_.clear();
  fileNames_.clear();
  continued_.clear();
  const std::size_t items = getNumItems();
  const auto open = [&](const std::string& name, std::size_t first, std::size_t end) {
    fileNames_.push_back(makeUniqueFileName(name));
    // The header is built before opening because a continued file is matched with the columns this
    // run would write.
    const std::string columns = header(first, end);
    std::optional<Korvella::ContinuedFile> continued;
    if (time.continuedFrom)
      continued = Korvella::ContinuedFile::keep(fileNames_.back(), *time.continuedFrom, columns,
                                                {Korvella::leadingTime, false, interval_});
    files_.push_back(openFile(fileNames_.back(), "could not open file '" + name + "' for time history output",
                              continued ? &*continued : nullptr));
    // A continued file already holds its header, so only a fresh one gets it. The continuation is
    // kept because it still has to act before the first new row.
    if (continued)
      continued_.push_back(std::move(*continued));
    else
      *files_.back() << columns;
    files_.back()->precision(getPrecision());
  };
  if (combined_)
    open(prefix_ + "_" + getTypeLabel() + "_combined_th.dat", 0, items);
  else
    for (std::size_t i = 0; i < items; ++i) open(prefix_ + "_" + getItemLabel(i) + "_th.dat", i, i + 1);
}

std::string OutputSingleHistory::header(std::size_t firstItem, std::size_t endItem) const {
  std::ostringstream file;
  const int width = getColumnWidth();
  file << "#" << "  Time[s]  " << "\t";
  for (std::size_t i = firstItem; i < endItem; ++i)
    for (const std::size_t value : valueIdx_)
      for (std::size_t k = 0; k < getNumSubValues(value); ++k) {
        const std::string label = getValueLabel(value, k);
        // In a combined file the item label tells the columns apart, as in "nd_5[depth]"; in a
        // file of its own the value label is enough. A label longer than the width is not cut.
        file << std::setw(width) << (combined_ ? getItemLabel(i) + "[" + label + "]" : label) << " \t";
      }
  file << '\n';
  return file.str();
}

void OutputSingleHistory::writeRow(Korvella::CrLfFile& file, double t, std::size_t firstItem,
                                   std::size_t endItem) const {
  const int width = getColumnWidth();
  file << t;
  // The loops must keep the nesting used in header, otherwise numbers land under the wrong label.
  // The width is set anew for each number because a stream drops it after one output.
  for (std::size_t i = firstItem; i < endItem; ++i)
    for (const std::size_t value : valueIdx_)
      for (std::size_t k = 0; k < getNumSubValues(value); ++k)
        file << " \t" << std::setw(width) << getRecordValue(i, value, k, t) + 0.0;  // + 0: a negated zero is 0
  file << '\n';
}

void OutputSingleHistory::sendTo(Korvella::NetworkCommunicator& communicator, const std::string& partner) {
  // Only the address is kept, so the communicator must outlive this output. A non-null pointer is
  // also what switches writeIfDue to sending.
  communicator_ = &communicator;
  socket_ = communicator.getSocket(partner);
  packet_ = std::make_unique<Korvella::DataPacket>();
}

void OutputSingleHistory::sendRecord(double t, double step) {
  Korvella::DataPacket& packet = *packet_;
  for (std::size_t i = 0; i < getNumItems(); ++i)
    for (const std::size_t value : valueIdx_) {
      // One packet object serves all sends, so it is cleared before each refill.
      packet.clear();
      packet.setTime(KORVtools::toString(networkRunTime_));
      packet.setTimestep(KORVtools::toString(step));
      packet.setDataLength(1);
      packet.setSize("1");
      packet.setEncoding("ascii");
      packet.setByteOrder("little_endian");
      packet.setLocation(getItemLabel(i));
      packet.setType(getValueLabel(value, 0));
      // The value is taken for time t, although the packet is stamped with networkRunTime_; the
      // single slot matches the data length of 1 set above.
      packet.values()[0] = getRecordValue(i, value, 0, t);
      packet.sendDataPacket();
      communicator_->sendXmlData(socket_, packet);
    }
}

void OutputSingleHistory::writeIfDue(const OutputTime& time) {
  const double t = time.time;
  if (communicator_ != nullptr) {
    if (takeDue(t)) {
      sendRecord(t, time.step);
      markRecord(t);
    }
    // Returning here keeps a sending output away from files_, which is empty without initialize.
    return;
  }
  if (takeDue(t)) {
    // The continued files are prepared just before the run's first row, and clearing the list
    // makes this happen once.
    for (Korvella::ContinuedFile& file : continued_) file.beforeRecord(t);
    continued_.clear();
    if (combined_) {
      writeRow(*files_.front(), t, 0, getNumItems());
    } else {
      for (std::size_t i = 0; i < files_.size(); ++i) writeRow(*files_[i], t, i, i + 1);
    }
    markRecord(t);
    // The counter rises once per due time, however many files take a row: with an interval of 10,
    // every tenth record flushes. An interval of 0 or less never flushes here.
    if (flushInterval_ > 0 && ++rowCount_ >= flushInterval_) flushRows();
  }
  // Runs on every call, not just at due times, so extremes and integrals also take in the steps
  // between two rows.
  updateTrackData(t, time.step);
}

void OutputSingleHistory::flushRows() {
  rowCount_ = 0;
  for (std::size_t f = 0; f < files_.size(); ++f)
    if (!files_[f]->flush())
      korv::fail("Writing the time history file '" + fileNames_[f] + "' failed (" + korv::unwrittenQuestion + ").");
}

void OutputSingleHistory::finalize(const OutputTime&) {
  // Destroying the file objects closes them before the table is written.
  files_.clear();
  if (!trackValueIdx_.empty()) writeTrackTable();
}

void OutputSingleHistory::writeTrackTable() const {
  const std::string name = prefix_ + "_min_max_int_values.dat";
  const auto file = openFile(makeUniqueFileName(name), "Could not open file '" + name + "' for writing!", nullptr,
                              Korvella::OutputTextFile::Kind::whole);
  // The integrals are volumes over the whole run, which close a balance only with every digit.
  file->precision(15);
  const int width = getColumnWidth();
  *file << std::setw(width) << "Item\t";
  // trackKeys_ and trackValueIdx_ are parallel: position vv names both the kind of accumulation
  // and the quantity.
  for (std::size_t vv = 0; vv < trackValueIdx_.size(); ++vv)
    for (std::size_t k = 0; k < getNumSubValues(trackValueIdx_[vv]); ++k)
      *file << std::setw(width) << keyOf(trackKeys_[vv]) << "[" << getValueLabel(trackValueIdx_[vv], k) << "] \t";
  *file << '\n';
  for (std::size_t item = 0; item < getNumItems(); ++item) {
    *file << std::setw(width) << getItemLabel(item) << " \t";
    for (std::size_t vv = 0; vv < trackValueIdx_.size(); ++vv) {
      const std::size_t components = getNumSubValues(trackValueIdx_[vv]);
      // Each tracked quantity stores its components item by item: with 2 components, component 1
      // of item 3 is in slot 1 + 3 * 2 = 7.
      for (std::size_t k = 0; k < components; ++k) *file << trackData_[vv][k + item * components] << "\t";
    }
    *file << '\n';
  }
}

}  // namespace KorvPlane
