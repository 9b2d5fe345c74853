/*
 * Writes simulation results as Tecplot finite-element zones, as text or through TecIO. openOutput
 * sorts the value columns into one or several File records and opens them; writeValues then
 * appends a zone to each open file at an output time, and closeOutput ends them. A file's first
 * zone carries X, Y and the connectivity and later ones refer back to it, so firstZone has to be
 * right before a zone is written. In a continued run continueAt settles it, after dropping kept
 * zones that the new one replaces. writeTracks makes a separate file and leaves files_ alone.
 */
#include "KORVplane/output/KPOutputTecplot.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/OutputTextFile.h"
#include "KORVcore/Settings.h"
#include "KORVplane/grid/KPGrid.h"

#include "OutputClaims.h"
#include "TecioCalls.h"

#include <iomanip>
#include <sstream>
#include <utility>

namespace KorvPlane {

namespace {

// Numbers per line of a text column. The writers below and the line count in openText both rest on
// it; if they disagreed, the zones of a continued file would fail the length test there.
constexpr int perLine = 50;

// The time of a text file's zone line.
const Korvella::RecordTime zoneTime = Korvella::labelledTime("ZONE T=\"");

// X, Y or Z of the nodes: each value after a blank, or after a line break for the 50th, 100th, ...
template <class ValueAt> void writeNodeColumn(std::ostream& out, std::size_t count, ValueAt valueAt) {
  // The blank or break stands before each value, so the break falls ahead of index 49, 99 and so
  // on: 100 values give lines of 49, 50 and 1, which is 100 / 50 + 1.
  for (std::size_t i = 0; i < count; ++i) out << (i % perLine == perLine - 1 ? '\n' : ' ') << valueAt(i);
  out << '\n';
}

// A value column: each value followed by a blank, a line break before the 50th, 100th, ...
void writeValueColumn(std::ostream& out, const std::vector<double>& values) {
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (k % perLine == perLine - 1) out << '\n';
    out << values[k] << ' ';
  }
  out << '\n';
}

std::string variableNames(const std::vector<std::string>& labels) {
  std::string names = "X Y Z";
  for (const std::string& label : labels) names += " " + label;
  return names;
}

}  // namespace

OutputTecplot::OutputTecplot(const OutputAllSetup& setup, bool binary, bool splitFile)
    : OutputAllBaseFile(setup), binary_(binary), splitFile_(splitFile) {}

OutputTecplot::~OutputTecplot() {
  joinQuietly();
  // Called here because the base destructor could no longer reach this override. After an earlier
  // close it finds files_ empty and does nothing.
  closeOutput();
}

void OutputTecplot::openText(File& file, const std::vector<std::string>& labels, bool continued) {
  std::ostringstream header;
  header << "TITLE = \"KORVELLA_OUTPUT\" \n"
         << "VARIABLES = \"X\", \"Y\", \"Z\"";
  for (const std::string& label : labels) header << ", \"" << label << "\"";
  header << '\n';
  // A zone: its zone line, the X and Y columns (the first zone only), Z and the values' columns,
  // each on lines of 50 numbers, and the connectivity (the first zone only), a line per element.
  const auto columnLines = [](std::size_t count) { return count / perLine + 1; };
  const std::size_t valueCount = nodeCentered_ ? grid_->getNumNodes() : grid_->getNumElements();
  // Lines of a later zone: its zone line, Z and the values. With 5 nodes, 2 elements and 3 cell
  // values that is 1 + 1 + 3 = 5; the first zone adds X, Y and one line per element, 5 + 2 + 2 =
  // 9.
  const std::size_t later = 1 + columnLines(grid_->getNumNodes()) + labels.size() * columnLines(valueCount);
  const std::size_t first = later + 2 * columnLines(grid_->getNumNodes()) + grid_->getNumElements();
  if (continued && continuedFrom_)
    file.continued = Korvella::ContinuedFile::keep(
        file.trouble.path(), *continuedFrom_, header.str(),
        {zoneTime, true, interval_,
         [first, later](std::size_t index, std::size_t lines) { return lines == (index == 0 ? first : later); }});
  // After a failure the callers go by text.is_open() and skip the file.
  if (!file.trouble.open(file.text, file.continued ? &*file.continued : nullptr,
                         continued ? Korvella::OutputTextFile::Kind::records : Korvella::OutputTextFile::Kind::whole))
    return;
  file.text << std::setprecision(getPrecision());
  if (file.continued)
    file.firstZone = file.continued->records() == 0;
  else
    file.text << header.str();
}

