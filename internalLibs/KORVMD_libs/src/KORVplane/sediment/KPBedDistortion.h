// BedDistortion: the random perturbation of the bed that MORPHOLOGY > PARAMETER asks for with a
// positive distortion_time_interval. Every interval, each mesh node inside the listed material
// indices is raised or lowered by the offset, or left, at random; the bed-load control volume
// around the node takes the new level with it.
//
// A node takes part for a listed index when one of the cells around it has that index and none
// of them lies on the domain boundary; it is treated once per listed index it takes part for.
// It draws r in [0, 3 n] (n its cells): r divisible by 3 leaves it, else an even r raises and
// an odd one lowers it, and only where the mean depth of its cells exceeds ten offsets.
//
// The random numbers are the distortion's own, from its seed (distortion_seed; a negative one
// takes the calendar time in seconds), so a run with a seed repeats its beds bitwise whatever
// else draws random numbers. The caller updates the cells' and edges' bed geometry afterwards.
#pragma once

#include <random>
#include <vector>

namespace KorvPlane {

class Grid;

class BedDistortion {
public:
  BedDistortion(double offset, double interval, double startTime, std::vector<int> indices, int seed);

  // Moves the nodes when the time has reached the next distortion time, which then advances by
  // the interval; whether it did.
  bool distortIfDue(double time, Grid& grid);

  double getNextDistortionTime() const { return nextDistortionTime_; }
  // The next distortion time and the state of the random numbers, for a continued run; a state
  // of another length, or of words that are none, is an error.
  std::vector<double> keptState() const;
  void takeUpState(const std::vector<double>& state);

private:
  void distort(Grid& grid);

  double distortionOffset_;
  double distortionInterval_;
  double nextDistortionTime_;
  std::vector<int> distortionIndices_;
  std::mt19937 random_;
};

}  // namespace KorvPlane
