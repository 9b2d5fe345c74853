// The solution times stored in a 2D results file, with which the INITIAL blocks check that a
// restart time exists: the attribute "t" of every member of "/RESULTS/CellsAll/Depth"; of a
// CGNS restart file (a name ending in ".cgns"), the times of its cell-centred solutions.
// Failures are warnings of the message reporter and give an empty list.
//
// settleRestartTime is the one check of a restart time that the INITIAL blocks of the plane's
// hydraulics, morphology, suspended load and vegetation share.
//
// nextOutputTime is the one schedule of the outputs of every region kind: an output writes at
// its region's start and then at the multiples of its interval, so that the regions of a Domain
// and a run continued from any restart of them land their steps on the same times.
#pragma once

#include "h5io/File.h"

#include <optional>
#include <string>
#include <vector>

namespace Korvella {

// The file named in the input (resolved against the working directory), opened read-only;
// nothing, after a warning, when it cannot be opened (why in failure, when given).
std::optional<h5io::File> openResultFile(const std::string& fileName, std::string* failure = nullptr);

// The times in the order the members are listed (name order); why a file cannot be read (the
// warning's reason) in failure, when given.
std::vector<double> readResultTimes(const std::string& fileName, std::string* failure = nullptr);

// Settles the time a restart continues from against the times stored in the file. A negative
// time becomes the largest stored time (HDF5 lists members by name, so "9" comes after "10");
// a file that stores none (or cannot be read, which the error says why) is an error for any time. Any other time must lie within 0.001 of a stored time,
// else the error lists the stored times (to the millisecond for a CGNS file). Returns the error text, empty when the time is
// settled.
std::string settleRestartTime(const std::string& fileName, double& time);

// The first multiple of the interval after the time (a multiple within its rounding counts as
// the time); time + interval for an interval of 0 or below (due again at once) or one below the
// rounding of the time.
double nextOutputTime(double time, double interval);

}  // namespace Korvella
