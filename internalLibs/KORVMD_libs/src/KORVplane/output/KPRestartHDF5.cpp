/*
 * Writes the state of a plane sub-domain as numbered outputs into an HDF5 file, and reads one
 * output back to continue a run. writeIfDue counts an output, makes the file with the first one
 * and passes each quantity through writeColumn, which stamps it with the time; all datasets of one
 * output share outputIndex_ as their name. The file takes its name only with the first flush,
 * which can wait for the run's start. On reading, openRestartFile checks the mesh, findSolution
 * then picks the index for a time and keeps it in solution_, and readColumn holds each dataset
 * against that.
 */
#include "KORVplane/output/KPRestartHDF5.h"

#include "GeometryDigest.h"
#include "KORVcore/ContinuedFile.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/RestartGeometry.h"
#include "KORVcore/RestartPair.h"
#include "KORVcore/Settings.h"
#include "KORVcore/WrittenFiles.h"
#include "KORVcoupling/SubDomain.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/output/KPRestartState.h"
#include "KorvException.h"
#include "OutputClaims.h"
#include "h5io/Attributes.h"
#include "h5io/Dataset.h"
#include "h5io/Exceptions.h"
#include "h5io/PlaneResultsLayout.h"
#include "h5io/Strings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <sstream>

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/output/KPRestartHDF5";

// The quantities of the cells, by code.
enum ElementQuantity { Depth = 0, VelocityX = 1, VelocityY = 2 };
// Indexed by ElementQuantity, so both must keep the same order; the names are also part of the
// dataset paths, by which later runs find the fields.
const char* const elementQuantityNames[] = {"Depth", "VelocityX", "VelocityY"};

std::string quantityName(int code) {
  KORV_ASSERT(code >= Depth && code <= VelocityY, unit, "unhandled value type " + std::to_string(code));
  return elementQuantityNames[code];
}

// The rows of a table created at its full size, handed over row by row and written a slab at a
// time: the geometry of a mesh of a million cells is never copied whole (a copy would be the
// largest block the run holds at its peak).
template <typename T>
class RowSlabs {
public:
  // Reserves one full slab, so append never has to grow the vector: three columns of doubles make
  // 16384 * 3 = 49152 values, 384 KiB, whatever the size of the mesh.
  RowSlabs(h5io::DatasetHandle dataset, std::size_t columns) : dataset_(std::move(dataset)), columns_(columns) {
    slab_.reserve(slabRows * columns_);
  }
  // Each row must have exactly columns_ values: the slab is written when its size equals the full
  // size, which a row of another length could step over. The last, partly filled slab stays in
  // memory until the caller calls flush, as no destructor does it.
  void append(std::initializer_list<T> row) {
    slab_.insert(slab_.end(), row);
    if (slab_.size() == slabRows * columns_) flush();
  }
  // Writes the rows held so far.
  void flush() {
    // written_ is the row in the dataset where this slab begins. The rows are whole, so the
    // division is exact. For 20000 nodes the first call writes 16384 rows at 0 and the closing one
    // 3616 rows at 16384; for exactly 16384 nodes the closing one asks for zero rows.
    dataset_.writeRows(written_, slab_.data(), slab_.size() / columns_);
    written_ += slab_.size() / columns_;
    slab_.clear();
  }

private:
  static constexpr std::size_t slabRows = 16384;
  h5io::DatasetHandle dataset_;
  std::size_t columns_;
  std::vector<T> slab_;
  std::uint64_t written_ = 0;
};

// For messages: the stream's default of six significant digits shows 1234567.8 as 1.23457e+06, so
// two different times can read the same.
std::string numberText(double t) {
  std::ostringstream text;
  text << t;
  return text.str();
}

// A dataset of the restart file whose values or time are not those written.
[[noreturn]] void failDamaged(const std::string& path, const std::string& dataset, const h5io::DamagedData& damage) {
  korv::fail("The restart file '" + path + "' is damaged: its dataset '" + dataset + "' " + damage.damage() + ".");
}

}  // namespace

// The base class gets the start time as given, while startTime_ is at least zero: with a start
// time of -1, holds compares against 0. The file name goes in as the base's prefix, so prefix_ is
// the whole file name here.
RestartHDF5::RestartHDF5(Grid* grid, GridV* bedloadGrid, const SedParameters* sedimentParameters,
                         double startTime, double interval, double minWaterDepth,
                         std::string subDomainName, std::string fileName)
    : Output2(grid, bedloadGrid, sedimentParameters, startTime, interval, minWaterDepth,
              std::move(subDomainName), std::move(fileName)),
      startTime_(startTime < 0.0 ? 0.0 : startTime) {}

