// Test support of the CGNS restart files: a file opened through the CGNS library, closed when it
// goes, with the names of its solutions and the values of all their fields.
#pragma once

#include <gtest/gtest.h>

#include <cgnslib.h>

#include <map>
#include <string>
#include <vector>

namespace planetest {

struct CgnsFile {
  explicit CgnsFile(const std::string& path, int mode = CG_MODE_READ) {
    EXPECT_EQ(cg_open(path.c_str(), mode, &file), CG_OK) << path;
  }
  ~CgnsFile() { cg_close(file); }
  CgnsFile(const CgnsFile&) = delete;
  CgnsFile& operator=(const CgnsFile&) = delete;
  std::vector<std::string> solutions() const {
    int count = 0;
    cg_nsols(file, 1, 1, &count);
    std::vector<std::string> names;
    for (int s = 1; s <= count; ++s) {
      char name[33] = {};
      CGNS_ENUMT(GridLocation_t) location{};
      cg_sol_info(file, 1, 1, s, name, &location);
      names.push_back(name);
    }
    return names;
  }
  // The base's TimeValues and the zone's FlowSolutionPointers, of `count` written times.
  std::vector<double> timeValues(std::size_t count) const {
    std::vector<double> times(count);
    EXPECT_EQ(cg_goto(file, 1, "BaseIterativeData_t", 1, "end"), CG_OK);
    EXPECT_EQ(cg_array_read_as(1, CGNS_ENUMV(RealDouble), times.data()), CG_OK);
    return times;
  }
  std::string solutionPointers(std::size_t count) const {
    std::string pointers(32 * count, '\0');
    EXPECT_EQ(cg_goto(file, 1, "Zone_t", 1, "ZoneIterativeData_t", 1, "end"), CG_OK);
    EXPECT_EQ(cg_array_read(1, pointers.data()), CG_OK);
    return pointers;
  }
  // Every field of every solution: "<solution>/<field>" -> values.
  std::map<std::string, std::vector<double>> fields() const {
    std::map<std::string, std::vector<double>> all;
    cgsize_t size[3];
    char zone[33];
    cg_zone_read(file, 1, 1, zone, size);
    const std::vector<std::string> names = solutions();
    for (int s = 1; s <= static_cast<int>(names.size()); ++s) {
      CGNS_ENUMT(GridLocation_t) location{};
      char name[33] = {};
      cg_sol_info(file, 1, 1, s, name, &location);
      int count = 0;
      cg_nfields(file, 1, 1, s, &count);
      for (int f = 1; f <= count; ++f) {
        char field[33] = {};
        CGNS_ENUMT(DataType_t) type{};
        cg_field_info(file, 1, 1, s, f, &type, field);
        cgsize_t first = 1, last = location == CGNS_ENUMV(Vertex) ? size[0] : size[1];
        std::vector<double> values(static_cast<std::size_t>(last));
        cg_field_read(file, 1, 1, s, field, CGNS_ENUMV(RealDouble), &first, &last, values.data());
        all[names[static_cast<std::size_t>(s - 1)] + "/" + field] = values;
      }
    }
    return all;
  }
  int file = -1;
};

}  // namespace planetest
