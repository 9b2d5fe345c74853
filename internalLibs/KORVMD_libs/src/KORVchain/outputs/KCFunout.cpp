/*
 * Prints a text report of a chain's cross sections: a preamble, one summary row per section, then
 * for each section its slices followed by its hydraulic table. Funout::write drives the helpers,
 * which share one stream, so the fixed notation and the precision set in one place stay in force
 * until changed elsewhere, while a setw holds for the next item alone. Values are taken from the
 * grid as it stands at the call, so the sections and their tables have to be ready by then.
 */
#include "KORVchain/outputs/KCFunout.h"

#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/grid/KCInputTopo.h"
#include "KORVcore/Assertions.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/OutputTextFile.h"
#include "KORVcore/Settings.h"

#include <algorithm>
#include <filesystem>
#include <iomanip>

namespace KorvChain {

namespace {

// Sets no precision of its own: the distance comes out with whatever number of decimals the caller
// left on the stream.
void nameLine(std::ostream& out, const CrossSection& section) {
  out << "      cross-section name:   " << std::setw(20) << section.getSectionName()
      << "            distance:" << std::setw(10) << section.lCoord_ << "\n";
  out << "      ------------------------------\n\n";
}

struct Extent {
  double minimum;
  double maximum;
};

// The limits start reversed, at 1e300 and -1e300, so the first level taken replaces both. A
// section without slices returns zeros instead, which keeps these start values out of the report.
Extent elevations(CrossSection& section) {
  Extent extent{1e300, -1e300};
  if (section.getNumSlices() == 0) return {0.0, 0.0};
  const auto take = [&extent](double z) {
    extent.minimum = std::min(extent.minimum, z);
    extent.maximum = std::max(extent.maximum, z);
  };
  // The left point of the first slice plus the right point of every slice covers the whole
  // profile: three slices give four levels.
  take(section.getSlice(0).leftPoint_->z);
  for (std::size_t j = 0; j < section.getNumSlices(); ++j) take(section.getSlice(j).rightPoint_->z);
  return extent;
}

// Prints one row per point, not per slice, so n slices give n + 1 rows. The flags, friction and
// soil code in a row belong to the slice that ends at that point. The width above the table is the
// sum of the slice widths.
void geometry(std::ostream& out, CrossSection& section, bool soils) {
  double width = 0.0;
  for (std::size_t j = 0; j < section.getNumSlices(); ++j) width += section.getSlice(j).width_;
  const Extent extent = elevations(section);
  out << std::setprecision(2)
      << "      maximum width of the cross-section :                        "
      << std::setw(3) << width << "[m]\n\n";
  out << std::setprecision(6) << "       elevation :  minimum: " << std::setw(10) << extent.minimum
      << " [m.a.s.l]" << "    maximum: " << std::setw(10) << extent.maximum << " [m.a.s.l]\n\n\n\n";
  out << "    table of the cross-section geometry :\n\n"
      << "    number   distance       level     friction   slice type          bottom  "
         "effectiveness  soil code\n"
      << "                  [m]    [m asl.]    [m&.333/s]  MC=0/FP=1   true=1/false=0  1 = "
         "effective\t\t\t\t\n"
      << "                                     /[mm]                     /undefined=2  0 = "
         "ineffect.\n\n";
  // A section without slices ends after the headings, because the first point is read from slice
  // 0.
  if (section.getNumSlices() == 0) return;
  const Korvella::Node& first = *section.getSlice(0).leftPoint_;
  // No slice ends at the first point, so its row stops after number, distance and level.
  out << std::setw(9) << 1 << " " << std::setw(11) << first.y << " " << std::setw(11) << first.z
      << "\n";
  for (std::size_t j = 0; j < section.getNumSlices(); ++j) {
    const CrossSectionSlice& slice = section.getSlice(j);
    // Slice j ends at point j + 2 when counted from 1: slice 0 fills row 2, after the row written
    // above. The precision goes to 6 for the coordinates and back to 2 for the friction value, so
    // it has to be set again in each row.
    out << std::setprecision(5) << std::setw(10) << j + 2 << std::setprecision(6) << std::setw(11)
        << slice.rightPoint_->y << std::setw(12) << slice.rightPoint_->z << std::setprecision(2)
        << std::setw(14) << slice.kValue_ << std::setw(12) << (slice.isMainChannel_ ? 1 : 0)
        << std::setw(16) << (slice.bottom_ ? 1 : 0) << std::setw(15)
        << (slice.flownThrough_ ? 1 : 0);
    // A slice shows its soil index when soils are built, its width is not zero and activ_ is set;
    // if it then has no soil, the column stays blank. The other slices get a dash. The cast is
    // unchecked and relies on soil_ pointing to a SoilDescription.
    if (soils && slice.width_ != 0.0 && slice.activ_ != 0) {
      if (slice.soil_ != nullptr)
        out << std::setw(11) << static_cast<const SoilDescription*>(slice.soil_)->getSoilIndex();
    } else {
      out << std::setw(11) << "-";
    }
    out << "\n";
  }
}

void table(std::ostream& out, CrossSection& section, double minInterval, double maxInterval) {
  out << "\n\n";
  nameLine(out, section);
  out << "      table of the function:\n\n"
      << "           nr       elevat.          area          ared    conveyance         width    "
         "Hperimeter          beta\n"
      << "                   [m asl.]         [m&2]         [m&2]       [m&3/s]           [m]    "
         "       [m]            [-]\n\n";
  const Tables& tables = section.getTables();
  // The level column sets the number of rows, and the other columns are read at the same index, so
  // they must be at least as long.
  const std::vector<double>& levels = tables.getColumn(Tables::level);
  out << std::setprecision(5);
  for (std::size_t row = 0; row < levels.size(); ++row) {
    out << "     " << std::setw(7) << row + 1;
    // This order has to match the headings printed above; beta follows separately because its
    // column is wider and ends the line.
    for (int column : {Tables::level, Tables::area, Tables::flowArea, Tables::conveyance,
                       Tables::width, Tables::perimeter})
      out << std::setw(13) << tables.getColumn(column)[row] << " ";
    out << std::setw(14) << tables.getColumn(Tables::beta)[row] << " \n";
  }
  const Extent extent = elevations(section);
  // Both intervals are just printed here; they do not affect the rows above.
  out << std::setprecision(2) << "        difference of control-points:  minimum dm ="
      << std::setw(6) << minInterval << ", maximum dh =" << std::setw(6) << maxInterval << "\n\n";
  out << std::setprecision(4) << "        level of thalweg = " << std::setw(9) << extent.minimum
      << "   mean bed  = " << std::setw(9) << section.getMeanBottomSlicesLevel() << "\n"
      << "                left dam = " << std::setw(9) << section.getLeftDike().z
      << "   right dam = " << std::setw(9) << section.getRightDike().z << "\n\n";
}

}  // namespace

std::string Funout::fileName() const {
  // The name is built from the resolved path and then normalised as text, without touching the
  // disk: "/runs/../geo/reach.krg" gives "/geo/reach_tables.dat".
  const std::filesystem::path geometry(Korvella::resolvePath(topo_.getInitialGeometryFile(), ""));
  return (geometry.parent_path() / (geometry.stem().string() + "_tables.dat")).lexically_normal().string();
}

void Funout::write() {
  const std::string path = fileName();
  Korvella::OutputTextFile out;
  // A failed open is reported at level 2 and ends the function before anything is printed; the
  // tables are then simply absent.
  if (!out.open(path, Korvella::OutputTextFile::Kind::whole)) {
    Korvella::getMessageReporter().report(
        2, "Output file '" + path + "' could not be created; the cross-section tables are not "
                                    "written.");
    return;
  }
  const double minInterval = topo_.getSectionSettings().minInterval;
  const double maxInterval = topo_.getSectionSettings().maxInterval;
  out << "       -  number of cross-sections to treat (input-file):     .  .  .   "
      << grid_.getNumElements() << "\n\n"
      << "       -  input data will be printed on output file\n\n"
      << "       -  table of values of the functions will be printed\n"
      << "           on output file\n\n"
      << "       -  default values of geometrical input values:\n\n";
  // From here on the notation is fixed, so each later setprecision counts decimals, not
  // significant digits.
  out << std::fixed << std::setprecision(2)
      << "         -- max. height difference of control points  .  .  .  dh  =" << std::setw(11)
      << maxInterval << "\n"
      << "         -- min. height difference of control points  .  .  .  dm  =" << std::setw(11)
      << minInterval << "\n\n";
  out << std::setw(20) << "sectionName";
  for (const char* name : {"distance", "startMain", "stopMain", "startBottom", "stopBottom",
                           "lenght"})
    out << std::setw(10) << name;
  out << "\n";
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
    Element& element = grid_.getElement(i);
    CrossSection& section = *element.getCrossSection();
    // Slice numbers from the section count from 1, so number 3 reads getSlice(2). A number below 1
    // or above the slice count yields 0.0; testing for below 1 first keeps a negative number from
    // being cast to a huge unsigned one. Start columns take the left point and stop columns the
    // right one, so a pair spans its whole range of slices.
    const auto y = [&section](int slice, bool right) {
      if (slice < 1 || static_cast<std::size_t>(slice) > section.getNumSlices()) return 0.0;
      const CrossSectionSlice& s = section.getSlice(static_cast<std::size_t>(slice - 1));
      return right ? s.rightPoint_->y : s.leftPoint_->y;
    };
    out << std::setw(20) << section.getSectionName() << std::setw(10) << section.lCoord_
        << std::setw(10) << y(section.getStartMain(), false) << std::setw(10)
        << y(section.getStopMain(), true) << std::setw(10) << y(section.getStartBottom(), false)
        << std::setw(10) << y(section.getStopBottom(), true) << std::setw(10) << element.length_
        << "\n";
  }
  out << "\n";
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
    CrossSection& section = *grid_.getElement(i).getCrossSection();
    // The table of the section before leaves 4 decimals on the stream, so they are set back to 2
    // ahead of the name line.
    out << std::setprecision(2);
    nameLine(out, section);
    geometry(out, section, topo_.buildsSoils());
    table(out, section, minInterval, maxInterval);
  }
  out.close();
}

}  // namespace KorvChain