// The start time counts as held whether or not an output was written at it. written_ has the times
// this object wrote itself; outputs taken over by keepEarlierOutputs are not entered there.
bool RestartHDF5::holds(double t) const {
  return Korvella::sameRestartTime(t, startTime_) ||
         std::any_of(written_.begin(), written_.end(), [t](double time) { return Korvella::sameRestartTime(t, time); });
}

// Brings the first output forward to the end time when the run stops earlier: with the next output
// at 100 s and an end at 60 s it becomes 60 s.
void RestartHDF5::initialize(const OutputTime& time) {
  if (time.endTime < nextOutputTime_) nextOutputTime_ = time.endTime;
  elementValues_.assign(grid_->getNumElements(), 0.0);
}

void RestartHDF5::writeIfDue(const OutputTime& time) {
  const double t = time.time;
  if (!takeDueUntil(t, time.endTime)) return;
  // Counted before the file is made, because keepEarlierOutputs replaces the index with the one
  // after the last kept output; counting afterwards would leave a gap.
  ++outputIndex_;
  try {
    if (!file_) createFile(time);
    writeOutput(time);
  } catch (const h5io::Exception& e) {
    failWriting(e);
  }
  // Reached only when writeOutput has returned, as failWriting does not come back. While
  // firstFlush_ still waits, the time already counts as held although the file has no name yet.
  written_.push_back(t);
}

void RestartHDF5::failWriting(const h5io::Exception& e) const {
  korv::fail("Writing the results file '" + prefix_ + "' of the region '" + subDomainName_ +
             "' failed: " + h5io::textAfterNaming(e, prefix_));
}

// A file that never had its first flush is abandoned, so an earlier file of the name stays. After
// finalize or a successful first flush there is nothing to do. The exception is swallowed because
// one leaving a destructor would end the program.
RestartHDF5::~RestartHDF5() {
  if (!file_ || flushed_) return;
  try {
    h5io::abandon(std::move(*file_));
  } catch (const h5io::Exception&) {
    // (A file the disk did not take writes nothing more to its name either.)
  }
}

void RestartHDF5::finalize(const OutputTime&) { file_.reset(); }

// Makes the file for the first output and fills in what all outputs share: either copied from an
// earlier file together with its outputs before the continued time, or written anew from the grid.
void RestartHDF5::createFile(const OutputTime& time) {
  // The file takes its name with the flush of its first output: until then an earlier file of
  // the name (the one a continued run started from) stays as it was.
  korv::claimOutputFile(prefix_);
  KORVtools::removeLeftTemporaries(prefix_);
  h5io::File file = h5io::openFile(prefix_, h5io::Truncate);
  Korvella::recordWrittenFile(prefix_, KORVtools::temporaryName(prefix_));
  // Has to be set before the next steps, since keepEarlierOutputs and writeGeometry both write
  // through file_.
  file_ = file;
  // (Opened after the new file: the library creates no file of the name of one it holds open.)
  const std::optional<h5io::File> earlier = time.continuedFrom ? earlierFile(*time.continuedFrom) : std::nullopt;
  // keepEarlierOutputs returns false before it has copied anything, so the domain kind and the
  // geometry are written here exactly when they did not come from the earlier file.
  if (!earlier || !keepEarlierOutputs(*earlier, *time.continuedFrom)) {
    h5io::writeString(file, h5io::plane::DomainKindPath, h5io::plane::DomainKind, h5io::Flush::later);
    writeGeometry();
  }
  const std::string& digest = grid_->getMeshIdentity().digest;
  // Written in both cases, as the digest is an attribute of the root and not among the objects
  // copied from an earlier file. Without a digest nothing is written, and a later earlierFile
  // compares the mesh sizes instead.
  if (!digest.empty()) h5io::writeTextAttribute(file, "/", korv::geometryDigestKey, digest, h5io::Flush::later);
}

