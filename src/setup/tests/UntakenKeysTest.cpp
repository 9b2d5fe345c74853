// Schema keys the 2D setup does not take: a key no part of the model gives a meaning is refused
// with what to give instead, a key the schema asks for but the model does not use is warned of,
// and a command file without them passes in silence.
#include "UntakenKeys.h"

#include "dataio/JSONReader.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace {

// What the check says on both streams, and its verdict.
struct Said {
  bool taken;
  std::string out;
  std::string err;
};

Said check(const std::string& plane) {
  const dataio::JSONReader reader(R"({"SETUP": {"KORVHPC": {"KORVPLANE_2D": )" + plane + "}}}");
  std::ostringstream out, err;
  std::streambuf* const oldOut = std::cout.rdbuf(out.rdbuf());
  std::streambuf* const oldErr = std::cerr.rdbuf(err.rdbuf());
  const bool taken = setup::checkUntakenKeys(reader);
  std::cout.rdbuf(oldOut);
  std::cerr.rdbuf(oldErr);
  return {taken, out.str(), err.str()};
}

TEST(UntakenKeys, RefusedOrWarnedWhereGivenAndSilentElsewhere) {
  struct Case {
    const char* plane;
    bool taken;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {R"({"GEOMETRY": {"mesh_file": "m.2dm"}})", true, "", ""},
      {R"({"GEOMETRY": {"mesh_file": "m.2dm", "INTERPOLATION": {"method": "mean"}}})", false, "",
       " -> SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/INTERPOLATION: the 2D model takes the bed of its "
       "cells from the mesh's node elevations as they stand and interpolates nothing; remove the "
       "block.\n"},
      {R"({"TRACERS": {"PARAMETER": {"tracer_diffusivity": [0.01], "tracer_diffusivity_l": [0.01]}}})",
       false, "",
       " -> SETUP/KORVHPC/KORVPLANE_2D/TRACERS/PARAMETER/tracer_diffusivity: the 2D model takes a "
       "tracer's diffusivity as its longitudinal and transverse parts: give tracer_diffusivity_l and "
       "tracer_diffusivity_t instead.\n"},
      {R"({"MORPHOLOGY": {"BEDLOAD": {"FORMULA": {"type": "smartjaeggi", "d30": 0.01}}}})", true,
       " -> WARNING: SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDLOAD/FORMULA/d30: read, not used by "
       "the model: the 2D bed-load formulas take the mean diameter of the cell's mixture.\n",
       ""},
  };
  for (const Case& c : cases) {
    const Said said = check(c.plane);
    EXPECT_EQ(said.taken, c.taken) << c.plane;
    EXPECT_EQ(said.out, c.out) << c.plane;
    EXPECT_EQ(said.err, c.err) << c.plane;
  }
}

}  // namespace
