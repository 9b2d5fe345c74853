// The engine's time series: rows (x, y), x as a rule a time in seconds, with linear
// interpolation, slopes, exact lookups and appending. Boundaries, inner structures and sources
// hold one per series file; coupling interfaces hold series of the values their partners send
// (BoundarySerieIntegration for one-way couplings: the mean over a step); the controlled
// series derives from it.
//
// Every query moves an interval cursor instead of searching from the start, so queries for
// ascending x cost constant time. A rolling series drops its 400 oldest rows once it holds more
// than its row limit (1000 when built empty). Strictly increasing x is checked only when the
// check flag is set (rating curves run without). Input faults are level-1 errors of the message
// reporter; when the settings say to continue, lookups give a value from the rows at hand and
// the cursor never leaves the rows. A series is used by one thread and holds no lock, except
// through valueAt, which writes nothing.
#pragma once

#include <deque>
#include <memory>

#include "KORVcore/SerieFile.h"
#include "KORVcore/StandardSerie.h"

#include <string>
#include <vector>

namespace Korvella {

class BoundarySerie {
public:
  // Copies the table (rows of x, y and possibly further ignored columns) and checks it with
  // endTime: row limit 200, not rolling. A source ("boundary 'in' (hydrograph, upstream),
  // series file 'q.txt'") is named after the messages of the checks and lookups.
  BoundarySerie(const SerieTable& table, bool checkFlag, const double& endTime,
                std::string source = std::string());
  // An empty series: row limit 1000, not rolling.
  explicit BoundarySerie(bool checkFlag);
  virtual ~BoundarySerie() = default;

  // dy/dx of the interval that holds x; beyond the last row the slope of the last interval.
  virtual double calculateSlope(double x);
  // The value at x (constant after the last row); remembered for getNewValue. This class
  // ignores dt. An empty series is an error (0 when continuing).
  virtual double getValue(double x, double dt);
  // Appends (x, y); an x not above the last one is an error (appended all the same when the
  // settings say to continue), resp. dropped silently without the check.
  virtual void addValues(double x, double y);
  virtual void addValuesNoCheck(double x, double y);
  virtual std::size_t getSize() const;
  // y of the row whose x lies within 1e-5 of x, searching forward from the cursor: exact
  // lookups come in ascending x.
  virtual double getValueAtTime(double x);
  // Prints the series into the text file name_<counter>.txt as it goes (SerieFile.h): the
  // rows it holds now and from then on every row it takes, one line each, flushed as it comes;
  // the counter is shared by all series of the process, one number per file. A continued
  // series that took up a restart's rows goes on with the file of its name. Called again, the
  // file ends.
  virtual void printSerie(std::string name);
  // x of the last row, 0 for an empty series.
  virtual double getMaxTime() const;
  // At least two rows; with the check flag, strictly increasing x and a warning when the series
  // ends before endTime.
  virtual void checkBoundarySerie(const double& endTime);
  virtual void addDoublePair(std::vector<double> row, bool check);
  // Moves the cursors to the interval that holds x (or the first or last interval) and gives
  // its end points. Needs two rows.
  virtual void getIntervalValues(std::size_t& lower, std::size_t& upper, double x, double& x1,
                                 double& x2, double& y1, double& y2);

  void setRolling(bool rolling) { rolling_ = rolling; }
  // Makes the series a rating curve (water level, discharge): below its first level a curve
  // whose first discharge is 0 starts at a crest and gives 0 (and the slope 0); below the first
  // level of any other curve a lookup is the error of a level before the rows, which names it.
  void setRatingCurve() { ratingCurve_ = true; }
  // Whether the series is checked (and evaluated by its sub-domain once per step).
  bool isChecked() const { return checkFlag_; }
  // Mean of value and the y of the n most recent rows (fewer when there are fewer).
  double getMeanOfLast(const double& value, unsigned n) const;
  // The value of the last getValue.
  double getNewValue() const;
  // The interpolation rule of getValue.
  double interpolate(double x);
  // The value at x by the same rule, for a series read by several threads at once (a table of
  // discharge over level that every edge reads at its own level): neither cursor nor current
  // value is written.
  double valueAt(double x) const;

