/*
 * Writes two kinds of table through the single stream file_: the table of records while the run
 * goes on, and the table of accumulated values at its end. The first therefore has to be closed
 * before writeTracks opens the second. The header of the record table is composed as a string
 * beforehand, because a continued run hands it to ContinuedFile::keep while a new table gets it
 * written. Each record is then a time line from beginStep and the rows from writeValues. Number
 * format and justification stay set on the stream between records, but a width holds for one
 * field, hence the setw before each padded field.
 */
#include "KORVplane/output/KPOutputAllAscii.h"

#include "KorvException.h"

#include <iomanip>
#include <sstream>

namespace KorvPlane {

namespace {

// The line that begins a record, followed by its time.
const char* const recordLabel = "# Output at t = ";

}  // namespace

void OutputAllAscii::openTable(const std::string& requested, const std::string& name, Korvella::ContinuedFile* continued,
                               Korvella::OutputTextFile::Kind kind) {
  if (!file_.open(name, continued, kind))
    korv::fail("Could not open file '" + requested + "' for writing (" + file_.failure() + ")");
  // Set after a successful open, so a later failure in closeTable names the table that was really
  // open.
  name_ = name;
}

void OutputAllAscii::closeTable() {
  // finalize comes here even when there are no plain values, and then openOutput has not run and
  // no table is open.
  if (!file_.isOpen()) return;
  file_.close();
  if (!file_) korv::fail("Writing the file '" + name_ + "' failed.");
}

void OutputAllAscii::closeOutput() { closeTable(); }

void OutputAllAscii::writeHeadLine(std::ostream& out) const {
  out << "#" << (nodeCentered_ ? " Number of Nodes: " : " Number of Elements: ") << numItems_ << '\n';
}

void OutputAllAscii::writeLocationLabels(std::ostream& out) const {
  const int width = getColumnWidth();
  out << "#" << std::left;
  if (idsInsteadCoords_)
    out << std::setw(width) << "ID";
  else
    out << std::setw(width) << "X" << " \t" << std::setw(width) << "Y" << " \t" << std::setw(width) << "Z";
}

void OutputAllAscii::writeLocation(std::size_t i) {
  const int width = getColumnWidth();
  if (idsInsteadCoords_) {
    file_ << std::setw(width) << locationNumber(i);
    return;
  }
  double x, y, z;
  locationPosition(i, x, y, z);
  file_ << std::setw(width) << x << " \t" << std::setw(width) << y << " \t" << std::setw(width) << z;
}

void OutputAllAscii::openOutput() {
  const std::string requested = prefix_ + (nodeCentered_ ? "_nds.dat" : "_els.dat");
  const std::string name = makeUniqueFileName(requested);
  std::ostringstream header;
  writeHeadLine(header);
  writeLocationLabels(header);
  for (const Column& column : plainColumns())
    header << " \t" << std::setw(getColumnWidth()) << getValueLabel(column.first, column.second);
  header << '\n';
  // A record: its time line and a row per location.
  const std::size_t lines = numItems_ + 1;
  // A kept record has to hold exactly its time line and one row per location: with 2 elements that
  // is 3 lines, and a record with another number of lines does not pass the test.
  if (continuedFrom_)
    continued_ = Korvella::ContinuedFile::keep(
        name, *continuedFrom_, header.str(),
        {Korvella::labelledTime(recordLabel), true, interval_, [lines](std::size_t, std::size_t held) { return held == lines; }});
  openTable(requested, name, continued_ ? &*continued_ : nullptr);
  // A continued table has its header in the file already; a second one would stand among the
  // records.
  if (!continued_) file_ << header.str();
  file_ << std::right << std::setprecision(getPrecision());
}

void OutputAllAscii::beginStep() {
  // The kept table is told the time of the first new record before that record's time line goes
  // out. The reset makes later steps skip this.
  if (continued_) continued_->beforeRecord(dataTime_);
  continued_.reset();
  file_ << recordLabel << dataTime_ << '\n';
}

void OutputAllAscii::writeValues() {
  const int width = getColumnWidth();
  std::vector<const std::vector<double>*> entries;
  // Looked up once per record instead of once per row. The pointers hold because the cache vectors
  // keep their size after construction.
  for (const Column& column : plainColumns()) entries.push_back(&getCacheEntry(column.first, column.second));
  for (std::size_t i = 0; i < numItems_; ++i) {
    writeLocation(i);
    for (const std::vector<double>* entry : entries) file_ << " \t" << std::setw(width) << (*entry)[i];
    file_ << '\n';
  }
  file_.written();
}

void OutputAllAscii::writeTracks() {
  const std::string tracks = prefix_ + (nodeCentered_ ? "_nds_track.dat" : "_els_track.dat");
  // No continued file is passed: this table is made in one go at the end, whether or not the run
  // was continued.
  openTable(tracks, makeUniqueFileName(tracks), nullptr, Korvella::OutputTextFile::Kind::whole);
  writeHeadLine(file_);
  writeLocationLabels(file_);
  const int width = getColumnWidth();
  for (std::size_t vv = 0; vv < trackValueIdx_.size(); ++vv)
    for (std::size_t k = 0; k < getNumSubValues(trackValueIdx_[vv]); ++k) {
      const std::string label = std::string(keyOf(trackKeys_[vv])) + "_" + getValueLabel(trackValueIdx_[vv], k);
      file_ << " \t" << std::setw(width) << label << " \t" << std::setw(width) << "t_" + label;
    }
  // The location labels have left the stream left-justified, so the rows need it set back.
  file_ << '\n' << std::right << std::setprecision(getPrecision());
  for (std::size_t i = 0; i < numItems_; ++i) {
    writeLocation(i);
    for (std::size_t vv = 0; vv < trackValueIdx_.size(); ++vv) {
      const std::size_t components = getNumSubValues(trackValueIdx_[vv]);
      // The accumulated arrays are flat, with the components of a location side by side: for a
      // value of 2 components, component 1 of location 3 is at 1 + 3 * 2 = 7.
      for (std::size_t k = 0; k < components; ++k)
        file_ << " \t" << trackData_[vv][k + i * components] << " \t" << trackTimes_[vv][k + i * components];
    }
    file_ << '\n';
  }
  closeTable();
}

}  // namespace KorvPlane
