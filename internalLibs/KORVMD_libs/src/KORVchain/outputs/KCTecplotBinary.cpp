// The binary Tecplot files of a river chain through the TecIO calls.
#include "KORVcore/ResultTimes.h"
#include "KORVchain/outputs/KCTecplotOutputs.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCElement.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/hydraulics/KCTimeStep.h"
#include "KORVcore/GrainMixture.h"

#include "OutputClaims.h"
#include "TecioCalls.h"

#include <limits>
#include <sstream>
#include <utility>

namespace KorvChain {

namespace {

// Before the first output pass: the first pass always writes.
constexpr double beforeEverything = -1e20;
// A fraction of a cross section without a soil description.
constexpr double noFraction = -1e32;

// A time as a zone title: the stream's default notation, 6 significant digits.
std::string timeTitle(double t) {
  // Digits beyond the sixth are lost: 1234567 becomes "1.23457e+06". Times compared with a title
  // must be rounded the same way, see asZoneTime.
  std::ostringstream text;
  text << t;
  return text.str();
}

}  // namespace

// Opens the file either anew or, in a continued run, with the zones up to the restart time kept.
// Returns false after reporting the trouble if that fails; the later writes and the closing then
// do nothing, as they test fileNumber_.
bool TecplotBinary::openFile(const char* title, const std::string& variables,
                             const std::string& scratchDirectory, bool isDouble) {
  const tecio::Int debug = 0;
  const tecio::Int precision = isDouble ? 1 : 0;
  isDouble_ = isDouble;
  tecio::Sequence sequence;
  korv::claimOutputFile(trouble_.path());
  bool opened = false;
  if (const std::optional<double>& from = timeStep_.getContinuedFrom()) {
    const tecio::Int fileType = 0;
    tecio::Int kept = 0;
    // The restart time gets the rounding of the zone times. Otherwise a zone titled 1.23457e+06
    // would compare as later than its own restart time 1234567.
    const double restart = asZoneTime(*from);
    opened = tecio::teciniContinued(title, variables.c_str(), trouble_.path().c_str(), scratchDirectory.c_str(),
                                    &fileType, &precision,
                                    [&](const std::string& zone, double solutionTime) {
                                      const double t = zoneTime(zone, solutionTime);
                                      return Korvella::ContinuedFile::keptAt(t, restart);
                                    },
                                    &kept) == 0;
    zonesKept_ = kept;
    // Set only if zones were kept; the first writeZone then checks them once against its own time.
    continuing_ = kept > 0;
  } else {
    opened = tecio::tecini110(title, variables.c_str(), trouble_.path().c_str(), scratchDirectory.c_str(), &debug,
                              &precision) == 0;
  }
  trouble_.check(opened, "could not be created");
  if (!opened) return false;
  // TecIO works on one current file, so the number must be taken while the file just opened is
  // still the current one. Later calls select the file by it.
  fileNumber_ = tecio::fileNumberOfCurrent();
  tecio::holdFileName(&fileNumber_);
  // The callback captures copies of the number and the path, so it does not reach back into this
  // object.
  named_ = std::make_unique<Korvella::AtRunStart>([number = fileNumber_, path = trouble_.path()] {
    if (tecio::releaseFileName(&number) != 0) Korvella::failUnwritten(path);
  });
  return true;
}

// Takes a TecIO result, where 0 is success. On failure the file is closed first, which sets
// fileNumber_ to -1, so that later calls leave it alone once the error is raised.
void TecplotBinary::require(std::int32_t result) {
  if (result == 0) return;
  closeQuietly();
  Korvella::failUnwritten(trouble_.path());
}

// tecend110 ends whichever file is current, hence the selection before it. A second call returns
// at once because the number is -1 by then.
void TecplotBinary::closeFile() {
  if (fileNumber_ < 0) return;
  tecio::Sequence sequence;
  require(tecio::tecfil(&fileNumber_));
  require(tecio::tecend110());
  fileNumber_ = -1;
}

// Does not go through require, which itself calls this method. If the file cannot be selected,
// tecend110 is left out, as it would end another chain output's file.
void TecplotBinary::closeQuietly() noexcept {
  if (fileNumber_ < 0) return;
  tecio::Sequence sequence;
  if (tecio::tecfil(&fileNumber_) == 0) tecio::tecend110();
  fileNumber_ = -1;
}

// Adds one ordered zone of points x 1 x 1 in block form, so each variable follows as one whole
// array. Every array must hold at least the given number of points, and their order must be that
// of the names given to openFile.
void TecplotBinary::writeZone(const std::string& title, int points, double solutionTime,
                              const std::vector<std::vector<double>>& variables) {
  if (fileNumber_ < 0) return;
  const tecio::Int ordered = tecio::Ordered;
  const tecio::Int count = points, one = 1, zero = 0;
  tecio::Sequence sequence;
  require(tecio::tecfil(&fileNumber_));
  // The exchange clears the flag, so the trimming happens only before the first zone of a
  // continued run.
  if (std::exchange(continuing_, false)) {
    // A writer starting its schedule anew writes the kept zones of its time and later again
    // (zone 0, the start's, stays).
    const double from = asZoneTime(timeStep_.getTime());
    int zones = zonesKept_;
    // The countdown spares the first zone: with 3 kept zones the test sees 3, then 2, and stops at
    // 1. A result of 0 or more is mapped to 0, since require would take a count of dropped zones
    // for a failure.
    require(tecio::dropTrailingZones([&](const std::string& zone, double solutionTime) {
              const double t = zoneTime(zone, solutionTime);
              return zones-- > 1 && !Korvella::ContinuedFile::before(t, from);
            }) < 0 ? -1 : 0);
  }
  require(tecio::teczne110(title.c_str(), &ordered, &count, &one, &one, &zero, &zero, &zero,
                           &solutionTime, &zero, &zero, &one, &zero, &zero, nullptr, nullptr,
                           nullptr, &zero));
  std::vector<float> singles;
  for (const std::vector<double>& values : variables) {
    // The last argument tells TecIO the type behind the pointer: one for double, zero for float.
    // It has to change together with the array passed.
    if (isDouble_) {
      require(tecio::tecdat110(&count, values.data(), &one));
      continue;
    }
    singles.assign(values.begin(), values.end());
    require(tecio::tecdat110(&count, singles.data(), &zero));
  }
}

TecplotBin::TecplotBin(double minWaterDepth, Grid& grid, TimeStep& timeStep, double interval,
                       const std::string& prefix, const std::string& scratchDirectory,
                       const Korvella::ISedParameters& sedParameters)
    : TecplotBinary(grid, timeStep, interval, minWaterDepth),
      scratchDirectory_(scratchDirectory), grainClasses_(sedParameters.getNumGrainClasses()) {
  trouble_ = Korvella::TecplotFileTrouble(prefix + "TecBin.plt");
  nextOutputTime_ = beforeEverything;
}

void TecplotBin::initialize(int) {
  // These 12 names must stay in the order of the array in writeProfile; the grain-class columns
  // follow them.
  std::string names =
      "distance talweg leftDike rightDike   meanBottomLevel WSE   energyLine  Q  Qnum  C Qs Tau";
  for (std::size_t k = 0; k < grainClasses_; ++k) names += " beta" + std::to_string(k);
  if (!openFile("Longitudinal Profile", names, scratchDirectory_, false)) return;
  // One row per variable, so 3 grain classes give 15 rows, each with a value per element.
  values_.assign(12 + grainClasses_, std::vector<double>(grid_.getNumElements()));
  // Kept zones already include the start state, so it is written only into a file without any.
  if (zonesKept_ == 0) writeProfile("0", 0.0);
}

void TecplotBin::write(double) {
  writeProfile(timeTitle(timeStep_.getTime()), timeStep_.getTime());
}

void TecplotBin::finalize(double t) {
  // Adds the end state only if the run went on past the last record, which avoids a doubled zone.
  // It must come before the closing.
  if (wentOnAfterLastRecord(t)) record(t);
  closeFile();
}

void TecplotBin::writeProfile(const std::string& title, double solutionTime) {
  // Without an open file values_ was never sized, so the loop below must not run.
  if (fileNumber_ < 0) return;
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
    const ProfileRecord r = profileRecord(grid_.getElement(i));
    const double fixed[] = {r.distance,  r.talweg,
                            r.leftDike,  r.rightDike,
                            r.meanBottom, r.waterSurface,
                            energyLine(r, minWaterDepth_), r.discharge,
                            r.numericalDischarge, r.concentration,
                            r.bedload,   r.shearStress};
    for (std::size_t v = 0; v < 12; ++v) values_[v][i] = fixed[v];
    // An element with fewer fractions than grain classes is filled up with noFraction, which keeps
    // all columns equally long.
    for (std::size_t k = 0; k < grainClasses_; ++k)
      values_[12 + k][i] = k < r.beta.size() ? r.beta[k] : noFraction;
  }
  writeZone(title, static_cast<int>(grid_.getNumElements()), solutionTime, values_);
}

