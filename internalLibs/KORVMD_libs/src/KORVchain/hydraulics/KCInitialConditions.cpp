/*
 * Gives every cross section of a river chain its wetted area and discharge at the start: dry, read
 * from a file, or computed as a backwater curve. The file variant works in two phases:
 * construction reads and checks the text and stores the rows by cross section name, and apply
 * later matches them to the grid, so reading needs no grid. The same file may carry, after its
 * closing line, the series that coupled interfaces kept for a restart. The backwater variant
 * starts from a given level at the last element and goes upstream, each section being solved from
 * the one below it.
 */
#include "KORVchain/hydraulics/KCInitialConditions.h"

#include "GeometryDigest.h"
#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVcore/TextChecksum.h"
#include "KORVparse/chain/IRic1d.h"
#include "KorvException.h"
#include "text/TextReading.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace KorvChain {

using Korvella::getMessageReporter;

namespace {
// The current and the new values are set together, so that neither is left with an old state,
// whichever is read first.
void setState(Element& element, double area, double discharge, double dischargeNum) {
  element.consVar_.area_ = element.consVar_.areaNew_ = area;
  element.consVar_.discharge_ = element.consVar_.dischargeNew_ = discharge;
  element.consVar_.dischargeNum_ = dischargeNum;
}

// A river flows at a few metres per second; a start faster than this is a damaged file (an area
// of 1e-308 under a discharge), whose velocity head would be no number. A dry element (area 0)
// takes no velocity from its discharge.
constexpr double maxStartVelocity = 1000.0;

// Compares by multiplication, so a tiny area cannot overflow a quotient: an area of 2 allows up to
// 2000 m3/s in either direction. The negated test also refuses a NaN.
bool isPossibleState(double area, double discharge) {
  if (!(area >= 0.0)) return false;
  return area == 0.0 || std::fabs(discharge) <= maxStartVelocity * area;
}

}  // namespace

void InitialDry::apply(Grid& grid) {
  for (std::size_t i = 0; i < grid.getNumElements(); ++i) setState(grid.getElement(i), 0.0, 0.0, 0.0);
}

InitialFile::InitialFile(const KORVparse::IRic1d& block, const std::string& workingDirectory) {
  const std::string path = Korvella::resolvePath(block.initialFile_, workingDirectory);
  korv::text::requireRegularFile({"initial condition file", path});
  std::string text;
  if (!KORVtools::readWholeFile(path, text)) {
    getMessageReporter().report(1, "Initial condition file '" + path +
                                       "' could not be opened.\nProgram cannot continue.");
    return;
  }
  // The checksum is dealt with on the whole text before any row is parsed; a fault ends the
  // reading with no rows stored.
  if (const std::string fault = KORVtools::takeOffChecksum(text, "#"); !fault.empty()) {
    getMessageReporter().report(1, "Initial condition file '" + path + "', " + fault);
    return;
  }
  std::istringstream in(text);
  read(in, path);
}