// Gives the earlier file of the name only if it is of this mesh. Another mesh or an unreadable
// file is a warning and not an error, since the run can go on with a new file. A failed existence
// query counts as no file.
std::optional<h5io::File> RestartHDF5::earlierFile(double continuedFrom) const {
  std::error_code ignored;
  if (!std::filesystem::exists(prefix_, ignored)) return std::nullopt;
  const std::string anew = ": the run continued from " + numberText(continuedFrom) +
                           " s writes it anew, without the outputs before that time.";
  try {
    h5io::File file = h5io::openFile(prefix_, h5io::ReadOnly);
    const std::string& digest = grid_->getMeshIdentity().digest;
    const std::optional<std::string> held = h5io::readTextAttribute(file, "/", korv::geometryDigestKey);
    // The digest decides when both the file and the mesh have one. Otherwise the counts must
    // agree: the coordinates have one row per node, and the number of cells comes from the
    // topology's attribute, as its row count depends on the cells' shapes.
    const bool fits =
        held && !digest.empty()
            ? *held == digest
            : h5io::openDataset(file, h5io::plane::CoordinatesPath).readDimensions().at(0) == grid_->getNumNodes() &&
                  h5io::readAttribute(file, h5io::plane::TopologyPath, h5io::plane::ElementCountAttribute) ==
                      static_cast<double>(grid_->getNumElements());
    if (fits) return file;
    Korvella::getMessageReporter().report(2, "The results file '" + prefix_ + "' of the region '" + subDomainName_ +
                                                 "' holds another mesh" + anew);
  } catch (const h5io::Exception& e) {
    Korvella::getMessageReporter().report(2, "The results file '" + prefix_ + "' of the region '" + subDomainName_ +
                                                 "' cannot be read (" + h5io::textAfterNaming(e, prefix_) + ")" +
                                                 anew);
  }
  return std::nullopt;
}

// Copies the geometry and the outputs before the time into the new file_, and sets outputIndex_ to
// go on after them. Returns false with the new file untouched when there is no such output.
bool RestartHDF5::keepEarlierOutputs(const h5io::File& earlier, double continuedFrom) {
  // The outputs before the time, by their index; the cells' depth is in every output.
  std::set<std::string> kept;
  const std::string depths = h5io::plane::quantityPath(h5io::plane::CellResultsPath, elementQuantityNames[Depth]);
  if (h5io::exists(earlier, depths))
    for (const std::string& index : h5io::listDatasets(earlier, depths)) {
      const double t = h5io::readAttribute(earlier, depths + "/" + index, h5io::plane::TimeAttribute);
      if (Korvella::ContinuedFile::before(t, continuedFrom)) kept.insert(index);
    }
  // Has to come before the first copy: createFile answers false by writing the domain kind and the
  // geometry itself.
  if (kept.empty()) return false;
  for (const char* path : {h5io::plane::DomainKindPath, h5io::plane::CoordinatesPath, h5io::plane::TopologyPath})
    h5io::copyObject(earlier, path, *file_);
  for (const char* group : {h5io::plane::CellResultsPath, h5io::plane::NodeResultsPath, h5io::plane::CellRestartPath,
                            h5io::plane::NodeRestartPath, h5io::plane::CouplingRestartPath,
                            h5io::plane::EdgeRestartPath, h5io::plane::StateRestartPath}) {
    // Groups such as the coupling or the edges exist only when the earlier run had something to
    // put there.
    if (!h5io::exists(earlier, group)) continue;
    for (const std::string& quantity : h5io::listGroups(earlier, group)) {
      const std::string path = std::string(group) + "/" + quantity;
      // The datasets keep their index as name, so the results and the restart fields of one output
      // still belong together in the new file.
      for (const std::string& index : h5io::listDatasets(earlier, path))
        if (kept.count(index) > 0) h5io::copyObject(earlier, path + "/" + index, *file_);
    }
  }
  // The output being written (its index counted already) follows the last kept.
  std::uint64_t last = 0;
  // Compared as numbers, since the set orders the names as text: of "1", "10" and "2" the last in
  // the set is "2", but the highest is 10 and the next output becomes 11.
  for (const std::string& index : kept) last = std::max<std::uint64_t>(last, std::stoull(index));
  // Overrides the count writeIfDue made just before; the output now being written takes this
  // index.
  outputIndex_ = last + 1;
  return true;
}

void RestartHDF5::writeGeometry() {
  const std::size_t nodes = grid_->getNumNodes();
  RowSlabs<double> coordinates(h5io::createOrOpenDataset<double>(*file_, h5io::plane::CoordinatesPath, {nodes, 3}, h5io::Storage::Checksummed), 3);
  for (std::size_t i = 0; i < nodes; ++i) {
    const Korvella::Node& node = grid_->getNode(i);
    coordinates.append({node.x, node.y, node.z});
  }
  coordinates.flush();

  // Per cell its shape code and corner nodes, one value a row.
  const std::size_t elements = grid_->getNumElements();
  // The dataset is created at its full size, so the rows are counted first. A triangle takes 1 + 3
  // and a quadrilateral 1 + 4 rows, so one of each makes 9.
  std::size_t topologyRows = 0;
  for (std::size_t i = 0; i < elements; ++i) topologyRows += 1 + grid_->getElementConst(i).getNumNodes();
  RowSlabs<std::int32_t> topology(
      h5io::createOrOpenDataset<std::int32_t>(*file_, h5io::plane::TopologyPath, {topologyRows, 1},
                                              h5io::Storage::Checksummed), 1);
  for (std::size_t i = 0; i < elements; ++i) {
    const Element& element = grid_->getElementConst(i);
    // Whatever is not a triangle is stored as a quadrilateral. The code comes before the corners
    // because it tells a reader how many of the following rows belong to the cell; the corners are
    // the grid's own node indices, without an offset.
    topology.append({element.isTriangle() ? h5io::plane::TriangleCode : h5io::plane::QuadrilateralCode});
    for (std::size_t k = 0; k < element.getNumNodes(); ++k) topology.append({element.getNode(k).index});
  }
  topology.flush();
  // The number of cells cannot be had from the row count alone, and earlierFile reads it from
  // here. The flush is left to flushOutput, as an early one would give the file its name.
  h5io::writeAttribute(*file_, h5io::plane::TopologyPath, h5io::plane::ElementCountAttribute,
                       static_cast<std::uint32_t>(elements), h5io::Flush::later);
}

