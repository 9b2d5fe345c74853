/*
 * Writes cell or node values as SMS data set files, one for a vector and one per component for
 * other quantities, and keeps them open through the run. The files are opened once; each output
 * time then needs beginStep for the time line followed by writeValues for the rows and the closing
 * line. A table from mesh-file numbers to locations gives the rows their order and fills gaps in
 * the numbering. The file list and the list of continued files run in parallel and follow the
 * order of the requested values. Accumulated quantities go to separate files that are opened,
 * written and closed in one call.
 */
#include "KORVplane/output/KPOutputSMS2.h"

#include "KORVplane/grid/KPGrid.h"
#include "KorvException.h"

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/output/KPOutputSMS2";
const char* const scalarFiller = "0.000";
const char* const vectorFiller = "0.000 \t 0.000 \t 0.000 \t";
// What closes a data set file, and the bytes of it (with its CR LF).
const char* const closing = "ENDDS\n";
// The line as it stands on disk after the newline conversion: five letters, CR and LF make the 7
// bytes of closingSize, which must change together with it.
const char* const closingBytes = "ENDDS\r\n";
constexpr std::size_t closingSize = 7;

// Whether the file at path holds the lines of the text, but for what follows each line's last
// tab.
bool sameButLastFields(const std::string& path, const std::string& text) {
  // Opened in binary, so the CR of each line stays in the text read and is removed by cut.
  std::ifstream file(path, std::ios::binary);
  std::istringstream own(text);
  std::string held, line;
  const auto cut = [](std::string& s) {
    if (!s.empty() && s.back() == '\r') s.pop_back();
    // Without a tab rfind gives npos, and the minimum with the size leaves the line whole. The
    // last tab goes with the field, so 'ND 7 x y z' in its tabbed form is compared up to y.
    s.erase(std::min(s.size(), s.rfind('\t')));
  };
  while (std::getline(own, line)) {
    if (!std::getline(file, held)) return false;
    cut(held);
    cut(line);
    if (held != line) return false;
  }
  // The file must end where the text ends; a further line means another mesh.
  return file && !std::getline(file, held);
}

// The format stays on the stream until it is set again, which is why the time line and the values
// each call this first.
Korvella::CrLfFile& scientific(Korvella::CrLfFile& file, int digits) {
  file << std::scientific << std::setprecision(digits);
  return file;
}

}  // namespace

OutputSMS2::OutputSMS2(const OutputAllSetup& setup, double referenceJulianDate)
    : OutputAllBaseFile(setup), referenceJulianDate_(referenceJulianDate) {
  // The table is sized by the highest number, not by the count of items, because the numbering may
  // have gaps. Entry 0 stays unused, and -1 marks a number without a location.
  const int highest = nodeCentered_ ? grid_->getHighestNodeNumber() : grid_->getHighestElementNumber();
  locationOfNumber_.assign(static_cast<std::size_t>(highest) + 1, -1);
  for (std::size_t i = 0; i < numItems_; ++i) {
    const int number = locationNumber(i);
    // Checked before the number is used as an index, since a negative one would wrap to a huge
    // position.
    if (number < 1)
      korv::fail(std::string("An sms output needs mesh-file numbers from 1 on; the ") +
                 (nodeCentered_ ? "node" : "element") + " number " + std::to_string(number) + " is not.");
    // With the numbers 1, 2 and 4 the table becomes -1, 0, 1, -1, 2.
    locationOfNumber_[static_cast<std::size_t>(number)] = static_cast<int>(i);
  }
}