void InitialFile::read(std::istream& in, const std::string& path) {
  path_ = path;
  const auto unreadable = [&path](int line, const std::string& why) {
    getMessageReporter().report(1, "Initial condition file '" + path + "', line " +
                                       std::to_string(line) + ": the numbers cannot be read: " +
                                       why + ".");
  };
  // The words from..to of a line as finite numbers; the first word that is none, else empty.
  const auto numbers = [](const std::vector<std::string>& words, std::size_t from,
                          std::size_t to, std::vector<double>& values) -> std::string {
    // Appends values as it goes, so on a fault the vector holds the words read so far; the callers
    // return then and drop it.
    for (std::size_t k = from; k < to; ++k) {
      double value = 0.0;
      if (!KORVtools::readRestartNumber(words[k], value))
        return "'" + words[k] + "' is not a finite number";
      values.push_back(value);
    }
    return {};
  };
  std::string text;
  std::getline(in, text);
  std::vector<std::string> words = korv::text::splitWords(text);
  std::vector<double> time;
  if (words.size() < 2) return unreadable(1, "the first line holds no time (\"#time: t\")");
  if (const std::string fault = numbers(words, 1, 2, time); !fault.empty())
    return unreadable(1, fault);
  initialTime_ = fileTime_ = time[0];
  std::getline(in, text);  // column header
  int line = 2;
  bool ended = false;
  std::map<std::string, int> lineOf;
  while (std::getline(in, text)) {
    ++line;
    words = korv::text::splitWords(text);
    if (words.empty()) continue;
    const std::string& name = words[0];
    // Any word starting with "#", or a plain "end", closes the table. words still holds that line
    // after the break, because the test behind the loop goes on to the coupling sections only for
    // "#end".
    ended = name[0] == '#' || name == "end";
    if (ended) break;
    // Name, A, Q and optionally Qnum; what follows them is not read.
    if (words.size() < 3)
      return unreadable(line, "a row holds the cross section's name, A, Q and optionally Qnum");
    std::vector<double> values;
    // Takes at most three numbers: the row "P1 12.5 30 29.8 7" stores 12.5, 30 and 29.8 and
    // ignores the 7.
    if (const std::string fault = numbers(words, 1, std::min<std::size_t>(words.size(), 4), values);
        !fault.empty())
      return unreadable(line, fault);
    // emplace leaves an existing entry alone, so first still gives the line of the earlier row for
    // the message.
    if (const auto [first, added] = lineOf.emplace(name, line); !added) {
      getMessageReporter().report(1, "Initial condition file '" + path + "', line " +
                                         std::to_string(line) + ": a second row of the cross "
                                         "section '" + name + "' (the first on line " +
                                         std::to_string(first->second) + ").");
      return;
    }
    valuesByName_[name] = values;
  }
  // A restart cut short (a full disk, a stopped writer) may end inside a row with numbers that
  // still read: only the closing line tells that every row is whole.
  if (!ended)
    getMessageReporter().report(1, "Initial condition file '" + path + "' ends after line " +
                                       std::to_string(line) +
                                       " without its closing line \"#end\": the file is "
                                       "incomplete.");
  else if (words[0] == "#end")
    readCouplingSeries(in, path, line);
}

// Takes line as the number of the closing line and counts on from there. All remaining lines are
// collected first, since whether a stray line is an error depends on whether any section follows
// at all.
void InitialFile::readCouplingSeries(std::istream& in, const std::string& path, int line) {
  const std::string label = "#coupling ";
  const std::string digest = std::string("#") + korv::geometryDigestKey + " ";
  std::vector<std::string> rest;
  for (std::string text; std::getline(in, text);) {
    // getline leaves the carriage return of a Windows line ending, which would otherwise become
    // part of the section name.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    rest.push_back(std::move(text));
  }
  // What follows the closing line of a file written by hand is not read. After that of a
  // restart, which holds these sections, any other line is a misspelt or damaged section
  // header, whose section would be lost without a word.
  const auto isSection = [&](const std::string& text) { return text.rfind(label, 0) == 0 || text.rfind(digest, 0) == 0; };
  if (std::none_of(rest.begin(), rest.end(), isSection)) return;
  for (std::size_t k = 0; k < rest.size(); ++k) {
    const std::string& text = rest[k];
    ++line;
    if (text.rfind(digest, 0) == 0) {
      const std::vector<std::string> words = korv::text::splitWords(text.substr(digest.size()));
      geometryDigest_ = words.empty() ? std::string() : words.front();
      // The second word is optional and the member keeps its value without it.
      if (words.size() > 1) readGeometryDigest_ = words[1];
      continue;
    }
    if (korv::text::splitWords(text).empty()) continue;
    if (text.rfind(label, 0) != 0)
      korv::fail("Initial condition file '" + path + "', line " + std::to_string(line) + ": '" + text +
                 "' is no section of a restart: after \"#end\" it holds \"" + digest +
                 "<digest>\" and the sections \"" + label + "<name>\", each followed by its line of numbers.");
    // The name is all the text after the label, spaces included, not just one word.
    const std::string name = text.substr(label.size());
    couplingLines_[name] = line;
    std::vector<double> values;
    // Consumes the number line together with its header by moving both k and line on. A header on
    // the last line leaves values empty and ends in the error below.
    if (k + 1 < rest.size()) {
      ++line;
      std::istringstream row(rest[++k]);
      for (double value; row >> value;) values.push_back(value);
      // Extraction stops at the first word that is no number. For "0 3 x" it stops before the end
      // of the row, and the numbers already read are dropped, so that a damaged row is not taken
      // for a shorter series.
      if (!row.eof()) values.clear();
    }
    const std::string where = "Initial condition file '" + path + "', line " + std::to_string(line);
    if (values.empty())
      korv::fail(where + ": the series the coupled interface '" + name + "' kept cannot be read.");
    couplingSeries_[name] = Korvella::unflattenKeptSeries(values, where);
  }
}