// Adds this file to the run's results file as an external link under the sub-domain's name. The
// settings must name a results file, as the optional is dereferenced unchecked, and this file must
// have its name already, so flushOutput calls it after the first flush.
void RestartHDF5::linkIntoResultsFile() const {
  namespace fs = std::filesystem;
  const std::string& resultsName = *Korvella::getSettings().resultsFile;
  const fs::path resultsFolder = fs::absolute(fs::path(resultsName)).parent_path();
  // Relative to the results file's folder, from which HDF5 resolves such a link, so both files can
  // be moved together: for out/run.h5 and out/parts/a.h5 the target is parts/a.h5.
  const std::string target = fs::absolute(fs::path(prefix_)).lexically_relative(resultsFolder).string();
  const std::string linkPath = std::string(h5io::plane::SubDomainsPath) + "/" + subDomainName_;
  korv::claimOutputFile(resultsName);
  try {
    // Opened without truncating, so links other regions have put there stay; the domain kind is
    // written only by whoever comes first.
    const h5io::File results = h5io::openFile(resultsName, h5io::OpenOrCreate);
    if (!h5io::exists(results, h5io::plane::DomainKindPath))
      h5io::writeString(results, h5io::plane::DomainKindPath, h5io::plane::DomainKind);
    h5io::createExternalLink(results, linkPath, target, "/");
    h5io::flush(results);
    Korvella::recordWrittenFile(resultsName);
  } catch (const h5io::Exception& e) {
    korv::fail("Linking the results file '" + prefix_ + "' into the run's results file '" +
               resultsName + "' failed: " + h5io::textAfterNaming(e, resultsName));
  }
}

// Everything written here gets the same index and the same time, on which readColumn insists when
// the output is read. The flush comes last, so that it covers the whole output.
void RestartHDF5::writeOutput(const OutputTime& time) {
  const double t = time.time;
  for (const int code : {Depth, VelocityX, VelocityY}) writeElementQuantity(code, t);
  // The held depth is the cell's own value, while Depth goes through restartDepth with the minimum
  // water depth. The flag for the first step hangs on this dataset as 1 or 0, and readHydraulics
  // looks for it there.
  writeRestartQuantity(heldDepthName, t, [](const Element& cell) { return cell.consVar_.h_; })
      .setAttribute(firstStepTakenName, time.firstStepTaken ? 1.0 : 0.0);
  writeRestartQuantity(fullyWetName, t, fullyWetValue);
  writeRestartQuantity(frictionValueQuantity().name, t, frictionValueQuantity().get);
  if (writeHydraulicState_)
    for (const CellQuantity& quantity : hydraulicStateQuantities()) writeRestartQuantity(quantity.name, t, quantity.get);
  if (writeMorphology_) writeMorphology(t);
  if (writeSuspension_) writeSuspension(t);
  if (writeVegetation_) writeVegetation(t);
  writeCouplingSeries(t);
  writeKeptStates(t);
  flushOutput();
}

// After the first successful flush each output is flushed at once. Before that, one callback is
// set up and later outputs only add to the open file, which the callback then flushes as a whole.
void RestartHDF5::flushOutput() {
  if (flushed_) {
    h5io::flush(*file_);
    return;
  }
  // (Waiting, it flushes what the outputs until then wrote.) The file, named, goes into the run's
  // results file.
  if (!firstFlush_)
    firstFlush_ = std::make_unique<Korvella::AtRunStart>([this] {
      try {
        h5io::flush(*file_);
        flushed_ = true;
      } catch (const h5io::Exception& e) {
        failWriting(e);
      }
      // Only now does the file have the name the link points to.
      if (Korvella::getSettings().resultsFile) linkIntoResultsFile();
    });
}

