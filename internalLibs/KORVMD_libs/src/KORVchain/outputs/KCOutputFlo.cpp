// "<region>_out.dat": fields tab-separated, left-aligned in their widths, with the precision of
// significant digits each column states.
#include "KORVchain/outputs/KCHydraulicOutputs.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/hydraulics/KCTimeStep.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/Settings.h"

#include <cmath>
#include <iomanip>

namespace KorvChain {

namespace {

// A minimum width: a longer name or number is printed in full and shifts the rest of its line,
// while the tabs still separate the fields.
constexpr int column = 28;

// setw holds for the next item only, so it is repeated for each name. The tab goes out before setw
// and is therefore not padded, and the line ends without one.
void header(std::ostream& out, std::initializer_list<const char*> names) {
  bool first = true;
  for (const char* name : names) {
    out << (first ? "" : "\t") << std::setw(column) << name;
    first = false;
  }
  out << "\n";
}

// Levels of the cross section: thalweg, left and right dam, mean bottom.
struct Levels {
  // The levels are copied at construction, so an object does not follow a bed that changes later.
  explicit Levels(const CrossSection& section)
      : thalweg(section.getGroundLevel()), leftDam(section.getLeftDike().z),
        rightDam(section.getRightDike().z), meanBottom(section.getMeanBottomSlicesLevel()) {}
  double thalweg;
  double leftDam;
  double rightDam;
  double meanBottom;
};

}  // namespace

// The vector is reused from record to record: resizing to an unchanged count keeps its entries,
// and the loop then overwrites each field it names.
void copyEdgeRecords(Grid& grid, std::vector<EdgeOutputRecord>& records) {
  records.resize(grid.getNumEdges());
  for (std::size_t i = 0; i < grid.getNumEdges(); ++i) {
    const Edge& edge = grid.getEdge(i);
    EdgeOutputRecord& record = records[i];
    record.number = static_cast<int>(edge.getIndex());
    record.massFlux = edge.tmpVar_.massFlux_;
    record.momentumFlux = edge.tmpVar_.momentumFlux_;
    record.bedloadFlux = edge.sediment_.total_;
    record.advectiveSuspFlux = edge.advecDiff_.advectiveSum_;
    record.diffusiveSuspFlux = edge.advecDiff_.diffusiveSum_;
    record.fluxL = edge.sediment_.classFlux_;
  }
}

OutputFlo::OutputFlo(Grid& grid, TimeStep& timeStep, const std::string& path, double interval,
                     double minWaterDepth, const Korvella::ISedParameters* sedParameters)
    : Output(grid, timeStep, interval, minWaterDepth), path_(path + "_out.dat"), sedParameters_(sedParameters) {}

void OutputFlo::initialize(int) {
  // A block: its time and speeds, the edges' head line, a line per edge, a blank line, the
  // sections' head line, a line per cross section and a blank line.
  const std::size_t lines = grid_.getNumEdges() + grid_.getNumElements() + 6;
  // With 9 edges and 8 elements a block has 23 lines, and the last rule accepts no other count, so
  // a change to the lines that run prints must be matched in the 6 above. The header is empty
  // because the start table depends on the state, and the interval of 0.0 lets openRecords put in
  // the output's own. The flag set here is this class's own, not the private list of that name in
  // Output.
  continued_ = openRecords(file_, path_, "",
                           {Korvella::labelledTime("time_[s]:"), true, 0.0,
                            [lines](std::size_t, std::size_t held) { return held == lines; }},
                           true);
  const double g = Korvella::getSettings().gravity;
  std::ostream& out = file_;
  // Alignment stays set on the stream and run never sets it, so this must come before the return
  // for continued files.
  out << std::left;
  // A continued file already has its start table, which must not appear a second time among the
  // records.
  if (continued_) return;
  out << "Start State at the beginning of the simulation:\n";
  header(out, {"cross_section", "distance_[m]", "z_talweg_[m_asl]", "z_left_dam_[m_asl]",
               "z_right_dam_[m_asl]", "z_mean_bottom_[m_asl]", "wse_[m_asl]",
               "energy_head_[m_asl]", "total_wetted_area_[m2]", "avg_discharge_[m3/s]",
               "total_concentration_[-]", "element_length_[m]"});
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
    const Element& element = grid_.getElement(i);
    const CrossSection& section = *element.getCrossSection();
    const Levels levels(section);
    const double z = section.getTables().waterLevel_;
    const double area = element.consVar_.area_;
    const double q = element.consVar_.discharge_;
    // For z = 100, q = 10 and area = 5 the velocity is 2 and the head about 100.204. The whole
    // wetted area is used here, whereas run divides by the reduced area and also asks for a
    // minimum depth.
    const double head = area > 0.0 ? z + (q / area) * (q / area) / (2.0 * g) : z;
    // Precision counts significant digits and stays set until changed: a thalweg of 432.12345
    // appears as 432.123, and the 8 set after it holds for the rest of the row.
    out << std::setw(column) << section.getSectionName() << "\t" << std::setprecision(8)
        << std::setw(column) << section.lCoord_ << "\t" << std::setprecision(6)
        << std::setw(column) << levels.thalweg << "\t" << std::setprecision(8)
        << std::setw(column) << levels.leftDam << "\t" << std::setw(column) << levels.rightDam
        << "\t" << std::setw(column) << levels.meanBottom << "\t" << std::setw(column) << z
        << "\t" << std::setw(column) << head << "\t" << std::setw(column) << area << "\t"
        << std::setw(column) << q << "\t" << std::setw(column) << element.susp_.totalC_ << "\t"
        << std::setw(column) << element.length_ << "\n";
  }
  out << "\n";
  file_.written();
}