void OutputTecplot::openBinary(File& file, const std::vector<std::string>& labels, bool continued) {
  const tecio::Int fileType = 0, debug = 0, isDouble = 1;
  const std::string scratch = Korvella::getSettings().workingDirectory.empty() ? "." : Korvella::getSettings().workingDirectory;
  // Held to the end of the function, since TecIO's calls act on a current file and
  // fileNumberOfCurrent must still mean the one opened here.
  tecio::Sequence sequence;
  korv::claimOutputFile(file.trouble.path());
  bool opened = false;
  if (continued && continuedFrom_) {
    const double restart = *continuedFrom_;
    tecio::Int kept = 0;
    opened = tecio::teciniContinued("KORVELLA Output", variableNames(labels).c_str(), file.trouble.path().c_str(),
                                    scratch.c_str(), &fileType, &isDouble,
                                    [restart](const std::string&, double t) {
                                      return Korvella::ContinuedFile::keptAt(t, restart);
                                    },
                                    &kept) == 0;
    file.zonesKept = kept;
    file.firstZone = kept == 0;
  } else {
    opened = tecio::tecini111("KORVELLA Output", variableNames(labels).c_str(), file.trouble.path().c_str(),
                              scratch.c_str(), &fileType, &debug, &isDouble) == 0;
  }
  file.trouble.check(opened, "could not be created");
  if (!opened) return;
  file.number = tecio::fileNumberOfCurrent();
  tecio::holdFileName(&file.number);
  file.named = std::make_unique<Korvella::AtRunStart>([number = file.number, path = file.trouble.path()] {
    if (tecio::releaseFileName(&number) != 0) Korvella::failUnwritten(path);
  });
}

// Runs before each zone but acts once, since it clears continued and zonesKept. Kept zones whose
// time is not before the new zone's go: with zones at 0, 5 and 10 and a new one at 10, those at 0
// and 5 stay and 10 is not there twice.
void OutputTecplot::continueAt(File& file) const {
  const double from = dataTime_;
  const auto ofTimeOrLater = [from](double t) { return !Korvella::ContinuedFile::before(t, from); };
  if (file.continued) {
    file.continued->beforeRecord(from);
    file.firstZone = file.continued->records() == 0;
    file.continued.reset();
  }
  if (file.zonesKept > 0 && file.number >= 0 && tecio::tecfil(&file.number) == 0) {
    const tecio::Int left =
        tecio::dropTrailingZones([&](const std::string&, double solutionTime) { return ofTimeOrLater(solutionTime); });
    // With no zone left, the next must bring X, Y and the connectivity itself, as there is no
    // first zone to share them from.
    file.firstZone = left <= 0;
  }
  file.zonesKept = 0;
}

void OutputTecplot::openOutput() {
  const std::vector<Column> columns = plainColumns();
  std::vector<std::vector<Column>> groups;
  if (splitFile_)
    for (const Column& column : columns) groups.push_back({column});
  else
    groups.push_back(columns);
  for (const std::vector<Column>& group : groups) {
    auto file = std::make_unique<File>();
    file->columns = group;
    std::vector<std::string> labels;
    for (const Column& column : group) labels.push_back(getValueLabel(column.first, column.second));
    const std::string name = stem() + (splitFile_ ? "_" + labels.front() : "") + "_tecplot" + extension();
    file->trouble = Korvella::TecplotFileTrouble(makeUniqueFileName(name));
    if (binary_)
      openBinary(*file, labels, true);
    else
      openText(*file, labels, true);
    files_.push_back(std::move(file));
  }
}