namespace {

// An interface's name as an HDF5 link name, and back.
std::string linkName(const std::string& name) {
  std::string link;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // The percent sign is escaped too, or a name that already contains "%2F" would come back as a
    // slash: "a/b%2F" becomes "a%2Fb%252F". A slash would open a subgroup, and "." alone means the
    // current group in HDF5, so a leading dot is escaped while "a.b" stays as it is.
    if (name[i] == '%') link += "%25";
    else if (name[i] == '/') link += "%2F";
    else if (name[i] == '.' && i == 0) link += "%2E";
    else link += name[i];
  }
  return link;
}

std::string interfaceName(const std::string& link) {
  std::string name;
  for (std::size_t i = 0; i < link.size(); ++i) {
    // Near the end the piece is shorter than three characters and matches no code, so it is taken
    // as it stands. A match skips two more characters besides the loop's own step, so a decoded
    // percent sign is not read again: "%252F" gives "%2F" and not a slash.
    const std::string code = link.substr(i, 3);
    if (code == "%25" || code == "%2F" || code == "%2E") {
      name += code == "%25" ? '%' : code == "%2F" ? '/' : '.';
      i += 2;
    } else {
      name += link[i];
    }
  }
  return name;
}

}  // namespace

void RestartHDF5::writeCouplingSeries(double t) {
  if (region_ == nullptr) return;
  for (const auto& [name, series] : region_->keptCouplingSeries()) {
    const std::vector<double> values = Korvella::flattenKeptSeries(series);
    // An interface without values gets no dataset; readCouplingSeries then leaves it out of its
    // map.
    if (values.empty()) continue;
    writeColumn(h5io::plane::resultPath(h5io::plane::CouplingRestartPath, linkName(name), outputIndex_), values, t);
  }
}

// The output is chosen by the times of the depth, so the series belong to the same index as the
// hydraulic state. A file without the coupling group gives an empty map, and an interface without
// a dataset for this index is passed over; a dataset that is there but unreadable is an error.
std::map<std::string, Korvella::KeptSeries> RestartHDF5::readCouplingSeries(double t) const {
  std::string path;
  const h5io::File file = openRestartFile(path);
  const std::string index = findSolution(
      file, path, h5io::plane::quantityPath(h5io::plane::CellResultsPath, quantityName(Depth)), t, "the coupled exchange");
  std::map<std::string, Korvella::KeptSeries> kept;
  try {
    if (!h5io::exists(file, h5io::plane::CouplingRestartPath)) return kept;
    for (const std::string& link : h5io::listGroups(file, h5io::plane::CouplingRestartPath)) {
      const std::string dataset = h5io::plane::quantityPath(h5io::plane::CouplingRestartPath, link) + "/" + index;
      if (!h5io::exists(file, dataset)) continue;
      const std::string name = interfaceName(link);
      const std::vector<double> values = readColumn(file, path, dataset, anyRows, "the coupled interface '" + name + "'");
      kept[name] = Korvella::unflattenKeptSeries(
          values, "The restart file '" + path + "' (coupled interface '" + name + "')");
    }
  } catch (const h5io::Exception& e) {
    korv::fail("The restart file '" + path + "' holds unreadable coupled series: " + h5io::textAfterNaming(e, path));
  }
  return kept;
}

// The names are escaped as those of the interfaces are. Unlike in writeCouplingSeries, entries
// without values are not left out.
void RestartHDF5::writeKeptStates(double t) {
  if (!keptStates_) return;
  for (const auto& [name, values] : keptStates_())
    writeColumn(h5io::plane::resultPath(h5io::plane::StateRestartPath, linkName(name), outputIndex_), values, t);
}

KeptStates RestartHDF5::readKeptStates(double t) const {
  std::string path;
  const h5io::File file = openRestartFile(path);
  const std::string index = findSolution(
      file, path, h5io::plane::quantityPath(h5io::plane::CellResultsPath, quantityName(Depth)), t, "the region's objects");
  KeptStates kept;
  std::vector<std::string> links;
  try {
    // Without the group, as in a file of a run that kept no states, links stays empty and so does
    // the result.
    if (h5io::exists(file, h5io::plane::StateRestartPath)) links = h5io::listGroups(file, h5io::plane::StateRestartPath);
    for (const std::string& link : links) {
      const std::string dataset = h5io::plane::quantityPath(h5io::plane::StateRestartPath, link) + "/" + index;
      if (!h5io::exists(file, dataset)) continue;
      const std::string name = interfaceName(link);
      kept[name] = readColumn(file, path, dataset, anyRows, "the state of '" + name + "'");
    }
  } catch (const h5io::Exception& e) {
    korv::fail("The restart file '" + path + "' holds unreadable states of the region's objects: " +
               h5io::textAfterNaming(e, path));
  }
  return kept;
}

