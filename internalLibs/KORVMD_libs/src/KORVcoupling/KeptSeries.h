// What a continued run takes up of a coupled exchange: the latest rows of the series in which a
// coupling interface keeps what it offered and received (an averaged offer reads the rows
// before it, an exact lookup the row of its time, an interpolation the latest rows), and the
// state beyond its interfaces that a coupling or a region carries from one step to the next (a
// lateral coupling's damped levels, a structure's rule for the next step). A region's restart
// files store them per interface or state, as one list of numbers: per series its row count,
// then its rows (x, y).
#pragma once

#include "KORVcore/StandardSerie.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Korvella {

class BoundarySerie;

// The series of one interface, in the order its kind keeps them.
using KeptSeries = std::vector<SerieTable>;

// At most so many of the latest rows of a series are kept: enough for an offer averaged over
// fewer than that many steps.
constexpr std::size_t keptRowsPerSeries = 100;

// The latest rows of a series (x and y), at most keptRowsPerSeries, with the state of a series
// that has one (BoundarySerie::keptRows).
SerieTable latestRows(const BoundarySerie& serie);

// A state kept beside the interfaces' series, under a key of the kinds below (SubDomain keeps
// them by key): what it holds now, and how a continued run takes up what a restart held
// (source names the restart in the errors of a state that does not fit).
class KeptState {
public:
  virtual ~KeptState() = default;
  virtual KeptSeries keptSeries() const = 0;
  virtual void takeUpSeries(const KeptSeries& series, const std::string& source) = 0;
};

// The keys of kept series besides an interface's name (a sediment interface may share its name
// with a hydraulic one), each followed by a name: a sediment interface's, a coupling's (its
// block's), a region's own state and a controller's (its name; kept by the region its first
// manipulated variable lies in).
inline const std::string sedimentKey = "sediment:";
inline const std::string couplingStateKey = "coupling:";
inline const std::string regionStateKey = "region:";
inline const std::string controllerStateKey = "controller:";

// A list of numbers (a state, class fractions) as kept rows (k, value k), and the values of
// such rows back (y of each row).
SerieTable indexedRows(const std::vector<double>& values);
std::vector<double> indexedValues(const SerieTable& rows);

// Whether kept holds as many series as expected and, from the series `from` on, each of as many
// rows as expected's, every row (x, y): a restart's state that fits the model taking it up.
bool fitsShape(const KeptSeries& kept, const KeptSeries& expected, std::size_t from = 0);

std::vector<double> flattenKeptSeries(const KeptSeries& series);
// The series of such a list; one that does not read so is an error naming what holds it.
KeptSeries unflattenKeptSeries(const std::vector<double>& values, const std::string& what);

}  // namespace Korvella