TecplotCSBin::TecplotCSBin(double minWaterDepth, Grid& grid, TimeStep& timeStep,
                           double interval, std::string sectionName, const std::string& prefix,
                           const std::string& scratchDirectory)
    : TecplotBinary(grid, timeStep, interval, minWaterDepth),
      sectionName_(std::move(sectionName)), scratchDirectory_(scratchDirectory) {
  trouble_ = Korvella::TecplotFileTrouble(prefix + sectionName_ + "tecBin.plt");
  nextOutputTime_ = beforeEverything;
}

// The file is opened once the output is bound to its cross section, so that a set-up that
// fails leaves none behind.
void TecplotCSBin::initialize(int) {
  // The order of the tests matters: an output without an element must not reach openFile, which
  // would create the file.
  if (element_ == nullptr || !openFile("Cross section", " y wse z", scratchDirectory_, true))
    return;
  if (zonesKept_ == 0) writeSection("0");
}

// Reads the time back from the title, because the solution time of these zones is always 0. A
// title that is no number gives infinity, which lies after any restart time.
double TecplotCSBin::zoneTime(const std::string& title, double) const {
  try {
    return std::stod(title);
  } catch (const std::exception&) {
    return std::numeric_limits<double>::infinity();  // no time: not kept
  }
}

// Sends the time through title and back, so 1234567 becomes 1234570 and equals the time read from
// its zone.
double TecplotCSBin::asZoneTime(double t) const { return zoneTime(timeTitle(t), 0.0); }

