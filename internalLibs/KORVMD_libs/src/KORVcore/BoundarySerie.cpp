/*
 * Turns tables of x-y pairs, usually over time, into the values a simulation step asks for. The
 * base class interpolates between rows and remembers in lower_ where the last search ended, so the
 * next one starts there. Rows can be appended during the run, and a rolling series then drops its
 * oldest ones. BoundarySerieIntegration yields the mean over a step instead of a point value,
 * while BoundarySerieVolumes keeps an account of volume received and passed on across steps of
 * unequal length. SeriesList evaluates its series for a step, and getNewValue() reads back what
 * getValue() stored.
 */
#include "KORVcore/BoundarySerie.h"

#include "KORVcore/Assertions.h"
#include "KORVcore/MessageReporter.h"
#include "KorvException.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <sstream>

namespace Korvella {

namespace {

// The row limits take effect only in a rolling series: this one for a series built from a table,
// the next for one that starts empty.
constexpr std::size_t tableRowLimit = 200;
constexpr std::size_t emptyRowLimit = 1000;
// Rows are dropped in blocks, so that the costly erase at the front of the vector does not happen
// on every append.
constexpr std::size_t rollingBlock = 400;
constexpr double exactLookupTolerance = 1e-5;

void reportError(const std::ostringstream& text) { getMessageReporter().report(1, text.str()); }

const char* const divisionByZero = "Division by zero in slope calculation in boundary serie!";

}  // namespace

BoundarySerie::BoundarySerie(const SerieTable& table, bool checkFlag, const double& endTime,
                             std::string source)
    : rowLimit_(tableRowLimit), initialSerie_(table), checkFlag_(checkFlag),
      source_(std::move(source)) {
  checkBoundarySerie(endTime);
}

// Starts without rows and so skips checkBoundarySerie(), which would report the missing pairs; the
// order of rows is checked as they are appended.
BoundarySerie::BoundarySerie(bool checkFlag) : rowLimit_(emptyRowLimit), checkFlag_(checkFlag) {}

std::size_t BoundarySerie::getSize() const { return initialSerie_.size(); }

// An empty series gives 0, which a caller cannot tell from a series that ends at 0.
double BoundarySerie::getMaxTime() const {
  return initialSerie_.empty() ? 0.0 : initialSerie_.back()[0];
}

// Walks from the given lower row to the interval holding x, which is quick when queries move in
// small steps. It needs at least two rows, since last - 1 would wrap round otherwise; the callers
// rule out shorter series first. An x exactly on an inner row is accepted by either neighbouring
// interval, and between() gives the same y from both.
void BoundarySerie::locate(std::size_t& lower, double x) const {
  const std::size_t last = initialSerie_.size() - 1;
  // The starting row may be too high for the present table, and lower + 1 must stay a valid index.
  lower = std::min(lower, last - 1);
  for (;;) {
    const double lowerX = initialSerie_[lower][0];
    if (x < lowerX) {
      if (lower == 0) {
        const std::string of = source_.empty() ? std::string() : " (" + source_ + ")";
        std::ostringstream text;
        if (ratingCurve_)
          text << "The water level " << x << " m lies below the first level of the rating curve, " << lowerX
               << " m, where its discharge is " << initialSerie_[0][1]
               << " m3/s: below it the curve gives none" << of
               << ". Start the curve at the bed, or where its discharge is 0.";
        else
          text << "x-value (usually = time) smaller than first x-value of boundary serie! (x-value: " << x
               << " first value: " << lowerX << ")" << of;
        reportError(text);
        // Reached only if reporting returns; lower is 0 here, so between() then gives the y of the
        // first row.
        return;
      }
      --lower;
    } else if (x > initialSerie_[lower + 1][0] && lower + 1 < last) {
      ++lower;
    } else {
      return;  // inside, beyond the last row, or not a number
    }
  }
}

void BoundarySerie::getIntervalValues(std::size_t& lower, std::size_t& upper, double x, double& x1,
                                      double& x2, double& y1, double& y2) {
  locate(lower, x);
  upper = lower + 1;
  x1 = initialSerie_[lower][0];
  x2 = initialSerie_[upper][0];
  y1 = initialSerie_[lower][1];
  y2 = initialSerie_[upper][1];
}

// True when no interval search is needed: one row, or two rows of equal y. Such a series answers
// any x with that y, even one before its first row, without the error of locate(). An empty series
// is reported and then counts as a constant 0.
bool BoundarySerie::isConstant(double& value) const {
  const std::size_t rows = initialSerie_.size();
  if (!KORVMD_INPUT_CHECK(rows > 0, "A value of an empty boundary serie was requested.")) {
    value = 0.0;
    return true;
  }
  value = initialSerie_[0][1];
  return rows == 1 || (rows == 2 && initialSerie_[0][1] == initialSerie_[1][1]);
}

// Below a rating curve that starts at discharge 0 the answer is simply 0. Callers ask this before
// locate(), which would report such a level as an error.
bool BoundarySerie::belowTheCrest(double x) const {
  return ratingCurve_ && !initialSerie_.empty() && x < initialSerie_[0][0] && initialSerie_[0][1] == 0.0;
}

// Linear between two rows and held at y2 from x2 on, which also keeps the last value after the end
// of the series. With rows (0, 2) and (10, 4), x = 5 gives 2 + 2 / 10 * 5 = 3, and x = 12 gives 4.
double BoundarySerie::between(double x, double x1, double x2, double y1, double y2) {
  if (x >= x2) return y2;  // exact at a row, even next to a row of -1e32 (not yet known)
  if (x < x1) return y1;  // after the error of a time before the series
  if (!KORVMD_INPUT_CHECK(x2 - x1 != 0.0, divisionByZero)) return y1;
  return y1 + (y2 - y1) / (x2 - x1) * (x - x1);
}

double BoundarySerie::interpolate(double x) {
  if (belowTheCrest(x)) return 0.0;
  double value = 0.0;
  if (isConstant(value)) return value;
  double x1, x2, y1, y2;
  getIntervalValues(lower_, upper_, x, x1, x2, y1, y2);
  return between(x, x1, x2, y1, y2);
}

// Gives the same value as interpolate() but searches from the first row and leaves lower_ and
// newValue_ untouched, so a query at any x does not disturb the running evaluation. The price is a
// walk through the table on each call.
double BoundarySerie::valueAt(double x) const {
  if (belowTheCrest(x)) return 0.0;
  double value = 0.0;
  if (isConstant(value)) return value;
  std::size_t lower = 0;
  locate(lower, x);
  const std::vector<double>& a = initialSerie_[lower];
  const std::vector<double>& b = initialSerie_[lower + 1];
  return between(x, a[0], b[0], a[1], b[1]);
}

double BoundarySerie::getValue(double x, double /*dt*/) {
  const double value = interpolate(x);
  newValue_ = {x, value};
  return value;
}

// Needs an earlier getValue(), which fills newValue_; the assertion guards against reading it
// before that.
double BoundarySerie::getNewValue() const {
  KORV_ASSERT(newValue_.size() > 1, "KORVcore/BoundarySerie", "");
  return newValue_[1];
}

double BoundarySerie::calculateSlope(double x) {
  if (initialSerie_.size() <= 1) {
    getMessageReporter().report(
        1, "No slope in boundary serie can be calclated. Series has only one value!");
    return 0.0;
  }
  if (belowTheCrest(x)) return 0.0;
  double x1, x2, y1, y2;
  getIntervalValues(lower_, upper_, x, x1, x2, y1, y2);
  if (!KORVMD_INPUT_CHECK(x2 - x1 != 0.0, divisionByZero)) return 0.0;
  return (y2 - y1) / (x2 - x1);
}

// Looks for a row at x itself, within the tolerance, and does not interpolate. The search only
// runs forward from lower_, so times have to be asked for in increasing order. If nothing matches
// and reporting returns, lower_ stays put and the y of its row is given.
double BoundarySerie::getValueAtTime(double x) {
  if (!KORVMD_INPUT_CHECK(!initialSerie_.empty(),
                          "There was no data pair found in the boundary serie."))
    return 0.0;
  if (initialSerie_.size() == 1) lower_ = 0;
  for (std::size_t row = lower_; row < initialSerie_.size(); ++row) {
    if (std::fabs(initialSerie_[row][0] - x) <= exactLookupTolerance) {
      lower_ = row;
      return initialSerie_[row][1];
    }
  }
  std::ostringstream text;
  text << "There was no data pair found\nin the boundary serie at time '" << x
       << "'.\nThe program cannot continue.";
  reportError(text);
  return initialSerie_[lower_][1];
}

// Copies the newest rows, at most latest of them, for replaceRows() to take back. While the series
// is being printed a row made from the number of older rows left out goes in front, so the result
// can be one row longer than asked.
SerieTable BoundarySerie::keptRows(std::size_t latest) const {
  const std::size_t first = initialSerie_.size() - std::min(initialSerie_.size(), latest);
  SerieTable kept;
  if (print_.prints()) kept.push_back(print_.countedRow(first));
  for (std::size_t i = first; i < initialSerie_.size(); ++i)
    kept.push_back({initialSerie_[i].at(0), initialSerie_[i].at(1)});
  return kept;
}

void BoundarySerie::replaceRows(SerieTable rows) {
  // The count has to be taken before the rows are moved away.
  print_.takeCount(rows);
  initialSerie_ = std::move(rows);
  // The old search position belonged to the replaced table.
  lower_ = upper_ = 0;
}

void BoundarySerie::addValues(double x, double y) { addDoublePair({x, y}, true); }

void BoundarySerie::addValuesNoCheck(double x, double y) { addDoublePair({x, y}, false); }

void BoundarySerie::addDoublePair(std::vector<double> row, bool check) {
  if (!initialSerie_.empty() && initialSerie_.back()[0] >= row[0]) {
    // Without the check, a row that is not later than the last one is silently dropped; with it,
    // the row is reported.
    if (!check) return;
    std::ostringstream text;
    text << "Error adding value to boundary serie.\nThe x-value '" << row[0]
         << "' is smaller or equal to '" << initialSerie_.back()[0]
         << "'.\nBut values must be increasing in time!";
    reportError(text);
  }
  initialSerie_.push_back(std::move(row));
  print_.write(initialSerie_.back());
  // With a limit of 1000, the 1001st row drops 400 and leaves 601. With a limit of 200, the 201st
  // row drops 200 and leaves only itself.
  if (rolling_ && initialSerie_.size() > rowLimit_) {
    // Keep at least the row just appended, whatever the limit.
    const std::size_t dropped = std::min(rollingBlock, initialSerie_.size() - 1);
    initialSerie_.erase(initialSerie_.begin(),
                        initialSerie_.begin() + static_cast<std::ptrdiff_t>(dropped));
    print_.dropped(dropped);
    // The search position moves with its row: after 400 dropped rows, 450 becomes 50, while 300
    // pointed at a dropped row and becomes 0.
    lower_ = lower_ >= dropped ? lower_ - dropped : 0;
  }
}

// Averages the given value with the y of the last n rows, or of as many as there are. For value 3,
// n = 2 and last rows of 4 and 5 the result is (3 + 5 + 4) / 3 = 4; an empty series returns the
// value itself.
double BoundarySerie::getMeanOfLast(const double& value, unsigned n) const {
  const std::size_t taken = std::min<std::size_t>(n, initialSerie_.size());
  double sum = value;
  for (std::size_t i = 0; i < taken; ++i) sum += initialSerie_[initialSerie_.size() - 1 - i][1];
  return sum / static_cast<double>(taken + 1);
}

void BoundarySerie::checkBoundarySerie(const double& endTime) {
  const std::string of = source_.empty() ? std::string() : " (" + source_ + ")";
  if (initialSerie_.size() < 2) {
    getMessageReporter().report(
        1,
        "Error at the definition of the boundary serie.\nA boundary serie must have at least two "
        "pairs of values! \nPlease correct and complete the used boundary serie." + of);
  }
  // The width of every row is checked before the tests below index into them. On a short row the
  // whole table is cleared, since later lookups handle an empty series but read two columns
  // without checking.
  for (const std::vector<double>& row : initialSerie_) {
    if (!KORVMD_INPUT_CHECK(row.size() >= 2, "A row of a boundary serie holds no y-value.")) {
      initialSerie_.clear();
      return;
    }
  }
  if (!checkFlag_ || initialSerie_.empty()) return;
  for (std::size_t i = 1; i < initialSerie_.size(); ++i) {
    if (initialSerie_[i - 1][0] >= initialSerie_[i][0]) {
      std::ostringstream text;
      text << "Error within your boundary serie. The x-value at " << i << " ("
           << initialSerie_[i - 1][0] << ") is larger (or equal) to the subsequent one ("
           << initialSerie_[i][0] << "). Please check your series file!" << of;
      reportError(text);
    }
  }
  // Only a warning at level 2, because between() holds the last value.
  if (endTime > initialSerie_.back()[0]) {
    std::ostringstream text;
    text << "Warning at the definition of the boundary serie.\nThe simulation time (t = '"
         << endTime << "') is longer than time serie (tmax = '" << initialSerie_.back()[0]
         << "').\n The values of the time serie are assumed constant after the last time." << of;
    getMessageReporter().report(2, text.str());
  }
}

// Works as a switch: a call while printing ends it, otherwise it opens a file, handing over the
// rows present so far. The counter is shared by all series, so equal names still give different
// files.
void BoundarySerie::printSerie(std::string name) {
  static std::atomic<int> counter{0};
  if (print_.prints())
    print_.end();
  else
    print_.open(name + "_" + std::to_string(counter++) + ".txt", initialSerie_);
}

BoundarySerieIntegration::BoundarySerieIntegration() : BoundarySerie(true) {}

// Cuts the step from..to at the rows inside it. Each y applies to the stretch that ends at its x,
// so the step is closed by the first row at or after its end. That row is not consumed, because
// the next step may still lie in its stretch. As lower_ only moves forward, steps must not go back
// in time.
bool BoundarySerieIntegration::collectPairs(SerieTable& pairs, double from, double to) {
  const std::size_t rows = initialSerie_.size();
  auto runOut = [] {
    getMessageReporter().report(
        1,
        "There was no next data pair found\nin the boundary serie.\nThe program cannot continue.");
    return false;
  };
  while (lower_ < rows && initialSerie_[lower_][0] < from) ++lower_;
  while (lower_ < rows && initialSerie_[lower_][0] >= from &&
         to - initialSerie_[lower_][0] > exactLookupTolerance) {
    pairs.push_back({initialSerie_[lower_][0], initialSerie_[lower_][1]});
    ++lower_;
  }
  if (lower_ >= rows) {
    // Stays on the last row, so that rows appended later are found from there.
    lower_ = rows == 0 ? 0 : rows - 1;
    return runOut();
  }
  const double x = initialSerie_[lower_][0];
  // A row up to the tolerance short of the end also closes the step; it is placed at to, so that
  // the widths add up to the whole step.
  if (x > to || std::fabs(x - to) < exactLookupTolerance) {
    pairs.push_back({to, initialSerie_[lower_][1]});
    return true;
  }
  return runOut();
}

// The mean over the step, weighted by time. With rows (10, 2) and (20, 4), t = 5 and dt = 10, the
// stretches 5..10 and 10..15 give (5 * 2 + 5 * 4) / 10 = 3. The opening pair only marks the start,
// and its 0 is not summed. Without a positive dt the result is the y of the closing row.
double BoundarySerieIntegration::getValue(double t, double dt) {
  SerieTable pairs{{t, 0.0}};
  collectPairs(pairs, t, t + dt);
  double value = pairs.back()[1];
  if (dt > 0.0) {
    double sum = 0.0;
    for (std::size_t i = 1; i < pairs.size(); ++i)
      sum += (pairs[i][0] - pairs[i - 1][0]) * pairs[i][1];
    value = sum / dt;
  }
  newValue_ = {t, value};
  return value;
}

namespace {
// How much faster than the partner a step may pass on what waits, to catch up.
constexpr double catchUp = 0.1;
}  // namespace

BoundarySerieVolumes::BoundarySerieVolumes() : BoundarySerie(true) {}

void BoundarySerieVolumes::addDoublePair(std::vector<double> row, bool check) {
  // Read before the row is moved to the parent.
  const double x = row[0], y = row[1];
  const bool later = !started_ || x > lastTime_;
  if (!later && !check) return;  // dropped, as by the parent
  BoundarySerie::addDoublePair(std::move(row), check);
  if (!later) return;
  // The first row only fixes the start time: no stretch ends there yet, so its y adds no volume.
  if (!started_) {
    started_ = true;
    passedUntil_ = takenUntil_ = lastStart_ = x;
  } else {
    waiting_.push_back({x, y});
    lastStart_ = lastTime_;
  }
  lastTime_ = x;
}

// Sums rate times duration from passedUntil_ to x, counting only what has been received. With
// passedUntil_ 0 and stretches ending at 10 (rate 2) and 30 (rate 1), x = 20 gives 20 + 10 = 30.
double BoundarySerieVolumes::volumeUntil(double x) const {
  double volume = 0.0, from = passedUntil_;
  for (const Stretch& stretch : waiting_) {
    if (from >= x) break;
    const double to = std::min(stretch.end, x);
    volume += stretch.rate * (to - from);
    from = stretch.end;
  }
  return volume;
}

// Like volumeUntil(), but uses the volume up. A stretch used only in part stays in the queue, and
// passedUntil_ marks how far it is spent; the volume must therefore be summed before either
// changes.
double BoundarySerieVolumes::takeUntil(double x) {
  const double volume = volumeUntil(x);
  while (!waiting_.empty() && waiting_.front().end <= x) waiting_.pop_front();
  passedUntil_ = std::max(passedUntil_, x);
  return volume;
}

double BoundarySerieVolumes::getValue(double t, double dt) {
  // A step is settled only when a later t arrives, so repeating a step at the same t, perhaps with
  // another dt, takes nothing twice. The actual length t - stepFrom_ counts, not the dt announced:
  // a rate of 3 meant for 10 but run for 8 passes 24 of 30, and the missing 6 make overpassed_
  // smaller by 6.
  if (passing_ && t > stepFrom_) overpassed_ += rate_ * (t - stepFrom_) - takeUntil(takenUntil_);
  if (!passing_ || t > stepFrom_) stepFrom_ = t;
  passing_ = true;
  // What came before the partner's last step is caught up with, should the steps have been
  // shorter than the partner's (else what waits would grow to the longest step ever taken), at
  // no more than catchUp above the partner's rate: a step before a stop may be short.
  takenUntil_ = started_ ? std::min({std::max(passedUntil_ + dt, lastStart_), passedUntil_ + (1.0 + catchUp) * dt,
                                     lastTime_})
                         : passedUntil_;
  // Any surplus passed earlier is held back here, and any shortfall added. The rate never turns
  // negative: with a volume of 5, a surplus of 8 and dt = 10 it is 0, and settling the step leaves
  // a surplus of 3.
  rate_ = dt > 0.0 ? std::max(0.0, volumeUntil(takenUntil_) - overpassed_) / dt : 0.0;
  newValue_ = {t, rate_};
  return rate_;
}

namespace {
constexpr std::size_t volumeStateRows = 5;  // before the waiting stretches
}

// Puts the account in front of the parent's rows, two numbers to a row. The layout and
// volumeStateRows must stay in step with replaceRows().
SerieTable BoundarySerieVolumes::keptRows(std::size_t latest) const {
  SerieTable kept = {{static_cast<double>(waiting_.size()), started_ ? 1.0 : 0.0},
                     {passedUntil_, lastTime_},
                     {passing_ ? 1.0 : 0.0, stepFrom_},
                     {takenUntil_, rate_},
                     {overpassed_, lastStart_}};
  for (const Stretch& stretch : waiting_) kept.push_back({stretch.end, stretch.rate});
  for (std::vector<double>& row : BoundarySerie::keptRows(latest)) kept.push_back(std::move(row));
  return kept;
}

void BoundarySerieVolumes::replaceRows(SerieTable rows) {
  // Too few rows give -1, which the first test rejects before the subtraction in the second could
  // wrap round; a count that is not a number fails it too.
  const double waiting = rows.size() >= volumeStateRows ? rows[0].at(0) : -1.0;
  if (!(waiting >= 0.0) || waiting > static_cast<double>(rows.size() - volumeStateRows))
    korv::fail("The kept state of a received discharge does not read as one: " + std::to_string(rows.size()) +
               " rows.");
  started_ = rows[0].at(1) != 0.0;
  passedUntil_ = rows[1].at(0);
  lastTime_ = rows[1].at(1);
  passing_ = rows[2].at(0) != 0.0;
  stepFrom_ = rows[2].at(1);
  takenUntil_ = rows[3].at(0);
  rate_ = rows[3].at(1);
  overpassed_ = rows[4].at(0);
  lastStart_ = rows[4].at(1);  // 0 in a restart written before it was kept: passed on from the next row
  const auto stretches = rows.begin() + static_cast<std::ptrdiff_t>(volumeStateRows);
  // With 12 rows and a count of 3, the rows at 5 to 7 are stretches and those at 8 to 11 go to the
  // parent.
  const auto latest = stretches + static_cast<std::ptrdiff_t>(waiting);
  waiting_.clear();
  for (auto row = stretches; row != latest; ++row) waiting_.push_back({row->at(0), row->at(1)});
  BoundarySerie::replaceRows(SerieTable(latest, rows.end()));
}

// The list owns the series; the returned pointer stays valid as the list grows, since only the
// owning pointers move.
BoundarySerie* SeriesList::add(std::unique_ptr<BoundarySerie> serie) {
  owned_.push_back(std::move(serie));
  return borrow(owned_.back().get());
}

// Takes no ownership, so the series must outlive its use by the list.
BoundarySerie* SeriesList::borrow(BoundarySerie* serie) {
  series_.push_back(serie);
  return serie;
}

void SeriesList::evaluate(double time, double dt) {
  for (BoundarySerie* serie : series_)
    if (serie->isChecked()) serie->getValue(time, dt);
}

// Two-way exchange gets a series interpolated at a point in time, otherwise one averaged over the
// step. Rolling is switched off when the series is to be printed, so its rows all stay in memory.
// The list keeps ownership of the returned series.
BoundarySerie* receivedDischargeSerie(SeriesList& series, bool twoWay, bool printSeries) {
  std::unique_ptr<BoundarySerie> received;
  if (twoWay)
    received = std::make_unique<BoundarySerie>(true);
  else
    received = std::make_unique<BoundarySerieIntegration>();
  received->setRolling(!printSeries);
  return series.add(std::move(received));
}

}  // namespace Korvella
