// Reads a binary Tecplot file of the format the TecIO calls write (version 112): for the tests
// that compare such files with the text files of the same run, and for a continued run, whose
// file takes the earlier file's zones (teciniContinued). A file that does not follow the format
// throws std::runtime_error naming it and what was found.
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
  std::vector<std::vector<double>> values;  // per variable; empty where shared
  std::vector<std::int32_t> connectivity;   // corner nodes from 0; empty where shared
};

struct ReadFile {
  std::int32_t fileType = 0;
  std::string title;
  std::vector<std::string> variables;
  std::vector<ReadZone> zones;
};

ReadFile readTecplotFile(const std::string& path);

}  // namespace tecio