// A section with a missing or impossible row is set dry and reported, and the loop goes on, so
// that one run can name all the faulty sections.
void InitialFile::apply(Grid& grid) {
  for (std::size_t i = 0; i < grid.getNumElements(); ++i) {
    Element& element = grid.getElement(i);
    const std::string& name = element.getCrossSection()->getSectionName();
    const auto found = valuesByName_.find(name);
    if (found == valuesByName_.end()) {
      setState(element, 0.0, 0.0, 0.0);
      getMessageReporter().report(
          1, "KCInitialFile: Unknown cross section name '" + name + "': the initial condition "
             "file '" + path_ + "' holds no row for it (" + std::to_string(valuesByName_.size()) +
             " rows for the " + std::to_string(grid.getNumElements()) + " cross sections of the "
             "chain). The initial conditions could not be set. Program can not continue.");
      continue;
    }
    const std::vector<double>& v = found->second;
    if (!isPossibleState(v[0], v[1])) {
      setState(element, 0.0, 0.0, 0.0);
      getMessageReporter().report(
          1, "KCInitialFile: the cross section '" + name + "' starts with the wetted area " +
                 KORVtools::toString(v[0]) + " m2 and the discharge " + KORVtools::toString(v[1]) +
                 " m3/s: an area must not be negative and the velocity Q / A of a wetted one not above " +
                 KORVtools::toString(maxStartVelocity) + " m/s. Program can not continue.");
      continue;
    }
    // A row has at least A and Q, as read refuses shorter ones; without a third number Qnum starts
    // equal to Q.
    setState(element, v[0], v[1], v.size() > 2 ? v[2] : v[1]);
  }
}

namespace {

// The quantities of one cross section at a level for a discharge.
struct Section {
  const CrossSection& cs;
  double q;
  double flowArea(double z) const { return cs.getTables().getFlowArea(z); }
  double velocity(double z) const {
    const double a = flowArea(z);
    return a == 0.0 ? 0.0 : q / a;
  }
  double conveyance(double z) const { return cs.getConveyanceAt(z); }
  // Squared Froude number q^2 * B / (g * A^3). For q = 10, B = 10, A = 5 and g = 9.81 it is 1000 /
  // 1226 = 0.82, thus subcritical. The area stands in the denominator, which is why a nearly dry
  // section is reported first.
  double froudeSquared(double z) const {
    const double a = flowArea(z);
    if (a < 1e-15)
      getMessageReporter().report(
          1, "The backwater curve cannot be computed, because a cross section is getting dry.");
    return q * q * cs.getTables().getWettedWidth(z) /
           (Korvella::getSettings().gravity * a * a * a);
  }
  // The critical level by bisection of Fr^2 = 1 from 0.1 m above the ground. A discharge that
  // is still supercritical at the section's highest point (or no number at all) cannot start
  // a backwater curve: an error.
  double criticalLevel() const {
    double z = cs.getGroundLevel() + 0.1;
    double f = froudeSquared(z);
    const double top = std::max(z, cs.getDikeMax());
    // Climbs in steps of 0.1 m, never beyond top, until the flow is no longer supercritical. The
    // negated comparison keeps climbing on a NaN as well, and the count bounds the loop.
    for (int rise = 0; !(f <= 1.0) && z < top && rise < 100000; ++rise)
      f = froudeSquared(z = std::min(z + 0.1, top));
    if (!(f <= 1.0))
      korv::fail("The backwater start cannot be computed for the discharge INITIAL q_out = " +
                 KORVtools::toString(q) + " m3/s: in the cross section '" + cs.getSectionName() +
                 "' it would flow critical only above the section's highest point, " +
                 KORVtools::toString(top) + " m. Give a discharge the cross sections can carry.");
    double step = 0.1;
    // Halves the step each time, going down while subcritical and up while supercritical: from 5.3
    // the first trial is 5.25, the next 5.225 or 5.275. The second condition makes the search end
    // on the subcritical side, with Fr^2 at most 1.
    while (std::fabs(f - 1.0) > 1e-9 || f > 1.0) {
      step /= 2.0;
      z += f <= 1.0 ? -step : step;
      f = froudeSquared(z);
      // Steps this small hardly change the level any more, so the search ends even if the
      // tolerance is not met.
      if (step < 1e-15) break;
    }
    return z;
  }
};

// Level, velocity and conveyance of the section solved last; all that the next one upstream needs
// of it.
struct Downstream {
  double z;
  double v;
  double K;
};

}  // namespace