// A time equal to the next output time still waits: with 100 due, a step ending at 100 writes
// nothing and the first one beyond it does. The argument of write is unused, the time comes from
// the time step.
void TecplotCSBin::writeIfDue() {
  const double t = timeStep_.getTime();
  if (t <= nextOutputTime_) return;
  nextOutputTime_ = Korvella::nextOutputTime(t, interval_);
  write(0.0);
}

void TecplotCSBin::write(double) { writeSection(timeTitle(timeStep_.getTime())); }

void TecplotCSBin::finalize(double t) {
  if (wentOnAfterLastRecord(t)) record(t);
  closeFile();
}

// The zones of a cross section carry their time in the title only.
void TecplotCSBin::writeSection(const std::string& title) {
  if (element_ == nullptr) return;  // reported at the binding
  CrossSection& section = *element_->getCrossSection();
  // The points give y and z; the water level is repeated at each of them and so draws as a
  // horizontal line.
  const auto points = sectionPoints(section);
  std::vector<std::vector<double>> values(3, std::vector<double>(points.size()));
  for (std::size_t p = 0; p < points.size(); ++p) {
    values[0][p] = points[p].first;
    values[1][p] = section.getTables().waterLevel_;
    values[2][p] = points[p].second;
  }
  writeZone(title, static_cast<int>(points.size()), 0.0, values);
}

}  // namespace KorvChain