// With continued set, the file is one that grows by a block per output time and, in a continued
// run, keeps its earlier blocks; otherwise it is written whole. The caller owns the returned file.
std::unique_ptr<Korvella::CrLfFile> OutputSMS2::openDataSet(const std::string& name, bool vector,
                                                            const std::string& dataSetName, bool continued) {
  std::ostringstream header;
  header << "DATASET\nOBJTYPE \"mesh2d\"\nRT_JULIAN " << std::fixed << std::setprecision(6) << referenceJulianDate_
         << '\n'
         << (vector ? "BEGVEC\nVECTYPE 0\n" : "BEGSCL\n") << "ND " << grid_->getHighestNodeNumber() << '\n'
         << "NC " << grid_->getHighestElementNumber() << '\n'
         << "NAME \"" << dataSetName << "\"\nTIMEUNITS seconds\n";
  const std::string unique = makeUniqueFileName(name);
  std::optional<Korvella::ContinuedFile> kept;
  // The last block: its time line and a line per number, then the closing line (which a block
  // that follows takes the place of: a run killed then left none).
  const std::size_t lines = locationOfNumber_.size();
  if (continued && continuedFrom_)
    kept = Korvella::ContinuedFile::keep(
        unique, *continuedFrom_, header.str(),
        {Korvella::labelledTime("TS 0\t"), true, interval_,
         [lines](std::size_t, std::size_t held) { return held == lines || held == lines + 1; }});
  auto file = std::make_unique<Korvella::CrLfFile>();
  if (!(kept ? file->open(unique, *kept)
             : file->open(unique, continued ? Korvella::OutputTextFile::Kind::records : Korvella::OutputTextFile::Kind::whole)))
    korv::fail("Could not open file '" + name + "' for writing (" + file->failure() + ")");
  // The number formats are set by each part as it is written; the RT_JULIAN's stays for the
  // accumulated files.
  *file << std::fixed << std::setprecision(6);
  if (!kept)
    *file << header.str();
  else if (kept->records() > 0 && file->lastBytes(closingSize) != closingBytes)
    *file << closing;  // closed again, so that the file reads whole until its next block
  file->flush();
  // Pushed even when nothing was kept, so that continued_[f] belongs to dataSetFiles_[f].
  if (continued) continued_.push_back(std::move(kept));
  return file;
}

// Values at cells need points to sit on, so the cell centres are written as the nodes of a mesh
// file. Their numbers are the external element numbers.
void OutputSMS2::writeGeometry() const {
  const std::string name = prefix_ + "_element_geometry.2dm";
  std::ostringstream text;
  text << "MESH2D\n" << std::scientific << std::setprecision(12);
  for (std::size_t e = 0; e < grid_->getNumElements(); ++e) {
    const Element& element = grid_->getElement(e);
    const Korvella::Node& centre = element.getCenter();
    text << "ND\t" << element.getExternIdx() << '\t' << centre.x << '\t' << centre.y << '\t' << centre.z << '\n';
  }
  // A continued run keeps the centres of the run it continues (at the bed of its start) when
  // they are those of this mesh.
  if (continuedFrom_ && sameButLastFields(name, text.str())) return;
  Korvella::CrLfFile file;
  if (!file.open(name, Korvella::OutputTextFile::Kind::whole))
    korv::fail("Could not open file '" + name + "' for writing (" + file.failure() + ")");
  file << text.str();
  // Closed before the test, so that an error while the last buffered bytes are written is noticed
  // too.
  file.close();
  if (!file) korv::fail("Writing the file '" + name + "' failed.");
}

// The order in which files are added here is the order in which writeValues takes them. A vector
// followed by a quantity with three components gives file 0 for the vector and files 1 to 3 for
// the components.
void OutputSMS2::openOutput() {
  if (!nodeCentered_) writeGeometry();
  const std::vector<std::string> names = getValueNames();
  for (const std::size_t value : valueIdx_) {
    if (isVectorValue(value)) {
      const std::size_t components = getNumSubValues(value);
      KORV_ASSERT(components == 2 || components == 3, unit,
                  "getNumSubValues(getValueIdx(vv)) == 3 || getNumSubValues(getValueIdx(vv)) == 2 failed because of " +
                      std::to_string(components) + " for value " + getValueLabel(value, 0));
      dataSetFiles_.push_back(openDataSet(stem() + "_" + names[value] + ".sol", true, names[value], true));
      continue;
    }
    for (std::size_t k = 0; k < getNumSubValues(value); ++k) {
      const std::string label = getValueLabel(value, k);
      dataSetFiles_.push_back(openDataSet(stem() + "_" + label + ".sol", false, label, true));
    }
  }
}