void OutputTecplot::writeZoneLine(std::ostream& out, std::size_t variables, bool shared) const {
  out << "ZONE T=\"" << dataTime_ << "\" , DATAPACKING = BLOCK, N = " << grid_->getNumNodes()
      << ", E = " << grid_->getNumElements() << ", ZONETYPE=FEQUADRILATERAL, VARLOCATION=([";
  // The count includes X, Y and Z, so the values start at 4: one value gives [4], three give
  // [4-6].
  if (variables == 4)
    out << "4] = ";
  else
    out << "4-" << variables << "] = ";
  out << (nodeCentered_ ? "NODAL)" : "CELLCENTERED)");
  if (shared) out << ", VARSHARELIST = ([1, 2]=1), CONNECTIVITYSHAREZONE = 1";
  out << '\n';
}

std::vector<std::int32_t> OutputTecplot::connectivity() const {
  std::vector<std::int32_t> corners;
  corners.reserve(4 * grid_->getNumElements());
  for (std::size_t e = 0; e < grid_->getNumElements(); ++e) {
    const Element& element = grid_->getElement(e);
    // A triangle repeats its last node to fill the fourth corner, and Tecplot counts nodes from 1:
    // a triangle of nodes 6, 7, 8 gives 7 8 9 9.
    for (std::size_t k = 0; k < 4; ++k)
      corners.push_back(element.getNode(k < element.getNumNodes() ? k : element.getNumNodes() - 1).index + 1);
  }
  return corners;
}

// The blocks must follow the order of the VARIABLES line, since BLOCK packing tells columns apart
// by position and length alone. A later zone ends after its values, as its zone line shares the
// rest from zone 1.
void OutputTecplot::writeTextZone(std::ostream& out, const std::vector<const std::vector<double>*>& columns,
                                  bool first) const {
  const std::size_t nodes = grid_->getNumNodes();
  if (first) {
    writeNodeColumn(out, nodes, [&](std::size_t i) { return grid_->getNode(i).x; });
    writeNodeColumn(out, nodes, [&](std::size_t i) { return grid_->getNode(i).y; });
  }
  writeNodeColumn(out, nodes, [&](std::size_t i) { return nodeElevations()[i]; });
  for (const std::vector<double>* column : columns) writeValueColumn(out, *column);
  if (!first) return;
  const std::vector<std::int32_t> corners = connectivity();
  for (std::size_t e = 0; e < grid_->getNumElements(); ++e) {
    const std::int32_t* c = &corners[4 * e];
    const bool triangle = grid_->getElement(e).getNumNodes() == 3;
    out << c[0] << " \t" << c[1] << " \t" << c[2] << (triangle ? "\t " : " \t") << c[3] << '\n';
  }
}

void OutputTecplot::writeBinaryZone(File& file, const std::vector<const std::vector<double>*>& columns, bool first,
                                    const std::string& title) const {
  const tecio::Int quadrilaterals = tecio::Quadrilaterals, zero = 0, one = 1;
  const tecio::Int nodes = static_cast<tecio::Int>(grid_->getNumNodes());
  const tecio::Int elements = static_cast<tecio::Int>(grid_->getNumElements());
  const std::size_t variables = 3 + columns.size();
  // TecIO's codes: 1 for a value at the nodes, 0 for one at the cell centres. The coordinates are
  // nodal in either case.
  std::vector<tecio::Int> location(variables, nodeCentered_ ? 1 : 0);
  location[0] = location[1] = location[2] = 1;
  // Each entry is the zone a variable is taken from, 0 for none. X and Y come from zone 1; the
  // first zone gets a null pointer instead of this list.
  std::vector<tecio::Int> shared(variables, 0);
  shared[0] = shared[1] = 1;
  const tecio::Int connectivityFrom = first ? 0 : 1;
  const double time = dataTime_;
  const auto require = [&](tecio::Int result) {
    if (result != 0) Korvella::failUnwritten(file.trouble.path());
  };
  require(tecio::tecfil(&file.number));
  require(tecio::teczne111(title.c_str(), &quadrilaterals, &nodes, &elements, &zero, &zero, &zero, &zero, &time, &zero,
                           &zero, &one, &zero, &zero, &zero, &zero, &zero, nullptr, location.data(),
                           first ? nullptr : shared.data(), &connectivityFrom));
  std::vector<double> coordinate(grid_->getNumNodes());
  if (first)
    for (const bool x : {true, false}) {
      for (std::size_t i = 0; i < coordinate.size(); ++i) coordinate[i] = x ? grid_->getNode(i).x : grid_->getNode(i).y;
      require(tecio::tecdat111(&nodes, coordinate.data(), &one));
    }
  require(tecio::tecdat111(&nodes, nodeElevations().data(), &one));
  for (const std::vector<double>* column : columns) {
    const tecio::Int count = static_cast<tecio::Int>(column->size());
    require(tecio::tecdat111(&count, column->data(), &one));
  }
  if (first) require(tecio::tecnod111(connectivity().data()));
}