void RestartHDF5::writeElementQuantity(int code, double t) {
  // elementValues_ is one buffer shared by the cell quantities: each gather overwrites it, so its
  // values must go to writeColumn before the next quantity is gathered.
  gather(elementValues_, [&](std::size_t i) { return getElementValue(i, code); });
  writeColumn(h5io::plane::resultPath(h5io::plane::CellResultsPath, quantityName(code), outputIndex_), elementValues_, t);
}

// Returns the dataset's handle so that the caller can attach attributes to it, as writeOutput does
// with the first-step flag.
h5io::DatasetHandle RestartHDF5::writeRestartQuantity(const std::string& name, double t,
                                                      const std::function<double(const Element&)>& value) {
  gather(elementValues_, [&](std::size_t i) { return value(grid_->getElementConst(i)); });
  return writeColumn(h5io::plane::resultPath(h5io::plane::CellRestartPath, name, outputIndex_), elementValues_, t);
}

// Stores the values as one column with a checksum and the output's time. findSolution searches by
// this time and readColumn compares it exactly, so all columns of an output must be given the same
// double.
h5io::DatasetHandle RestartHDF5::writeColumn(const std::string& path, const std::vector<double>& values,
                                             double t) const {
  return h5io::write(*file_, path, values.data(), {values.size(), 1}, h5io::Storage::Checksummed)
      .setAttribute(h5io::plane::TimeAttribute, t);
}

// Reads one column and returns it only after its shape, its checksum errors, its time and its
// values have been dealt with. The values stay in a local vector until then, so a refusal here
// changes nothing in the grid.
std::vector<double> RestartHDF5::readColumn(const h5io::File& file, const std::string& path,
                                            const std::string& dataset, std::size_t rows,
                                            const std::string& what) const {
  std::vector<double> values;
  try {
    h5io::Dataset read = h5io::openDataset(file, dataset);
    // With anyRows the dataset's own row count is accepted and just the single column is required;
    // otherwise the rows must match too, as callers use the row as the cell's number.
    if (rows == anyRows) read.checkDimensions(read.readDimensions()[0], 1);
    else read.checkDimensions(rows, 1);
    read.readInto(values);
  } catch (const h5io::DamagedData& damage) {
    failDamaged(path, dataset, damage);
  } catch (const h5io::Exception& e) {
    korv::fail("The restart file '" + path + "' lacks " + what + ": " + h5io::textAfterNaming(e, path));
  }
  const std::size_t slash = dataset.rfind('/');
  // The time is compared only for datasets of the output findSolution chose: with index "7" that
  // is a path ending in "/7". The comparison is exact because writeColumn gave every field of an
  // output the same value; a field of 120 s under an output of 60 s stops the run.
  if (solution_ && slash != std::string::npos && dataset.compare(slash + 1, std::string::npos, solution_->index) == 0) {
    const double time = readFiniteAttribute(file, path, dataset, h5io::plane::TimeAttribute, what);
    if (time != solution_->time)
      korv::fail("The restart file '" + path + "' holds in its dataset '" + dataset + "' the time " + numberText(time) +
                 " s, but its output " + solution_->index + " is that of " + numberText(solution_->time) +
                 " s: the file's outputs were exchanged or damaged. A run continues only from the fields of one time.");
  }
  // Stops at the first value that is NaN or infinite; the message counts rows from 1, so i = 0 is
  // row 1.
  for (std::size_t i = 0; i < values.size(); ++i)
    if (!std::isfinite(values[i]))
      korv::fail("The restart file '" + path + "' holds " + numberText(values[i]) + " in row " + std::to_string(i + 1) +
                 " of " + std::to_string(values.size()) + " of its dataset '" + dataset +
                 "': a run continues only from finite values.");
  return values;
}

double RestartHDF5::readFiniteAttribute(const h5io::File& file, const std::string& path, const std::string& dataset,
                                        const std::string& name, const std::string& what) {
  double value = 0.0;
  try {
    value = h5io::readAttribute(file, dataset, name);
  } catch (const h5io::DamagedData& damage) {
    failDamaged(path, dataset, damage);
  } catch (const h5io::Exception& e) {
    korv::fail("The restart file '" + path + "' lacks " + what + ": " + h5io::textAfterNaming(e, path));
  }
  if (!std::isfinite(value))
    korv::fail("The restart file '" + path + "' holds " + numberText(value) + " in the attribute '" + name +
               "' of its dataset '" + dataset + "': a run continues only from finite values.");
  return value;
}

