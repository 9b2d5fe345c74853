// setup::readSeriesFile: one series file of a boundary or source, read and checked.
//
// A series file is a data file (DataReader.h) of key-value pairs: key1 value1 key2 value2 ...,
// the key being the time in seconds, or the first quantity of a relation (a rating curve's
// water-surface elevation). The simulation interpolates linearly between the pairs, so the file
// must hold at least one pair, every line must hold as many numbers as the first (no pair is
// formed across lines), every key needs its value, every number must be finite and the keys
// must increase strictly. Any fault ends the setup with a message naming the file and the
// line; the numbers are returned as read.
#pragma once

#include <string>
#include <vector>

namespace setup {

std::vector<double> readSeriesFile(const std::string& fileName);

}  // namespace setup
