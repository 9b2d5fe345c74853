// The text Tecplot files of a river chain; the values every Tecplot profile reads.
#include "KORVchain/outputs/KCTecplotOutputs.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/grid/KCElement.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/grid/KCSoilDescription.h"
#include "KORVchain/hydraulics/KCTimeStep.h"
#include "KORVcore/MessageReporter.h"

#include <iomanip>
#include <sstream>

namespace KorvChain {

// Gives an empty vector both for a section without soils and for a first soil without a control
// volume, so callers can work from its size alone. The fractions are returned by value, which lets
// a ProfileRecord keep them while the grid goes on changing.
std::vector<double> firstSoilFractions(CrossSection& section) {
  if (section.getNumSoils() == 0) return {};
  const SoilDescription& soil = section.getSoil(0);
  if (soil.controlVolume_ == nullptr) return {};
  return soil.controlVolume_->getMixture();
}

ProfileRecord profileRecord(Element& element) {
  CrossSection& section = *element.getCrossSection();
  const Tables& tables = section.getTables();
  ProfileRecord r;
  r.distance = section.lCoord_;
  r.talweg = section.getGroundLevel();
  r.leftDike = section.getLeftDike().z;
  r.rightDike = section.getRightDike().z;
  r.meanBottom = section.getMeanBottomSlicesLevel();
  r.area = element.consVar_.area_;
  r.discharge = element.consVar_.discharge_;
  r.numericalDischarge = element.consVar_.dischargeNum_;
  r.concentration = element.susp_.totalC_;
  r.waterSurface = tables.waterLevel_;
  // Takes the discharge from the record, so r.discharge has to be set before this line.
  r.shearStress = bedShearStress(tables.flowArea_, tables.wettedPerimeter_, tables.conveyance_,
                                 r.discharge);
  // The bed load belongs to edges, the record to an element: it takes the mean of the element's
  // two edges. Totals of 2.0 and 3.0 give 2.5.
  r.bedload = 0.5 * (element.getEdge(0)->sediment_.total_ + element.getEdge(1)->sediment_.total_);
  r.beta = firstSoilFractions(section);
  return r;
}

double energyLine(const ProfileRecord& r, double minWaterDepth) {
  return energyLine(r.waterSurface, r.talweg, r.area, r.discharge, minWaterDepth);
}

// A section of n slices gives n + 1 points, so 3 slices give 4; without slices the result is
// empty. The zone headers take their I= from this size.
std::vector<std::pair<double, double>> sectionPoints(CrossSection& section) {
  std::vector<std::pair<double, double>> points;
  if (section.getNumSlices() == 0) return points;
  const Korvella::Node& first = *section.getSlice(0).leftPoint_;
  points.emplace_back(first.y, first.z);
  for (std::size_t s = 0; s < section.getNumSlices(); ++s) {
    const Korvella::Node& right = *section.getSlice(s).rightPoint_;
    points.emplace_back(right.y, right.z);
  }
  return points;
}

namespace {

// The time of a zone's first line.
const Korvella::RecordTime zoneTime = Korvella::labelledTime("ZONE T=\"");

// The profile's variable names; the fractions of `betas` classes.
void profileHeader(std::ostream& out, std::size_t betas) {
  // The twelve fixed names stand in the order in which profileLine prints its values, with the
  // beta columns last. A column added or moved here has to be added or moved there too.
  out << "TITLE = \" Profile \" \n";
  out << "VARIABLES = \"distance \", \"talweg\", \"left dike\", \"right dike\",  \"mean Bottom "
         "Level\", \"WSE\", \"energy line\", \"Q\", \"Qnum\", \"C\", \"Qs\" , \"Tau\"";
  for (std::size_t i = 0; i < betas; ++i) out << ", \"beta" << i << "\"";
  out << "\n";
}

// One element line: the widths of zone 0 or of the later zones. Every line carries `betas`
// fractions, -1e32 where its cross section has fewer.
void profileLine(std::ostream& out, const ProfileRecord& r, double energy, std::size_t betas,
                 bool zeroZone) {
  // A width holds for the next value only and is set again for each one, while the precision stays
  // on the stream until it is changed.
  out << std::setprecision(8) << std::setw(12) << r.distance << std::setw(zeroZone ? 12 : 18)
      << r.talweg << std::setw(16) << r.leftDike << std::setw(16) << r.rightDike
      << std::setw(16) << r.meanBottom;
  for (double value : {r.waterSurface, energy, r.discharge, r.numericalDischarge,
                       r.concentration, r.bedload})
    out << std::setw(18) << value;
  // The shear stress alone is printed with 6 digits; the 8 digits are put back at once for the
  // fractions after it.
  out << std::setprecision(6) << std::setw(16) << r.shearStress << std::setprecision(8);
  for (std::size_t i = 0; i < betas; ++i)
    out << std::setw(18) << (i < r.beta.size() ? r.beta[i] : -1e32);
  out << "\n";
}

}  // namespace

Tecplot::Tecplot(double minWaterDepth, Grid& grid, TimeStep& timeStep, const std::string& prefix,
                 double interval)
    : Output(grid, timeStep, interval, minWaterDepth), trouble_(prefix + "_tec.dat") {}

void Tecplot::initialize(int) {
  records_.resize(grid_.getNumElements());
  // The first element's section fixes the number of beta columns for the whole file. With 3
  // columns, a section of 5 fractions prints its first 3.
  betaCount_ = grid_.getNumElements() > 0
                   ? firstSoilFractions(*grid_.getElement(0).getCrossSection()).size()
                   : 0;
  std::ostringstream header;
  // A true result ends the set-up here, before zone 0 is written.
  profileHeader(header, betaCount_);
  if (openRecords(file_, trouble_.path(), header.str(), {zoneTime, true},
                  [this] { trouble_.check(false, "could not be created"); }))
    return;
  std::ostream& out = file_;
  // Zone 0 is written directly by the calling thread, as no worker has been started yet. I= must
  // equal the number of lines that follow, one per element.
  out << "ZONE T=\"0\", I=" << grid_.getNumElements() << ", F = POINT\n";
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
    const ProfileRecord r = profileRecord(grid_.getElement(i));
    profileLine(out, r, energyLine(r, minWaterDepth_), betaCount_, true);
  }
  out << "\n";
  file_.written();
}

