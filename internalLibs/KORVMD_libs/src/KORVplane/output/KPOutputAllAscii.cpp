#include "KORVplane/output/KPOutputAllAscii.h"

#include "KorvException.h"

#include <iomanip>

namespace KorvPlane {

void OutputAllAscii::openTable(const std::string& name) {
  name_ = makeUniqueFileName(name);
  if (!file_.open(name_)) korv::fail("Could not open file '" + name + "' for writing");
}

void OutputAllAscii::closeTable() {
  if (!file_.isOpen()) return;
  file_.close();
  if (!file_) korv::fail("Writing the file '" + name_ + "' failed.");
}

void OutputAllAscii::closeOutput() { closeTable(); }

void OutputAllAscii::writeHeadLine() {
  file_ << "#" << (nodeCentered_ ? " Number of Nodes: " : " Number of Elements: ") << numItems_ << '\n';
}

void OutputAllAscii::writeLocationLabels() {
  const int width = getColumnWidth();
  file_ << "#" << std::left;
  if (idsInsteadCoords_)
    file_ << std::setw(width) << "ID";
  else
    file_ << std::setw(width) << "X" << " \t" << std::setw(width) << "Y" << " \t" << std::setw(width) << "Z";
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
  openTable(prefix_ + (nodeCentered_ ? "_nds.dat" : "_els.dat"));
  writeHeadLine();
  writeLocationLabels();
  for (const Column& column : plainColumns())
    file_ << " \t" << std::setw(getColumnWidth()) << getValueLabel(column.first, column.second);
  file_ << '\n' << std::right << std::setprecision(getPrecision());
}

void OutputAllAscii::beginStep() { file_ << "#" << " Output at t = " << dataTime_ << '\n'; }

void OutputAllAscii::writeValues() {
  const int width = getColumnWidth();
  std::vector<const std::vector<double>*> entries;
  for (const Column& column : plainColumns()) entries.push_back(&getCacheEntry(column.first, column.second));
  for (std::size_t i = 0; i < numItems_; ++i) {
    writeLocation(i);
    for (const std::vector<double>* entry : entries) file_ << " \t" << std::setw(width) << (*entry)[i];
    file_ << '\n';
  }
}

void OutputAllAscii::writeTracks() {
  openTable(prefix_ + (nodeCentered_ ? "_nds_track.dat" : "_els_track.dat"));
  writeHeadLine();
  writeLocationLabels();
  const int width = getColumnWidth();
  for (std::size_t vv = 0; vv < trackValueIdx_.size(); ++vv)
    for (std::size_t k = 0; k < getNumSubValues(trackValueIdx_[vv]); ++k) {
      const std::string label = std::string(keyOf(trackKeys_[vv])) + "_" + getValueLabel(trackValueIdx_[vv], k);
      file_ << " \t" << std::setw(width) << label << " \t" << std::setw(width) << "t_" + label;
    }
  file_ << '\n' << std::right << std::setprecision(getPrecision());
  for (std::size_t i = 0; i < numItems_; ++i) {
    writeLocation(i);
    for (std::size_t vv = 0; vv < trackValueIdx_.size(); ++vv) {
      const std::size_t components = getNumSubValues(trackValueIdx_[vv]);
      for (std::size_t k = 0; k < components; ++k)
        file_ << " \t" << trackData_[vv][k + i * components] << " \t" << trackTimes_[vv][k + i * components];
    }
    file_ << '\n';
  }
  closeTable();
}

}  // namespace KorvPlane