void InitialDown::apply(Grid& grid) {
  const double g = Korvella::getSettings().gravity;
  const double q = discharge_;
  const std::size_t n = grid.getNumElements();
  Element& last = grid.getElement(n - 1);
  const Section lastSection{*last.getCrossSection(), q};
  // The last section takes the given level as it is; the search for a level starts with the
  // section above it.
  setState(last, last.getCrossSection()->getTables().getArea(waterLevel_), q, q);
  Downstream down{waterLevel_, lastSection.velocity(waterLevel_), lastSection.conveyance(waterLevel_)};

  // Testing before decrementing lets the unsigned index run from n - 2 down to 0 without wrapping;
  // with one element the loop does not run.
  for (std::size_t i = n - 1; i-- > 0;) {
    Element& element = grid.getElement(i);
    const CrossSection& cs = *element.getCrossSection();
    const Section section{cs, q};
    const double dx = grid.getElement(i + 1).getCrossSection()->lCoord_ - cs.lCoord_;
    const double zc = section.criticalLevel();
    // Energy balance between the two sections: downstream velocity head and level plus friction
    // loss, less the own velocity head and level. The loss uses the mean conveyance: for dx =
    // 1000, q = 100 and meanK = 5000 it is 1000 * 0.02^2 = 0.4 m. The residual is 0 at the level
    // sought.
    const auto residual = [&](double z) {
      const double meanK = (section.conveyance(z) + down.K) / 2.0;
      const double v = section.velocity(z);
      return down.v * down.v / (2.0 * g) + down.z + dx * (q / meanK) * (q / meanK) -
             v * v / (2.0 * g) - z;
    };
    // Starting at the critical level keeps the search on the subcritical branch, the one that can
    // be solved from downstream.
    double zlo = zc;
    double zhi = cs.getDikeMax();
    bool unsolved = false;
    const auto estimate = [&](double tolerance) {
      const double rlo = residual(zlo);
      const double rhi = residual(zhi);
      // Crosses the straight line between the two ends with zero: levels 10 and 12 with residuals
      // 0.3 and -0.9 give 10 + 2 * 0.3 / 1.2 = 10.5.
      if (rhi != rlo && rhi * rlo < 0.0) return zlo - (zhi - zlo) * rlo / (rhi - rlo);
      // Without a change of sign an end of the interval still counts as the solution if it fits
      // within the tolerance; otherwise the section is marked unsolved.
      if (std::fabs(rlo) < tolerance) return zlo;
      if (std::fabs(rhi) < tolerance) return zhi;
      unsolved = true;
      return zc;
    };
    double z = estimate(1e-7);
    // False position converges, if slowly, within far fewer steps; beyond them the section
    // takes critical flow as an unsolved one does.
    for (int iteration = 0; !unsolved && std::fabs(residual(z)) > 1e-4; ++iteration) {
      if (iteration == 1000) {
        unsolved = true;
        break;
      }
      const double r = residual(z);
      // Keeps the half in which the residual changes its sign, so that the interval still encloses
      // the solution.
      if (r * residual(zhi) <= 0.0) zlo = z;
      else if (r * residual(zlo) < 0.0) zhi = z;
      else {
        // Neither half shows a change of sign, which also happens when a residual is NaN, since
        // its comparisons are false.
        unsolved = true;
        break;
      }
      z = estimate(1e-6);
    }
    const double flowArea = section.flowArea(z);
    const double width = cs.getTables().getWettedWidth(z);
    const double v = section.velocity(z);
    // The test on the area avoids a division by zero; a section without flow area is sent to
    // critical flow by the condition below.
    const double froude = flowArea > 0.0 ? v / std::sqrt(g * flowArea / width) : 0.0;
    if (froude * froude >= 1.0 || unsolved || flowArea == 0.0) {
      getMessageReporter().report(2, "Backwater calculation of INITIAL q_out = " + KORVtools::toString(q) +
                                         " m3/s reached a supercritical cross section (" + cs.getSectionName() +
                                         "): flow is set to critical flow.");
      setState(element, section.flowArea(zc), q, q);
      // The section above must continue from the critical state actually set here, not from the
      // rejected level.
      down = {zc, section.velocity(zc), section.conveyance(zc)};
    } else {
      setState(element, cs.getTables().getArea(z), q, q);
      // Hands the solved state on; without it the next section would balance its energy against
      // the wrong neighbour.
      down = {z, v, section.conveyance(z)};
    }
  }
}

}  // namespace KorvChain