void OutputTecplot::writeValues() {
  std::unique_ptr<tecio::Sequence> sequence;
  if (binary_) sequence = std::make_unique<tecio::Sequence>();
  for (const auto& file : files_) {
    std::vector<const std::vector<double>*> columns;
    for (const Column& column : file->columns) columns.push_back(&getCacheEntry(column.first, column.second));
    // Must come before firstZone is read, since dropping kept zones can turn the next one into the
    // first.
    continueAt(*file);
    const bool first = std::exchange(file->firstZone, false);
    if (binary_) {
      if (file->number >= 0) writeBinaryZone(*file, columns, first, KORVtools::toString(dataTime_));
      continue;
    }
    if (!file->text.is_open()) continue;
    writeZoneLine(file->text, 3 + columns.size(), !first);
    writeTextZone(file->text, columns, first);
    // Checked after each zone, so a full disk shows at the zone it hits and not at the end of the
    // run.
    Korvella::requireWritten(file->text, file->trouble.path());
  }
}

void OutputTecplot::closeOutput() {
  for (const auto& file : files_) {
    if (file->text.is_open()) file->trouble.check(file->text.closeQuietly(), "could not be written");
    if (file->number < 0) continue;
    tecio::Sequence sequence;
    // tecend111 ends the current file, hence the tecfil before it; number then goes back to -1 to
    // mark the file as closed.
    file->trouble.check(tecio::tecfil(&file->number) == 0 && tecio::tecend111() == 0, "could not be written");
    file->number = -1;
  }
  files_.clear();
}

void OutputTecplot::writeTracks() {
  std::vector<std::string> labels;
  std::vector<std::vector<double>> columns;
  for (std::size_t vv = 0; vv < trackValueIdx_.size(); ++vv) {
    const std::size_t components = getNumSubValues(trackValueIdx_[vv]);
    for (std::size_t k = 0; k < components; ++k) {
      const std::string label = std::string(keyOf(trackKeys_[vv])) + "_" + getValueLabel(trackValueIdx_[vv], k);
      labels.push_back(label);
      labels.push_back("t_" + label);
      // Both sources hold the items one after another, each with its components together: with 2
      // components, component 1 of item 3 is at 1 + 3 * 2 = 7.
      for (const std::vector<double>* source : {&trackData_[vv], &trackTimes_[vv]}) {
        columns.emplace_back(numItems_);
        for (std::size_t i = 0; i < numItems_; ++i) columns.back()[i] = (*source)[k + i * components];
      }
    }
  }
  // Taken once columns is complete, since its growth above can move the vectors and leave earlier
  // pointers dangling.
  std::vector<const std::vector<double>*> pointers;
  for (const std::vector<double>& column : columns) pointers.push_back(&column);
  // This File is local and not in files_, so closeOutput does not reach it and it is ended below.
  File file;
  file.trouble = Korvella::TecplotFileTrouble(makeUniqueFileName(stem() + "_track_tecplot" + extension()));
  if (!binary_) {
    openText(file, labels);
    if (!file.text.is_open()) return;
    writeZoneLine(file.text, 3 + columns.size(), false);
    writeTextZone(file.text, pointers, true);
    file.text.close();
    return;
  }
  tecio::Sequence sequence;
  openBinary(file, labels);
  if (file.number < 0) return;
  const std::string title = KORVtools::toString(dataTime_);
  writeBinaryZone(file, pointers, true, title);
  writeBinaryZone(file, pointers, false, title);
  if (tecio::tecfil(&file.number) != 0 || tecio::tecend111() != 0) Korvella::failUnwritten(file.trouble.path());
}

}  // namespace KorvPlane