// Separates a quantity the file does not keep, for which callers have their own way on, from a
// file that cannot be read, which stops the run.
bool RestartHDF5::holdsRestartQuantity(const h5io::File& file, const char* group, const std::string& name,
                                       const std::string& index) const {
  try {
    return h5io::exists(file, h5io::plane::quantityPath(group, name) + "/" + index);
  } catch (const h5io::Exception& e) {
    korv::fail("The restart file '" + file.getName() + "' cannot be read: " + h5io::textAfterNaming(e, file.getName()));
  }
}

void RestartHDF5::restoreRestartCells(const h5io::File& file, const std::string& path,
                                      const std::vector<CellQuantity>& list, const std::string& index) {
  // All quantities are read before the first cell is set, so a missing or damaged one leaves the
  // grid as it was. read[q] belongs to list[q], with one row per cell.
  std::vector<std::vector<double>> read;
  for (const CellQuantity& quantity : list)
    read.push_back(readCellArray(file, path, quantity.name, index, "the " + quantity.name, h5io::plane::CellRestartPath));
  for (std::size_t i = 0; i < grid_->getNumElements(); ++i)
    for (std::size_t q = 0; q < list.size(); ++q) list[q].set(grid_->getElement(i), read[q][i]);
}

double RestartHDF5::getElementValue(std::size_t element, int code) const {
  const ConsVar& state = grid_->getElementConst(element).consVar_;
  switch (code) {
    case Depth:
      return restartDepth(state, minWaterDepth_);
    case VelocityX:
      return state.u_;
    case VelocityY:
      return state.v_;
    default:
      KORV_ASSERT(false, unit, "unhandled value type " + std::to_string(code));
      return 0.0;
  }
}

h5io::File RestartHDF5::openRestartFile(std::string& path) const {
  // Set before the file is opened, so that the messages here and in the callers name the resolved
  // path.
  path = Korvella::resolvePath(prefix_, "");
  Korvella::getMessageReporter().report(4, "restart file -> open initial file " + path + " for continue.");
  try {
    h5io::File file = h5io::openFile(path, h5io::ReadOnly);
    Korvella::getMessageReporter().report(4, "restart file -> restart file opened successfully");
    checkGeometry(path);
    return file;
  } catch (const h5io::Exception& e) {
    korv::fail("The restart file '" + path + "' of the region '" + subDomainName_ +
               "' cannot be read: " + h5io::textAfterNaming(e, path));
  }
}

// Compares the file's mesh with the grid's by digest and stops the run for another mesh. For the
// same mesh with its nodes in another order it sets storedNode_; in the other cases that is null.
void RestartHDF5::checkGeometry(const std::string& path) const {
  const Grid::MeshIdentity& mesh = grid_->getMeshIdentity();
  // Cleared first, so that the node order of a file checked earlier is not applied to this one.
  storedNode_ = nullptr;
  if (mesh.digest.empty()) return;
  // The command file's check said what it found; here only another mesh stops the run.
  const Korvella::MeshFit& fit = grid_->restartFit(path, [&] {
    return Korvella::judgePlaneRestart(subDomainName_, "the restart file '" + path + "'", path,
                                       "the mesh '" + mesh.file + "'", mesh.digest, [this] { return grid_->meshPlan(); });
  });
  if (fit.kind == Korvella::MeshFit::Kind::other) korv::fail(fit.text);
  // Points into the fit the grid handed out by reference, so the grid must keep that fit for as
  // long as storedNode_ is used.
  if (fit.kind == Korvella::MeshFit::Kind::renumbered) storedNode_ = &fit.storedNode;
}