// Copies the state that run prints. join comes first because run reads the same members, which
// must not be overwritten while an earlier record is still being printed.
void OutputFlo::write(double) {
  join();
  time_ = timeStep_.getTime();
  timeStepSize_ = timeStep_.getTimeStep();
  velocity_ = timeStep_.getLimitingVelocity();
  waveSpeed_ = timeStep_.getLimitingCelerity();
  const Element* limiting = timeStep_.getLimitingElement();
  // Only a pointer to the name is kept, so the section must outlive the printing; null makes run
  // leave the remark out.
  limitingSectionName_ = limiting ? &limiting->getCrossSection()->getSectionName() : nullptr;
  copyEdgeRecords(grid_, edgeOutputs_);
  elementOutputs_.resize(grid_.getNumElements());
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
    const Element& element = grid_.getElement(i);
    const CrossSection& section = *element.getCrossSection();
    const Tables& tables = section.getTables();
    // A weir's level over its element is the level shown.
    const double level = element.tmpVar_.outputWaterLevel_ != 0.0
                             ? element.tmpVar_.outputWaterLevel_
                             : tables.waterLevel_;
    const Levels levels(section);
    const double q = element.consVar_.discharge_;
    // The values are matched to the record's fields by position, so their order here must follow
    // the declaration of ElementRecord.
    elementOutputs_[i] = {levels.thalweg,
                          levels.leftDam,
                          levels.rightDam,
                          levels.meanBottom,
                          element.consVar_.area_,
                          q,
                          element.consVar_.dischargeNum_,
                          element.susp_.totalC_,
                          level,
                          tables.flowArea_,
                          tables.surfaceWidth_,
                          bedShearStress(tables.flowArea_, tables.wettedPerimeter_,
                                         tables.conveyance_, q),
                          element.sediment_.totalCapacity_};
  }
  // Comes last, when all the members that run takes from this method are filled.
  start();
}

// Differs from Output::finalize by the join: the file may be closed only after the last record has
// been printed.
void OutputFlo::finalize(double t) {
  if (wentOnAfterLastRecord(t)) record(t);
  join();
  file_.close();
}

