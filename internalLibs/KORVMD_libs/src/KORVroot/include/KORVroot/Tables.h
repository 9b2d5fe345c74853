// Tables: the hydraulic quantities of one cross section as functions of the water-surface
// elevation z, and z as a function of the wetted area, for a template slice type (the river
// chain's KorvChain::CrossSectionSlice; any Korvella::CrossSectionSlice with kValue_, the
// flags and the wetted-geometry operations).
//
// Two modes: "iteration" computes every quantity directly from the slices and finds z(A) by a
// false-position search; "table" computes the quantities once at the significant levels (a
// grid of step max_interval - min_interval anchored at a whole metre, plus fixed levels) into
// nine columns and interpolates, with locator trees over the level and the area columns.
// Below the table a quantity is 0 (beta 1); above it the direct computation answers. The level
// column is kept strictly increasing, so interpolation never divides by zero.
//
// The tables also hold the nine values at the element's current water level (refreshState),
// which the calculus, boundaries and outputs read. Lookups only read the tables, so different
// cross sections may be answered from several threads at once.
//
// Columns: 0 z, 1 wetted area A, 2 flowing area, 3 compound conveyance K, 4 momentum
// coefficient beta, 5 surface width B, 6 wetted perimeter, 7 mean depth, 8 mean friction.
#pragma once

#include "KORVcore/GrainMixture.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVparse/chain/SectionTableLevels.h"
#include "KORVroot/IndexLocatorTree.h"
#include "KORVroot/ResistanceCalc.h"
#include "KORVroot/SedimentModelInterfaces.h"
#include "KorvException.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Korvella {

enum class SectionComputation { undefined = 0, iteration = 1, table = 2 };