// Finds the output in the group by its time and returns its index. It also sets solution_, against
// which readColumn checks the fields, so it has to be called before the fields are read.
std::string RestartHDF5::findSolution(const h5io::File& file, const std::string& path, const std::string& group,
                                      double t, const std::string& neededBy) const {
  std::vector<std::string> names;
  std::vector<double> times;
  // Declared outside the try block so that the handler can name the dataset whose attribute was
  // being read.
  std::string dataset;
  try {
    if (!h5io::exists(file, group)) {
      const bool cell = group.rfind(h5io::plane::CellResultsPath, 0) == 0;
      korv::fail("The restart file '" + path + "' holds no " + (cell ? "cell" : "node") + " quantity '" +
                 group.substr(group.rfind('/') + 1) + "' for " + neededBy + " to continue from.");
    }
    names = h5io::listDatasets(file, group);
    for (const std::string& name : names) {
      dataset = group + "/" + name;
      times.push_back(h5io::readAttribute(file, dataset, h5io::plane::TimeAttribute));
    }
  } catch (const h5io::DamagedData& damage) {
    failDamaged(path, dataset, damage);
  } catch (const h5io::Exception& e) {
    korv::fail("The restart file '" + path + "' holds no readable solutions: " + h5io::textAfterNaming(e, path));
  }
  if (names.empty())
    korv::fail("The restart file '" + path + "' holds no solution in '" + group + "'.");
  // The number of names stands for "not found" until a time matches.
  std::size_t found = names.size();
  // A negative time asks for the latest output, chosen by its time and not by its place in the
  // list; of equal times the first listed is taken.
  if (t < 0.0) {
    found = 0;
    for (std::size_t i = 1; i < times.size(); ++i)
      if (times[i] > times[found]) found = i;
  } else {
    // Takes the first listed time less than 0.001 s away: for 120 s a stored 120.0004 fits and
    // 120.0015 does not.
    for (std::size_t i = 0; i < times.size() && found == names.size(); ++i)
      if (std::fabs(times[i] - t) < 0.001) found = i;
  }
  if (found == names.size())
    korv::fail("The restart file '" + path + "' holds no solution within 0.001 s of the time " +
               numberText(t) + " in '" + group + "'.");
  solution_ = Solution{names[found], times[found]};
  return names[found];
}

std::vector<double> RestartHDF5::readCellArray(const h5io::File& file, const std::string& path,
                                               const std::string& quantity, const std::string& index,
                                               const std::string& what, const char* group) const {
  return readColumn(file, path, h5io::plane::quantityPath(group, quantity) + "/" + index, grid_->getNumElements(),
                    what + " of the mesh's " + std::to_string(grid_->getNumElements()) + " cells");
}

void RestartHDF5::reportCellSolution(double t) {
  std::ostringstream found;
  found << "Cell-centered flow solution for time " << t << " was found.";
  Korvella::getMessageReporter().report(4, found.str());
}

// Collects the fields of one output and hands them to restoreHydraulics together at the end, so a
// field that fails to read stops the run before the grid is changed. The returned flags tell the
// caller what the file had beyond depth and velocities.
ContinuedHydraulics RestartHDF5::readHydraulics(double t) {
  std::string path;
  const h5io::File file = openRestartFile(path);
  const std::string index = findSolution(
      file, path, h5io::plane::quantityPath(h5io::plane::CellResultsPath, quantityName(Depth)), t, "the hydraulic state");
  HydraulicArrays arrays;
  arrays.depth = readCellArray(file, path, quantityName(Depth), index, "the hydraulic state");
  arrays.u = readCellArray(file, path, quantityName(VelocityX), index, "the hydraulic state");
  arrays.v = readCellArray(file, path, quantityName(VelocityY), index, "the hydraulic state");
  // A file written before it kept them has no held depths and fully-wet flags, nor friction
  // values.
  ContinuedHydraulics continued;
  const std::string& friction = frictionValueQuantity().name;
  continued.frictionValues = holdsRestartQuantity(file, h5io::plane::CellRestartPath, friction, index);
  if (continued.frictionValues)
    arrays.frictionValue = readCellArray(file, path, friction, index, "the friction values", h5io::plane::CellRestartPath);
  // writeOutput writes the held depths and the fully-wet flags together, so the first stands for
  // both: if it is there and the flags are not, that is an error and not an older file.
  if (holdsRestartQuantity(file, h5io::plane::CellRestartPath, heldDepthName, index)) {
    arrays.heldDepth = readCellArray(file, path, heldDepthName, index, "the held depths", h5io::plane::CellRestartPath);
    arrays.fullyWet = readCellArray(file, path, fullyWetName, index, "the fully-wet flags", h5io::plane::CellRestartPath);
    const std::string dataset = h5io::plane::quantityPath(h5io::plane::CellRestartPath, heldDepthName) + "/" + index;
    continued.firstStepTaken =
        readFiniteAttribute(file, path, dataset, firstStepTakenName, "whether its run had taken its first step") > 0.5;
  }
  // The first quantity stands for the whole list, which is written completely or not at all; once
  // it is found, each of the others must be there too.
  if (holdsRestartQuantity(file, h5io::plane::CellRestartPath, hydraulicStateQuantities().front().name, index))
    for (const CellQuantity& quantity : hydraulicStateQuantities())
      arrays.hydraulicState.push_back(
          readCellArray(file, path, quantity.name, index, "the hydraulic state", h5io::plane::CellRestartPath));
  restoreHydraulics(*grid_, arrays, minWaterDepth_);
  Korvella::getMessageReporter().report(4, "readHydraulics successfully.");
  return continued;
}

}  // namespace KorvPlane