// Prints one block from the members write filled. Section names and distances are still read from
// the grid, so these must not change meanwhile.
void OutputFlo::run() {
  const double g = Korvella::getSettings().gravity;
  // Without sediment parameters there are no grain classes, and both the head line and the edge
  // rows drop the class columns.
  const std::size_t classes = sedParameters_ ? sedParameters_->getNumGrainClasses() : 0;
  std::ostream& out = file_;
  // Twenty digits exceed the 17 that a double needs to be read back unchanged. The label must stay
  // the one initialize gives to labelledTime, by which a continued run finds the record's time.
  out << std::setprecision(20) << "time_[s]:\t" << std::setw(20) << time_ << "\ttime_step_[s]:\t"
      << std::setw(20) << timeStepSize_ << "\n";
  out << "velocity_u_[m/s]:\t" << std::setw(20) << velocity_ << "\twave_speed_c_[m/s]:\t"
      << std::setw(20) << waveSpeed_;
  if (limitingSectionName_ != nullptr)
    out << "\tElement responsible for time step: " << *limitingSectionName_;
  out << "\n";
  out << std::setw(11) << "Edge_number";
  for (const char* name :
       {"Mass_Flux_[m3/s]", "Momentum_Flux_[m4/s2]", "Total_Bedload_Flux_[m3/s]"})
    out << "\t" << std::setw(column) << name;
  // The class columns stand between the total bedload and the suspended fluxes, in the order the
  // edge rows use: 3 classes make 9 columns in all.
  for (std::size_t c = 0; c < classes; ++c)
    out << "\t" << std::setw(column)
        << "Bedload_flux_d=" + KORVtools::toString(sedParameters_->getGrainDiameter(c)) + "_[m3/s]";
  for (const char* name : {"Advective_Susp_Flux_[-]", "Diffusive_Susp_Flux_[-]"})
    out << "\t" << std::setw(column) << name;
  out << "\n";
  for (const EdgeOutputRecord& edge : edgeOutputs_) {
    out << std::setprecision(4) << std::setw(11) << edge.number << std::setprecision(6);
    for (double value : {edge.massFlux, edge.momentumFlux, edge.bedloadFlux})
      out << "\t" << std::setw(column) << value;
    // An edge whose flux list is shorter than the number of classes gets zeros for the rest, which
    // keeps its row in line with the head line.
    for (std::size_t c = 0; c < classes; ++c)
      out << "\t" << std::setw(column) << (c < edge.fluxL.size() ? edge.fluxL[c] : 0.0);
    out << "\t" << std::setw(column) << edge.advectiveSuspFlux << "\t" << std::setw(column)
        << edge.diffusiveSuspFlux << "\n";
  }
  out << "\n";
  header(out, {"cross_section", "distance_[m]", "z_talweg_[m_asl]", "z_left_dam_[m_asl]",
               "z_right_dam_[m_asl]", "z_mean_bottom_[m_asl]", "wse_[m_asl]",
               "energy_head_[m_asl]", "total_wetted_area_[m2]", "reduced_wetted_area_[m2]",
               "edge_avg'd_discharge_[m3/s]", "numerical_discharge_[m3/s]", "velocity_[m/s]",
               "Froude_number_[-]", "bed_shear_stress_[N/m2]", "transport_capacity_[m3/s]",
               "total_concentration_[-]"});
  out << std::setprecision(8);
  // Record i belongs to grid element i, as write filled it, so the section can be looked up by the
  // same index.
  for (std::size_t i = 0; i < elementOutputs_.size(); ++i) {
    const ElementRecord& e = elementOutputs_[i];
    const CrossSection& section = *grid_.getElement(i).getCrossSection();
    const double q = e.edgeAveragedDischarge;
    const double reduced = e.reducedWettedArea;
    const double width = e.waterSurfaceWidth;
    // Compares the mean depth with the minimum: 6 m2 over a width of 12 m gives 0.5 m. The width
    // test guards this division, and with a minimum of zero or more a true result also means a
    // positive area for the head below.
    const bool deep = width > 0.0 && minWaterDepth_ < reduced / width;
    const double z = e.waterSurfaceElevation;
    const double head = deep ? z + (q / reduced) * (q / reduced) / (2.0 * g) : z;
    out << std::setw(column) << section.getSectionName();
    for (double value : {section.lCoord_, e.talweg, e.leftDam, e.rightDam, e.meanBottom, z, head,
                         e.totalWettedArea, reduced, q, e.numericalDischarge})
      out << "\t" << std::setw(column) << value;
    // A looser test than the one for the head: a shallow section still gets its velocity while its
    // head equals the water surface. With v = 2, an area of 6 and a width of 12 the Froude number
    // is 2 / sqrt(9.81 * 0.5), about 0.90.
    if (reduced != 0.0 && width > 0.0) {
      const double v = q / reduced;
      out << "\t" << std::setw(column) << v << "\t" << std::setw(column)
          << v / std::sqrt(g * reduced / width);
    } else {
      // Both fields are still filled, so that the row keeps its 17 columns.
      out << "\t" << std::setw(column) << 0 << "\t" << std::setw(column) << "-";
    }
    out << "\t" << std::setw(column) << e.bedShearStress << "\t" << std::setw(column)
        << e.transportCapacity << "\t" << std::setw(column) << e.totalConcentration << "\n";
  }
  // This blank line is part of the line count that initialize sets for a whole block.
  out << "\n";
  file_.written();
}

}  // namespace KorvChain