void Tecplot::write(double) {
  // The worker reads time_ and records_ and writes to file_ in run, so it has to be done before
  // they are touched. Without this wait a zone could mix the values of two output times.
  join();
  time_ = timeStep_.getTime();
  records_.resize(grid_.getNumElements());
  for (std::size_t i = 0; i < records_.size(); ++i) records_[i] = profileRecord(grid_.getElement(i));
  // Started last, once the snapshot is complete; from here until the next join the members that
  // run uses belong to the worker.
  start();
}

// The join stands between the last record and the close, so that the file is not closed while run
// is still writing its zone.
void Tecplot::finalize(double t) {
  if (wentOnAfterLastRecord(t)) record(t);
  join();
  file_.close();
}

// Works from the snapshot alone and does not read the grid, which the calculation may already be
// changing. The energy line is computed here, from the copied values.
void Tecplot::run() {
  std::ostream& out = file_;
  // The time is right-aligned in 25 characters: 3600 is printed as 21 blanks and "3600". Its 15
  // digits apply to the title only, as profileLine sets 8 again for its values.
  out << "ZONE T=\"" << std::setprecision(15) << std::setw(25) << time_
      << " \", I= " << records_.size() << ", F = POINT \n";
  for (const ProfileRecord& r : records_) profileLine(out, r, energyLine(r, minWaterDepth_), betaCount_, false);
  out << "\n";
  file_.written();
}

// The parameter sectionName is moved from, so the file name is built from the member sectionName_.
// This relies on sectionName_ being declared before trouble_ in the class, since members are
// initialized in the order of their declaration.
TecplotCS::TecplotCS(double minWaterDepth, Grid& grid, TimeStep& timeStep,
                     const std::string& prefix, double interval, std::string sectionName)
    : Output(grid, timeStep, interval, minWaterDepth), sectionName_(std::move(sectionName)),
      trouble_(prefix + sectionName_ + "_tec.dat") {}

// The file is opened once the output is bound to its cross section.
void TecplotCS::initialize(int) {
  if (element_ == nullptr) return;  // reported at the binding
  CrossSection& section = *element_->getCrossSection();
  const auto points = sectionPoints(section);
  const double wse = section.getTables().waterLevel_;
  std::ostream& out = file_;
  if (openRecords(file_, trouble_.path(), "TITLE = \"  \" \nVARIABLES = \"y\", \"wse\", \"z\"\n", {zoneTime, true},
                  [this] { trouble_.check(false, "could not be created"); })) {
    // The stream's precision as the zones before left it (zone 0 sets 8, later zones 15).
    out << std::setprecision(keptRecords() > 1 ? 15 : 8);
    return;
  }
  out << "ZONE T=\"0\", I=" << points.size() << ", F = POINT\n";
  out << std::setprecision(8);
  // The section has a single water level, which is repeated on each line because the point format
  // wants a value for every variable at every point.
  for (const auto& [y, z] : points)
    out << std::setw(12) << y << std::setw(16) << wse << std::setw(12) << z << "\n";
  out << "\n";
  file_.written();
}

