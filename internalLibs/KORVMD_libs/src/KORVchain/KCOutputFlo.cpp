// "<region>_out.dat": fields tab-separated, left-aligned in their widths, with the precision of
// significant digits each column states.
#include "KORVchain/KCHydraulicOutputs.h"

#include "KORVchain/KCCrossSection.h"
#include "KORVchain/KCGrid.h"
#include "KORVchain/KCTimeStep.h"
#include "KORVcore/Settings.h"

#include <cmath>
#include <iomanip>

namespace KorvChain {

namespace {

// The longest heading has 27 characters and still fits. The width is a minimum: a longer section
// name is not cut but shifts the rest of its line, where the tabs still separate the fields.
constexpr int column = 28;

// The width applies to the next field only and must be set again for each name, whereas left
// alignment stays on the stream once initialize() has set it. The tab goes before every name but
// the first, so no line ends in one.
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
  // Reads the levels at the moment of construction. The bed can move during a run, so a new object
  // is built per element and per output instead of being kept.
  explicit Levels(const CrossSection& section)
      : thalweg(section.getGroundLevel()), leftDam(section.getLeftDike().z),
        rightDam(section.getRightDike().z), meanBottom(section.getMeanBottomSlicesLevel()) {}
  double thalweg;
  double leftDam;
  double rightDam;
  double meanBottom;
};

}  // namespace

OutputFlo::OutputFlo(Grid& grid, TimeStep& timeStep, const std::string& path, double interval,
                     double minWaterDepth)
    : Output(grid, timeStep, interval, minWaterDepth) {
  open(file_, path + "_out.dat");
}

// Writes the start state once, ahead of the blocks from write(). It also switches the stream to
// left alignment, which write() relies on without setting it again.
void OutputFlo::initialize(int) {
  const double g = Korvella::getSettings().gravity;
  std::ostream& out = file_;
  out << std::left << "Start State at the beginning of the simulation:\n";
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
    // Energy head is level plus velocity head: z = 250, q = 30 and area 10 give 250 + 3 * 3 /
    // 19.62 = 250.459 with g = 9.81. A dry element has no velocity, so its head is the water
    // level.
    const double head = area > 0.0 ? z + (q / area) * (q / area) / (2.0 * g) : z;
    // A precision stays in force until the next one is set, so the order of the fields matters.
    // The thalweg gets 6 significant digits and the later numbers 8: 1234.5678 appears as 1234.57
    // in the first case and in full in the second.
    out << std::setw(column) << section.getSectionName() << "\t" << std::setprecision(8)
        << std::setw(column) << section.lCoord_ << "\t" << std::setprecision(6)
        << std::setw(column) << levels.thalweg << "\t" << std::setprecision(8)
        << std::setw(column) << levels.leftDam << "\t" << std::setw(column) << levels.rightDam
        << "\t" << std::setw(column) << levels.meanBottom << "\t" << std::setw(column) << z
        << "\t" << std::setw(column) << head << "\t" << std::setw(column) << area << "\t"
        << std::setw(column) << q << "\t" << std::setw(column) << 0.0 << "\t"
        << std::setw(column) << element.length_ << "\n";
  }
  out << "\n";
  // Pushes the finished block out of the stream's buffer, so the file can be read while the run
  // goes on.
  out.flush();
}

