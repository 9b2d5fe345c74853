// What the plane boundaries need of their sub-domain's series list: a sink that takes a series
// the boundary makes (a received value of a coupling) onto the list, which evaluates it at the
// start of every step, and gives back the series to read.
#pragma once

#include "KORVcore/BoundarySerie.h"

#include <functional>
#include <memory>

namespace KorvPlane {

using SeriesSink = std::function<Korvella::BoundarySerie*(std::unique_ptr<Korvella::BoundarySerie>)>;

// A received discharge: interpolated between the rows in a two-way coupling, the mean over
// each step in a one-way one; it starts with (-1, -1e32) and is rolling unless all rows are
// printed at the end.
Korvella::BoundarySerie* receivedDischarge(const SeriesSink& series, bool twoWay, bool printSeries);

}  // namespace KorvPlane