// There is no worker here: the points are read from the section and written before the call
// returns. An output that was not bound to an element writes nothing.
void TecplotCS::write(double) {
  if (element_ == nullptr) return;
  CrossSection& section = *element_->getCrossSection();
  const auto points = sectionPoints(section);
  const double wse = section.getTables().waterLevel_;
  std::ostream& out = file_;
  // The time takes the precision the stream was left with.
  out << "ZONE T=\"" << timeStep_.getTime() << " \", I= " << points.size() << ", F = POINT \n";
  // Set after the title, so it also decides the digits of the next zone's time. After zone 0 a
  // time of 1234567.891 is printed as 1234567.9, in the zones after that in full.
  out << std::setprecision(15);
  for (const auto& [y, z] : points)
    out << std::setw(20) << y << std::setw(20) << wse << std::setw(20) << z << "\n";
  out << "\n";
  file_.written();
}

TecplotFlux::TecplotFlux(double minWaterDepth, Grid& grid, TimeStep& timeStep,
                         const std::string& prefix, double interval)
    : Output(grid, timeStep, interval, minWaterDepth), trouble_(prefix + "tecFlux.dat") {}

// Both suspended columns are declared whether or not the cross sections have soils, as every
// line carries them.
void TecplotFlux::initialize(int) {
  // The count is taken once from the first element's section and then holds for the header and for
  // each line that run writes.
  classCount_ = grid_.getNumElements() > 0
                    ? firstSoilFractions(*grid_.getElement(0).getCrossSection()).size()
                    : 0;
  std::ostringstream header;
  header << "TITLE = \" Profile \" \n"
         << "VARIABLES = \"distance \", \"Q\", \"Q2/A\", \"sedimentFlux\"";
  for (std::size_t i = 0; i < classCount_; ++i) header << ", \"Qb class" << i << "\"";
  header << ", \"Susp Flux tot advect\", \"Susp Flux tot diff\"\n";
  // The result is not needed, as this file has no zone 0 that would have to be left out in a
  // continued run.
  openRecords(file_, trouble_.path(), header.str(), {zoneTime, true},
              [this] { trouble_.check(false, "could not be created"); });
}

void TecplotFlux::write(double) {
  // The same hand-over as in Tecplot: wait for the worker, replace time_ and edgeOutputs_, then
  // start it on the finished snapshot.
  join();
  time_ = timeStep_.getTime();
  copyEdgeRecords(grid_, edgeOutputs_);
  start();
}

void TecplotFlux::finalize(double t) {
  if (wentOnAfterLastRecord(t)) record(t);
  join();
  file_.close();
}

void TecplotFlux::run() {
  std::ostream& out = file_;
  out << "ZONE T=\"" << std::setprecision(15) << std::setw(25) << time_
      << " \", I= " << edgeOutputs_.size() << ", F = POINT \n";
  // Brings the stream back from the 15 digits of the time to 6 for the fluxes.
  out << std::setprecision(6);
  for (const EdgeOutputRecord& edge : edgeOutputs_) {
    // The cast prints the edge number as a plain unsigned integer, whatever type the field has.
    out << std::setw(10) << static_cast<unsigned>(edge.number) << " " << std::setw(14)
        << edge.massFlux << " " << std::setw(14) << edge.momentumFlux << " " << std::setw(17)
        << edge.bedloadFlux << " ";
    // Keeps the lines as long as the header: with 3 classes and an edge holding 2 values, the
    // third column is 0. Values beyond classCount_ are not printed.
    for (std::size_t c = 0; c < classCount_; ++c)
      out << std::setw(17) << (c < edge.fluxL.size() ? edge.fluxL[c] : 0.0) << " ";
    out << std::setw(18) << edge.advectiveSuspFlux << " " << std::setw(20)
        << edge.diffusiveSuspFlux << "\n";
  }
  out << "\n";
  file_.written();
}

}  // namespace KorvChain
