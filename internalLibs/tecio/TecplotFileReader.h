// Reads a binary Tecplot file of the format the TecIO calls write (version 112): for the tests
// that compare such files with the text files of the same run, and for the writer itself, which
// goes on with a file an earlier run left (teciniContinued) and makes a killed run's file whole
// (completeFile) from where its zones lie. A file that does not follow the format throws
// std::runtime_error naming it and what was found.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tecio {

struct ReadZone {
  std::string title;
  std::int32_t type = 0;
  std::int32_t iMax = 0, jMax = 0, kMax = 0;  // finite-element zones: points, elements, 0
  double solutionTime = 0.0;
  std::int32_t strand = -1;
  std::int32_t parent = -1;                 // zone from 0, -1 none
  std::vector<bool> nodal;                  // per variable
  std::vector<std::int32_t> sharedFrom;     // per variable: zone from 0, -1 none
  std::int32_t connectivitySharedFrom = -1;  // zone from 0, -1 none
  std::vector<std::int32_t> formats;        // per variable: 1 single, 2 double
  std::vector<std::int32_t> passive;        // per variable: 1 passive
  std::vector<double> minimum, maximum;     // per variable as stored; 0 where not stored
  std::vector<std::vector<double>> values;  // per variable; empty where shared (or not read)
  std::vector<std::int32_t> connectivity;   // corner nodes from 0; empty where shared (or not read)
  std::uint64_t dataAt = 0;                 // where the zone's data section begins
};

struct ReadFile {
  std::int32_t fileType = 0;
  std::string title;
  std::vector<std::string> variables;
  std::vector<ReadZone> zones;
  std::uint64_t dataEnd = 0;   // where the last zone's data end
  std::uint64_t fileSize = 0;  // what the file holds (more than dataEnd: a zone a kill cut short)
};

// The whole file with its values; data after the last zone are refused.
ReadFile readTecplotFile(const std::string& path);
// Where its zones lie, without their values and connectivity; data after the last zone (a zone a
// killed run began) are left to the caller.
ReadFile readTecplotLayout(const std::string& path);

}  // namespace tecio