void OutputSMS2::beginStep() {
  for (std::size_t f = 0; f < dataSetFiles_.size(); ++f) {
    Korvella::CrLfFile& file = *dataSetFiles_[f];
    // Runs only at the first block after a restart; the reset keeps later blocks from repeating
    // it. It has to come before the closing line is looked at, as the end of the file is only then
    // settled.
    if (std::optional<Korvella::ContinuedFile>& kept = continued_[f]) {
      kept->beforeRecord(dataTime_);
      kept.reset();
    }
    // The block takes the place of the closing line of the one before.
    if (file.lastBytes(closingSize) == closingBytes && !file.dropLastBytes(closingSize))
      korv::fail("Writing the sms data set files of '" + stem() + "' failed.");
    // Twelve digits for the time, while writeValues switches the same stream to five for the
    // values.
    scientific(file, 12) << "TS 0\t" << dataTime_ << '\n';
  }
}

// Writes a row for each number from 1 to the highest, so the row's position alone tells the
// number. A gap gets the filler, as leaving it out would shift the rows after it. The callback
// writes the fields and the line end is added here.
template <class Line>
void OutputSMS2::writeLines(Korvella::CrLfFile& file, const char* filler, Line line) const {
  for (std::size_t number = 1; number < locationOfNumber_.size(); ++number) {
    const int location = locationOfNumber_[number];
    if (location < 0)
      file << filler;
    else
      line(static_cast<std::size_t>(location));
    file << '\n';
  }
}

void OutputSMS2::writeValues() {
  // Counts files across all values and must advance exactly as openOutput added them.
  std::size_t next = 0;
  // Each block is closed and flushed at once, so the file is complete on disk between two output
  // times.
  const auto finish = [](Korvella::CrLfFile& file) {
    file << closing;
    file.flush();
  };
  for (const std::size_t value : valueIdx_) {
    if (isVectorValue(value)) {
      Korvella::CrLfFile& file = scientific(*dataSetFiles_.at(next++), 5);
      const std::vector<double>& x = getCacheEntry(value, 0);
      const std::vector<double>& y = getCacheEntry(value, 1);
      // The rows have three fields in any case; a vector with two components gets 0.0 as its
      // third.
      const std::vector<double>* z = getNumSubValues(value) == 3 ? &getCacheEntry(value, 2) : nullptr;
      writeLines(file, vectorFiller, [&](std::size_t i) {
        file << x[i] << " \t" << y[i] << " \t " << (z != nullptr ? (*z)[i] : 0.0);
      });
      finish(file);
      continue;
    }
    for (std::size_t k = 0; k < getNumSubValues(value); ++k) {
      Korvella::CrLfFile& file = scientific(*dataSetFiles_.at(next++), 5);
      const std::vector<double>& values = getCacheEntry(value, k);
      writeLines(file, scalarFiller, [&](std::size_t i) { file << values[i] << " \t"; });
      finish(file);
    }
  }
  // Tested after all files are written, so one failed stream ends the output whichever value it
  // belongs to.
  for (const auto& file : dataSetFiles_)
    if (!*file) korv::fail("Writing the sms data set files of '" + stem() + "' failed.");
}

// Both lists are cleared together, because beginStep uses one index for the two.
void OutputSMS2::closeOutput() {
  for (const auto& file : dataSetFiles_) file->close();
  dataSetFiles_.clear();
  continued_.clear();
}

// Writes two files per tracked value and component, one with the times and one with the values,
// each holding a single block at the current time. They are opened without the continued flag, so
// they do not enter the list of continued files.
void OutputSMS2::writeTracks() {
  for (std::size_t vv = 0; vv < trackValueIdx_.size(); ++vv) {
    const std::size_t components = getNumSubValues(trackValueIdx_[vv]);
    const std::string key = keyOf(trackKeys_[vv]);
    for (std::size_t k = 0; k < components; ++k) {
      const std::string label = getValueLabel(trackValueIdx_[vv], k);
      for (const bool times : {true, false}) {
        const std::string name = stem() + "_" + label + "_" + key + (times ? "time.sol" : ".sol");
        const std::unique_ptr<Korvella::CrLfFile> file = openDataSet(name, false, label + "_" + key);
        const std::vector<double>& numbers = times ? trackTimes_[vv] : trackData_[vv];
        *file << "TS\t  0 " << dataTime_ << '\n';
        // The components of a location lie side by side: with two components, component 1 of
        // location 3 is entry 1 + 3 * 2 = 7.
        writeLines(*file, scalarFiller, [&](std::size_t i) { *file << numbers[k + i * components] << " \t"; });
        *file << closing;
        file->close();
        if (!*file) korv::fail("Writing the file '" + name + "' failed.");
      }
    }
  }
}

}  // namespace KorvPlane