template <class Slice> class Tables {
public:
  static constexpr int numColumns = 9;
  enum Column { level, area, flowArea, conveyance, beta, width, perimeter, meanDepth, friction };

  Tables(const ResistanceCalc* law, SectionComputation type, double maxDelta, double zetaMin,
         std::string name, double minSpacing, double maxSpacing, double fixedMinLevel,
         double maxIterations)
      : law_(law), name_(std::move(name)), type_(type), maxDelta_(maxDelta),
        maxIterations_(maxIterations), zetaMin_(zetaMin), maxTableSpacing_(maxSpacing),
        minTableSpacing_(minSpacing), fixedMinLevel_(fixedMinLevel) {
    KORV_ASSERT(zetaMin_ > 0.0, "KORVroot/Tables", "");
    KORV_ASSERT(type_ != SectionComputation::undefined, "KORVroot/Tables",
                "zCalculationType != undef");
    KORV_ASSERT(maxDelta_ > 0.0, "KORVroot/Tables", "");
    KORV_ASSERT(maxIterations_ > 0, "KORVroot/Tables", "");
  }
  virtual ~Tables() = default;

  void attachSlices(const std::vector<Slice>* slices) { slices_ = slices; }
  void setFrictionCalibration(double factor) { frictionCalibration_ = factor; }
  SectionComputation getCalculationType() const { return type_; }
  const std::vector<double>& getSignificantWaterlevelVector() const { return levels_; }
  // For a bed that moved: the caller keeps the levels ascending and rebuilds the tables.
  std::vector<double>& getSignificantWaterlevels() { return levels_; }
  const std::vector<double>& getColumn(int column) const { return table_[column]; }

  // The significant levels and the columns of a table built earlier (a continued run takes the
  // tables of the interrupted one, which lag its bed by up to max_dz_table); the caller checks
  // that the columns are equally long and the level column strictly increasing.
  void restore(std::vector<double> levels, std::array<std::vector<double>, numColumns> columns) {
    KORV_ASSERT(type_ == SectionComputation::table, "KORVroot/Tables",
                "zCalculationType_ == table");
    levels_ = std::move(levels);
    table_ = std::move(columns);
    buildLocatorTrees();
    firstBuild_ = false;
  }

  // The levels at which the table is built: [lowest, highest] for the iteration; in the table
  // mode the lowest level, the grid levels up to the highest and at most one fixed level
  // between two grid levels. A fixed level equal to a level already taken is skipped.
  void setSignificantWaterlevels(double lowest, double highest, std::vector<double> fixed) {
    KORV_ASSERT(lowest < highest, "KORVroot/Tables", "minLevelRef < maxLevel");
    KORV_ASSERT(levels_.empty(), "KORVroot/Tables",
                "setFixedWaterLevels must be called before the water levels "
                "vector is populated");
    if (lowest < fixedMinLevel_) {
      lowest = fixedMinLevel_;
      KORV_ASSERT(fixedMinLevel_ < highest, "KORVroot/Tables", "");
    }
    if (type_ == SectionComputation::iteration) {
      levels_ = {lowest, highest};
      return;
    }
    KORV_ASSERT(minTableSpacing_ > 0, "KORVroot/Tables", "this->minTableSpacing_ > 0");
    KORV_ASSERT(maxTableSpacing_ > minTableSpacing_, "KORVroot/Tables",
                "this->maxTableSpacing_ > this->minTableSpacing_");
    KORV_ASSERT(highest - lowest > minTableSpacing_, "KORVroot/Tables",
                "maxLevel - minLevel > minTableSpacing_");
    const double step = maxTableSpacing_ - minTableSpacing_;
    // Refused before the levels are allocated; a run that goes on after errors gets the two ends.
    const std::string oversized = KORVparse::oversizedSectionTable(name_, lowest, highest, step);
    if (!oversized.empty()) {
      levels_ = {lowest, highest};
      getMessageReporter().report(1, oversized);
      return;
    }
    std::sort(fixed.begin(), fixed.end());
    fixed.erase(std::unique(fixed.begin(), fixed.end()), fixed.end());

    levels_.push_back(lowest);
    double h = std::ceil(lowest);
    while (h - step > lowest) h -= step;
    if (h < highest && h > lowest) levels_.push_back(h);
    std::size_t nextFixed = 0;
    while (highest > levels_.back()) {
      const double last = levels_.back();
      const double next = last + step < highest ? last + step : highest;
      while (nextFixed < fixed.size() && fixed[nextFixed] <= last) ++nextFixed;
      if (nextFixed < fixed.size() && fixed[nextFixed] < next) levels_.push_back(fixed[nextFixed]);
      levels_.push_back(next);
    }
  }

  // The nine columns at every significant level (whole section), then the locator trees.
  void buildTables(int startMain, int stopMain) {
    for (auto& column : table_) column.assign(levels_.size(), 0.0);
    for (std::size_t i = 0; i < levels_.size(); ++i)
      fillWholeSectionRow(i, levels_[i], startMain, stopMain);
    buildLocatorTrees();
    firstBuild_ = false;
  }

  // Internal levees: below the top of the main channel's first slice only the main channel
  // holds water; from just above it the whole section. Levels at or within 0.0001 m above the
  // top are left out, so that the level column stays strictly increasing.
  void buildLeveeTables(int startMain, int stopMain) {
    const int first = startMain - 1;
    const int last = stopMain - 1;
    const Slice& edge = slice(first);
    const double top = std::max(edge.leftPoint_->z, edge.rightPoint_->z);
    const double wholeFrom = top + leveeStep;
    for (auto& column : table_) column.clear();
    for (double z : levels_)
      if (z < top) appendRunRow(z, first, last);
    appendRunRow(top, first, last);
    appendRow();
    fillWholeSectionRow(table_[level].size() - 1, wholeFrom, startMain, stopMain);
    for (double z : levels_)
      if (z > wholeFrom) {
        appendRow();
        fillWholeSectionRow(table_[level].size() - 1, z, startMain, stopMain);
      }
    buildLocatorTrees();
    firstBuild_ = false;
  }

  void buildLocatorTrees() {
    for (auto& tree : locatorTree_) tree.reset();
    if (table_[level].empty()) return;
    KORV_ASSERT(table_[level].size() > 1, "KORVroot/Tables",
                "table_[0].size() equals one, but I expect 0 or at least 2 values.");
    locatorTree_[0] = std::make_unique<IndexLocatorTree>(table_[level]);
    locatorTree_[1] = std::make_unique<IndexLocatorTree>(table_[area]);
  }

  // -1 below the table, 1 above it, 0 with the interpolated value of column Y at x of
  // column X (0 or 1).
  int interpolate(double x, int columnX, int columnY, double& result) const {
    KORV_ASSERT(2 > columnX, "KORVroot/Tables", "2 > valueColumnX");
    const std::vector<double>& xs = table_[columnX];
    if (xs.empty() || x < xs.front()) return -1;
    if (x > xs.back()) return 1;
    KORV_ASSERT(locatorTree_[columnX] != nullptr, "KORVroot/Tables",
                "locatorTree_[valueColumnX] != nullptr");
    const std::size_t j = static_cast<std::size_t>(locatorTree_[columnX]->findInterval(x));
    KORV_ASSERT(j < xs.size() - 1, "KORVroot/Tables", "idx < xvalues.size() - 1");
    const double s = (x - xs[j]) / (xs[j + 1] - xs[j]);
    if (!(s >= 0 && s <= 1.0)) {
      std::ostringstream text;
      text << "s >= 0 && s <= 1.0, s = " << s << ", x = " << x << " idx = " << j
           << " xval.size() = " << xs.size() << " xval[idx] = " << xs[j];
      KORV_ASSERT(s >= 0 && s <= 1.0, "KORVroot/Tables", text.str());
    }
    result = (1.0 - s) * table_[columnY][j] + s * table_[columnY][j + 1];
    return 0;
  }

  // Quantities at a level, by the getter rule of the mode.
  double getArea(double z) const { return lookup(z, area, [&] { return computeTotalWettedArea(z); }); }
  double getFlowArea(double z) const { return lookup(z, flowArea, [&] { return computeFlowArea(z); }); }
  double getConveyance(double z, int startMain, int stopMain) const {
    return lookup(z, conveyance, [&] { return computeCompoundConveyance(z, startMain, stopMain); });
  }
  double getBetaFactor(double z) const { return lookup(z, beta, [&] { return computeBetaFactor(z); }); }
  double getWettedWidth(double z) const { return lookup(z, width, [&] { return computeWettedWidth(z); }); }
  double getWettedPerimeter(double z) const {
    return lookup(z, perimeter, [&] { return computeTotalWettedPerimeter(z); });
  }
  double getMeanDepth(double z) const {
    return lookup(z, meanDepth, [&] { return computeMeanDepth(0, lastSlice(), z); });
  }
  double getMeanFriction(double z) const {
    return lookup(z, friction, [&] { return computeMeanFriction(0, lastSlice(), z); });
  }

  double getZFromArea(double A) const {
    KORV_ASSERT(type_ != SectionComputation::undefined, "KORVroot/Tables",
                "zCalculationType_ != undef");
    if (type_ == SectionComputation::iteration) return iterateZFromArea(A);
    if (A <= 0.0) return levels_.front();
    double z = 0.0;
    const int where = interpolate(A, area, level, z);
    if (where == 0) return z;
    return where > 0 ? iterateZFromArea(A) : levels_.front();
  }

  // False position on A(z) between the lowest level and 10 m above the highest.
  double iterateZFromArea(double A) const {
    if (A <= 0.0) return levels_.front();
    double z0 = levels_.front();
    double z1 = levels_.back() + 10.0;
    double A0 = computeTotalWettedArea(z0);
    double A1 = computeTotalWettedArea(z1);
    double error = 1000.0;
    double n = 0;
    double z = 0.0;
    while (error > maxDelta_) {
      n = n + 1;
      if (!(n < maxIterations_)) break;
      const double f0 = A - A0;
      const double f1 = A - A1;
      if (f1 == f0) {
        n = maxIterations_;
        break;
      }
      z = z0 - f0 * (z1 - z0) / (f1 - f0);
      const double Anew = computeTotalWettedArea(z);
      error = A - Anew;
      if (f0 * error < 0) {
        z1 = z;
        A1 = Anew;
      } else {
        z0 = z;
        A0 = Anew;
      }
    }
    if (n == maxIterations_) {
      std::ostringstream text;
      text << "Newton-iteration to calculate water surface elevation (z) as a function of the "
              "wetted area (A) failed for cross section '"
           << name_ << "'. Maximal number of iteration (" << n << ") was reached.\n"
           << "Requested A = " << A << "\n"
           << "Current z   = " << z << "\n"
           << "A-Anew      = " << error << "\n"
           << "[z0,z1]     = [" << z0 << ", " << z1 << "]\n"
           << "[A0,A1]     = [" << A0 << ", " << A1 << "]\n"
           << "Please try to (1) start simulation with wetted initial condition, (2) check tags "
              "in HYDRAULICS -> PARAMETERS -> SECTION_COMPUTATION.";
      getMessageReporter().report(1, text.str());
    }
    return z;
  }

  // The nine current values at the level of the wetted area A.
  void refreshState(double A, int startMain, int stopMain) {
    const double z = getZFromArea(A);
    waterLevel_ = z;
    wettedArea_ = A;
    if (refreshFromOneRow(z)) return;
    flowArea_ = getFlowArea(z);
    betaFactor_ = getBetaFactor(z);
    conveyance_ = getConveyance(z, startMain, stopMain);
    surfaceWidth_ = getWettedWidth(z);
    wettedPerimeter_ = getWettedPerimeter(z);
    meanDepth_ = getMeanDepth(z);
    meanFriction_ = getMeanFriction(z);
  }

  // Formulas on the slices (whole section unless a run of slice positions, first to last
  // inclusive, from 0, is given).
  double computeTotalWettedArea(double z) const {
    double sum = 0.0;
    for (const Slice& s : slices()) if (s.activ_ == 1) sum += s.getWettedArea(z);
    return sum;
  }
  double computeFlowArea(double z) const {
    double sum = 0.0;
    for (const Slice& s : slices()) if (s.activ_ == 1 && s.flownThrough_) sum += s.getWettedArea(z);
    return sum;
  }
  double computeWettedWidth(double z) const {
    double sum = 0.0;
    for (const Slice& s : slices()) {
      if (s.activ_ != 1) continue;
      KORV_ASSERT(s.width_ >= 0.0, "KORVroot/Tables", "sliceWidth >= 0.0");
      if (s.width_ <= 0.0) continue;
      const double zL = s.leftPoint_->z;
      const double zR = s.rightPoint_->z;
      const double slope = std::fabs((zR - zL) / s.width_);
      if (z > zL && z > zR) sum += s.width_;
      else if (zL < z && z < zR) sum += (z - zL) / slope;
      else if (zR < z && z < zL) sum += (z - zR) / slope;
    }
    return sum;
  }
  double computeTotalWettedPerimeter(double z) const {
    return computeWettedPerimeter(0, lastSlice(), z);
  }
  double computeWettedPerimeter(int first, int last, double z) const {
    double sum = 0.0;
    for (int i = first; i <= last; ++i) sum += slice(i).getWettedPerimeter(z);
    return sum;
  }
  double computeMeanDepth(int first, int last, double z) const {
    double widthSum = 0.0;
    double depthSum = 0.0;
    for (int i = first; i <= last; ++i) {
      const double b = slice(i).getWettedWidth(z);
      widthSum += b;
      depthSum += slice(i).getMeanWettedDepth(z) * b;
    }
    KORV_ASSERT(widthSum >= 0.0, "KORVroot/Tables", "widthSum >= 0.0");
    return widthSum > 0.0 ? std::max(depthSum, 0.0) / widthSum : 0.0;
  }
  double computeMeanFriction(int first, int last, double z) const {
    double perimeterSum = 0.0;
    double weighted = 0.0;
    for (int i = first; i <= last; ++i) {
      const double p = slice(i).getWettedPerimeter(z);
      perimeterSum += p;
      weighted += p * getSliceFriction(slice(i));
    }
    return perimeterSum == 0.0 ? law().getDefaultValue() : weighted / perimeterSum;
  }

  // Conveyance of a run: the flowing slices' area and perimeter, plus a vertical side wall at
  // a main-channel edge that is not the section's edge and lies below z.
  double computeConveyance(int first, int last, double z) const {
    if (first > last) return 0.0;
    double perimeterSum = 0.0;
    double weighted = 0.0;
    double a = 0.0;
    for (int i = first; i <= last; ++i) {
      const Slice& s = slice(i);
      if (!s.flownThrough_) continue;
      const double p = s.getWettedPerimeter(z);
      perimeterSum += p;
      weighted += p * getSliceFriction(s);
      a += s.getWettedArea(z);
    }
    if (a <= 0.0) return 0.0;
    const double k = perimeterSum == 0.0 ? law().getDefaultValue() : weighted / perimeterSum;
    double c = perimeterSum;
    const Slice& firstSlice = slice(first);
    if (z > firstSlice.leftPoint_->z && firstSlice.isMainChannel_ && first != 0 &&
        firstSlice.flownThrough_)
      c += z - firstSlice.leftPoint_->z;
    const Slice& lastOfRun = slice(last);
    if (z > lastOfRun.rightPoint_->z && lastOfRun.isMainChannel_ && last != lastSlice() &&
        lastOfRun.flownThrough_)
      c += z - lastOfRun.rightPoint_->z;
    if (c <= 0.0) return 0.0;
    const double R = a / c;
    const Settings& settings = getSettings();
    return law().getChezyFactor(k, R, frictionCalibration_, settings.sqrtGravity) *
           std::sqrt(settings.gravity * R) * a;
  }

  // Left overbank, main channel (slices startMain to stopMain, from 1) and right overbank.
  double computeCompoundConveyance(double z, int startMain, int stopMain) const {
    return computeConveyance(0, startMain - 2, z) + computeConveyance(startMain - 1, stopMain - 1, z) +
           computeConveyance(stopMain, lastSlice(), z);
  }

  double computeBetaFactor(double z) const {
    double flowingArea = 0.0;
    const double value = betaOfRun(0, lastSlice(), z, true, flowingArea);
    // Friction values beyond reason (1e308) overflow the conveyance.
    if (value != value)
      korv::fail("the momentum factor of the hydraulic table at level " + KORVtools::toString(z) +
                 " is no number: the friction values of its slices give no finite conveyance");
    return value;
  }
  double computeBetaFactor(int first, int last, double z) const {
    double flowingArea = 0.0;
    return betaOfRun(first, last, z, false, flowingArea);
  }

  // c = u/u* of the law for a friction value and a hydraulic radius, with the calibration.
  double getChezyFactor(double friction, double radius) const {
    return law().getChezyFactor(friction, radius, frictionCalibration_, getSettings().sqrtGravity);
  }
  double getDefaultFriction() const { return law().getDefaultValue(); }

  // The slice's own friction value, or with grain-size friction (after the first build) the
  // law's value for the d90 of the soil's control volume.
  double getSliceFriction(const Slice& s) const {
    KORV_ASSERT(law_ != nullptr, "KORVroot/Tables", "resistanceCalc_ != nullptr");
    if (law_->getGrainSizeFriction() == 0) return s.kValue_;
    if (s.soil_ != nullptr && s.width_ > 0.0 && !firstBuild_)
      return law_->getGrainRoughness(s.soil_->getBedloadMixture().getCharacteristicDiameter(0.9));
    if (s.kValue_ == -1.0) {
      getMessageReporter().report(1, "there are slices without friction value or soil type "
                                     "defined. Program can not continue");
      return 0.0;
    }
    return s.kValue_;
  }

  // The table file name + "Tables.txt" in the working directory.
  void printTables(const std::string& name) const {
    std::ofstream out(resolvePath(name + "Tables.txt", ""));
    if (out) printTableRows(out);
  }
  void printTableRows(std::ostream& out) const {
    out << "           nr       elevat.          area          ared    conveyance         width"
           "    Hperimeter\n";
    out << "                   [m asl.]         [m&2]         [m&2]       [m&3/s]           [m]"
           "           [m]\n\n";
    out << std::setprecision(5);
    for (std::size_t i = 0; i < table_[level].size(); ++i) {
      out << "      " << std::setw(3) << i + 1;
      for (int column : {level, area, flowArea, conveyance, width, perimeter})
        out << std::setw(14) << table_[column][i];
      out << '\n';
    }
    out << '\n';
  }

  // The current values at the element's water level.
  double waterLevel_ = 0.0;
  double wettedArea_ = 0.0;
  double flowArea_ = 0.0;
  double betaFactor_ = 0.0;
  double conveyance_ = 0.0;
  double surfaceWidth_ = 0.0;
  double wettedPerimeter_ = 0.0;
  double meanDepth_ = 0.0;
  double meanFriction_ = 0.0;

private:
  static constexpr double leveeStep = 0.0001;  // [m] from the main channel's top to the section

  const std::vector<Slice>& slices() const {
    KORV_ASSERT(slices_ != nullptr, "KORVroot/Tables", "");
    return *slices_;
  }
  const Slice& slice(int i) const { return slices()[static_cast<std::size_t>(i)]; }
  int lastSlice() const { return static_cast<int>(slices().size()) - 1; }
  const ResistanceCalc& law() const {
    KORV_ASSERT(law_ != nullptr, "KORVroot/Tables", "resistanceCalc_ != nullptr");
    return *law_;
  }

  // Inside the table the getters of refreshState would each search the level's interval: one
  // search and one weight serve all columns, with the getters' values. False outside it.
  bool refreshFromOneRow(double z) {
    const std::vector<double>& zs = table_[level];
    if (type_ != SectionComputation::table || zs.empty() || !(z >= zs.front() && z <= zs.back()) ||
        locatorTree_[level] == nullptr)
      return false;
    const std::size_t j = static_cast<std::size_t>(locatorTree_[level]->findInterval(z));
    if (j + 1 >= zs.size()) return false;
    const double s = (z - zs[j]) / (zs[j + 1] - zs[j]);
    if (!(s >= 0 && s <= 1.0)) return false;
    const auto at = [&](int column) {
      return (1.0 - s) * table_[column][j] + s * table_[column][j + 1];
    };
    flowArea_ = at(flowArea);
    betaFactor_ = at(beta);
    conveyance_ = at(conveyance);
    surfaceWidth_ = at(width);
    wettedPerimeter_ = at(perimeter);
    meanDepth_ = at(meanDepth);
    meanFriction_ = at(friction);
    return true;
  }

  template <class Direct> double lookup(double z, int column, Direct direct) const {
    KORV_ASSERT(type_ != SectionComputation::undefined, "KORVroot/Tables",
                "zCalculationType_ != undef");
    if (type_ == SectionComputation::iteration) return direct();
    double value = 0.0;
    const int where = interpolate(z, level, column, value);
    if (where == 0) return value;
    if (where > 0) return direct();
    return column == beta ? 1.0 : 0.0;
  }

  void appendRow() {
    for (auto& column : table_) column.push_back(0.0);
  }

  void fillWholeSectionRow(std::size_t row, double z, int startMain, int stopMain) {
    table_[level][row] = z;
    table_[area][row] = computeTotalWettedArea(z);
    table_[flowArea][row] = computeFlowArea(z);
    table_[conveyance][row] = computeCompoundConveyance(z, startMain, stopMain);
    table_[beta][row] = computeBetaFactor(z);
    table_[width][row] = computeWettedWidth(z);
    table_[perimeter][row] = computeTotalWettedPerimeter(z);
    table_[meanDepth][row] = computeMeanDepth(0, lastSlice(), z);
    table_[friction][row] = computeMeanFriction(0, lastSlice(), z);
  }

  // A row of the main channel alone (no flag tests but the flowing ones).
  void appendRunRow(double z, int first, int last) {
    double a = 0.0;
    double flowing = 0.0;
    double b = 0.0;
    for (int i = first; i <= last; ++i) {
      a += slice(i).getWettedArea(z);
      if (slice(i).flownThrough_) flowing += slice(i).getWettedArea(z);
      b += slice(i).getWettedWidth(z);
    }
    appendRow();
    const std::size_t row = table_[level].size() - 1;
    table_[level][row] = z;
    table_[area][row] = a;
    table_[flowArea][row] = flowing;
    table_[conveyance][row] = computeConveyance(first, last, z);
    table_[beta][row] = computeBetaFactor(first, last, z);
    table_[width][row] = b;
    table_[perimeter][row] = computeWettedPerimeter(first, last, z);
    table_[meanDepth][row] = computeMeanDepth(first, last, z);
    table_[friction][row] = computeMeanFriction(first, last, z);
  }

  double betaOfRun(int first, int last, double z, bool activeOnly, double& flowingArea) const {
    double sumSquares = 0.0;
    double sumLinear = 0.0;
    flowingArea = 0.0;
    for (int i = first; i <= last; ++i) {
      const Slice& s = slice(i);
      if (!s.flownThrough_) continue;
      KORV_ASSERT(s.width_ >= 0, "KORVroot/Tables", "sliceWidth >= 0");
      const double zL = s.leftPoint_->z;
      const double zR = s.rightPoint_->z;
      double b = 0.0;
      double h = 0.0;
      if (s.width_ > 0.0) {
        const double slope = std::fabs((zR - zL) / s.width_);
        if (zL <= z && zR <= z) b = s.width_;
        else if (zL <= z && z < zR) b = (z - zL) / slope;
        else if (zR <= z && z < zL) b = (z - zR) / slope;
        if (b > 0.0) h = s.getMeanWettedDepth(z);
      }
      law().addBetaFactorTerms(s.kValue_, h, b, sumSquares, sumLinear);
      if (!activeOnly || s.activ_ == 1) flowingArea += s.getWettedArea(z);
    }
    return sumLinear == 0.0 ? 1.0 : flowingArea * sumSquares / (sumLinear * sumLinear);
  }

  bool firstBuild_ = true;
  std::array<std::vector<double>, numColumns> table_;
  const std::vector<Slice>* slices_ = nullptr;
  std::vector<double> levels_;
  const ResistanceCalc* law_;  // not owned
  std::array<std::unique_ptr<IndexLocatorTree>, 2> locatorTree_;
  std::string name_;
  double frictionCalibration_ = 1.0;
  SectionComputation type_;
  double maxDelta_;
  double maxIterations_;
  double zetaMin_;
  double maxTableSpacing_;
  double minTableSpacing_;
  double fixedMinLevel_;
};

}  // namespace Korvella