// Appends one block: the time step and what limited it, the fluxes of all edges, then the state of
// all elements. The time printed is the time step's own, not the argument.
void OutputFlo::write(double) {
  const double g = Korvella::getSettings().gravity;
  std::ostream& out = file_;
  out << std::setprecision(20) << "time_[s]:\t" << std::setw(20) << timeStep_.getTime()
      << "\ttime_step_[s]:\t" << std::setw(20) << timeStep_.getTimeStep() << "\n";
  out << "velocity_u_[m/s]:\t" << std::setw(20) << timeStep_.getLimitingVelocity()
      << "\twave_speed_c_[m/s]:\t" << std::setw(20) << timeStep_.getLimitingCelerity();
  // The limiting element may be null; the clause is then left out and the line still ends
  // normally.
  if (const Element* limiting = timeStep_.getLimitingElement())
    out << "\tElement responsible for time step: "
        << limiting->getCrossSection()->getSectionName();
  out << "\n";
  // The width 11 is the length of this heading, and the index below uses the same width, so the
  // two must change together.
  out << std::setw(11) << "Edge_number";
  for (const char* name : {"Mass_Flux_[m3/s]", "Momentum_Flux_[m4/s2]",
                           "Total_Bedload_Flux_[m3/s]", "Advective_Susp_Flux_[-]",
                           "Diffusive_Susp_Flux_[-]"})
    out << "\t" << std::setw(column) << name;
  out << "\n";
  for (std::size_t i = 0; i < grid_.getNumEdges(); ++i) {
    const Edge& edge = grid_.getEdge(i);
    out << std::setprecision(4) << std::setw(11) << edge.getIndex() << std::setprecision(6)
        << "\t" << std::setw(column) << edge.tmpVar_.massFlux_ << "\t" << std::setw(column)
        << edge.tmpVar_.momentumFlux_ << "\t" << std::setw(column) << edge.sediment_.total_ << "\t"
        << std::setw(column) << 0.0 << "\t" << std::setw(column) << 0.0 << "\n";
  }
  out << "\n";
  header(out, {"cross_section", "distance_[m]", "z_talweg_[m_asl]", "z_left_dam_[m_asl]",
               "z_right_dam_[m_asl]", "z_mean_bottom_[m_asl]", "wse_[m_asl]",
               "energy_head_[m_asl]", "total_wetted_area_[m2]", "reduced_wetted_area_[m2]",
               "edge_avg'd_discharge_[m3/s]", "numerical_discharge_[m3/s]", "velocity_[m/s]",
               "Froude_number_[-]", "bed_shear_stress_[N/m2]", "transport_capacity_[m3/s]",
               "total_concentration_[-]"});
  // Set once for the whole table, because the edge rows above leave the precision at 6.
  out << std::setprecision(8);
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
    const Element& element = grid_.getElement(i);
    const CrossSection& section = *element.getCrossSection();
    const Tables& tables = section.getTables();
    const Levels levels(section);
    // A value of exactly 0 means that no separate output level is set, and the level of the tables
    // is used instead.
    const double z = element.tmpVar_.outputWaterLevel_ != 0.0 ? element.tmpVar_.outputWaterLevel_
                                                              : tables.waterLevel_;
    const double q = element.consVar_.discharge_;
    const double reduced = tables.flowArea_;
    const double width = tables.surfaceWidth_;
    // Compares the mean depth, flow area over surface width, with the limit; testing the width
    // first avoids a division by zero. Area 30 and width 20 give 1.5 m, so a limit of 0.05 lets
    // the velocity head count.
    const bool deep = width > 0.0 && minWaterDepth_ < reduced / width;
    const double head = deep ? z + (q / reduced) * (q / reduced) / (2.0 * g) : z;
    out << std::setw(column) << section.getSectionName();
    // The order must match the header above, since nothing else ties a value to its heading. The
    // total wetted area comes first, then the flow area that the velocity is based on.
    for (double value : {section.lCoord_, levels.thalweg, levels.leftDam, levels.rightDam,
                         levels.meanBottom, z, head, element.consVar_.area_, reduced, q,
                         element.consVar_.dischargeNum_})
      out << "\t" << std::setw(column) << value;
    // This test is wider than the one for the head: a shallow element still gets a velocity
    // although its head is the bare level. With q = 60, area 30 and width 20, v is 2 and the
    // Froude number 2 / sqrt(9.81 * 1.5) = 0.521. Otherwise the Froude column holds "-", which a
    // reader of the file must accept as text.
    if (reduced != 0.0 && width > 0.0) {
      const double v = q / reduced;
      out << "\t" << std::setw(column) << v << "\t" << std::setw(column)
          << v / std::sqrt(g * reduced / width);
    } else {
      out << "\t" << std::setw(column) << 0 << "\t" << std::setw(column) << "-";
    }
    const double tau =
        bedShearStress(tables.flowArea_, tables.wettedPerimeter_, tables.conveyance_, q);
    out << "\t" << std::setw(column) << tau << "\t" << std::setw(column)
        << element.sediment_.totalCapacity_ << "\t" << std::setw(column) << 0.0 << "\n";
  }
  out << "\n";
  out.flush();
}

}  // namespace KorvChain