  // Position of the lower cursor (row index), for callers that walk the rows with it.
  std::size_t getCursor() const { return lower_; }
  const SerieTable& getRows() const { return initialSerie_; }
  // What a continued run takes up of the series: its latest rows (at most `latest`, x and y),
  // and how it takes them up (the cursors start anew). A series with a state beyond its rows
  // keeps that too; one that prints, first the count of the rows its file holds before them
  // (SerieFile::countedRow).
  virtual SerieTable keptRows(std::size_t latest) const;
  virtual void replaceRows(SerieTable rows);

protected:
  // Moves lower from where it stands to the interval that holds x (the first interval, with an
  // error, for an x before the rows; the last one beyond them). Needs two rows.
  void locate(std::size_t& lower, double x) const;
  // True, with the value, when the series holds one value everywhere (one row, or two rows of
  // equal value); an empty series is an error with the value 0.
  bool isConstant(double& value) const;
  // Whether x lies below the crest of a rating curve that starts at one (its value there is 0).
  bool belowTheCrest(double x) const;
  // The rule between the rows (x1, y1) and (x2, y2) of the interval that locate found.
  static double between(double x, double x1, double x2, double y1, double y2);

  std::size_t rowLimit_;
  std::size_t lower_ = 0;
  std::size_t upper_ = 0;
  std::vector<double> newValue_;
  SerieTable initialSerie_;
  bool rolling_ = false;
  bool checkFlag_;
  bool ratingCurve_ = false;
  std::string source_;
  SerieFile print_;
};

// A series whose getValue (t, dt) is the mean of the series over [t, t + dt]: each row's y
// stands for the stretch of time that ends at its x. The cursor only moves forward.
class BoundarySerieIntegration : public BoundarySerie {
public:
  BoundarySerieIntegration();
  ~BoundarySerieIntegration() override = default;

  double getValue(double t, double dt) override;
  // Appends to pairs the rows inside (from, to) and the value at `to`; false when the rows end.
  bool collectPairs(SerieTable& pairs, double from, double to);
};

// A discharge received from a partner that steps alongside (a two-way coupling into a plane),
// which hands over each of its steps once it is done: the row (x, y) says that the partner
// passed on y over its time from the row before to x (the first row only marks the start).
// getValue (t, dt) passes the partner's discharges on in the order they came, a step late: the
// step takes what the partner passed on from where the last one ended, over dt of the
// partner's time as far as its rows reach (less where they end short: the step waits for the
// rest), and more, at up to a tenth above the partner's rate, while more waits than came with
// the partner's last step. So every volume is passed on in full and at its own rate, without a
// burst when the steps change length; a step taken again at the same t gets the same rate. What
// it holds back is the partner's last step, and for a while more where steps became shorter
// than one it took before; at the end of a run also the partner's step after the last one.
class BoundarySerieVolumes : public BoundarySerie {
public:
  BoundarySerieVolumes();
  ~BoundarySerieVolumes() override = default;

  double getValue(double t, double dt) override;
  void addDoublePair(std::vector<double> row, bool check) override;
  // The passing's state and the waiting stretches as rows before the latest rows.
  SerieTable keptRows(std::size_t latest) const override;
  void replaceRows(SerieTable rows) override;

private:
  struct Stretch {
    double end;  // the partner's time at which it ends
    double rate;
  };
  // The volume the waiting stretches hold from passedUntil_ to x (without taking it).
  double volumeUntil(double x) const;
  // Takes that volume from them; passedUntil_ becomes x.
  double takeUntil(double x);

  bool started_ = false;     // whether the first row has come
  double passedUntil_ = 0.0;  // the partner's time up to which its discharge is passed on
  double lastTime_ = 0.0;     // of the last row
  double lastStart_ = 0.0;    // of the row before it: where the partner's last step began
  std::deque<Stretch> waiting_;
  bool passing_ = false;     // whether a getValue set the step below
  double stepFrom_ = 0.0;    // the time of that getValue, from which rate_ applies
  double takenUntil_ = 0.0;  // the partner's time up to which that step passes on
  double rate_ = 0.0;
  double overpassed_ = 0.0;  // what the steps passed on beyond the stretches they took [m3]
};

// The time series a sub-domain's boundaries, structures and sources read, in the order they
// were made: those it owns and those it borrows (a controller's series, which the controller
// owns).
class SeriesList {
public:
  BoundarySerie* add(std::unique_ptr<BoundarySerie> serie);
  BoundarySerie* borrow(BoundarySerie* serie);
  // getValue(time, dt) of every checked series, once per step before the hydraulics.
  void evaluate(double time, double dt);
  std::size_t size() const { return series_.size(); }

private:
  std::vector<std::unique_ptr<BoundarySerie>> owned_;
  std::vector<BoundarySerie*> series_;
};

// A received discharge (water or sediment) on the list: interpolated between the rows in
// two-way couplings, the mean over each step in one-way ones; rolling unless all rows are
// printed at the end.
BoundarySerie* receivedDischargeSerie(SeriesList& series, bool twoWay, bool printSeries);

}  // namespace Korvella
