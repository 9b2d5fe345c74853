// The D3Q15 velocity set of the subsurface lattice: direction d has the unit vector
// unitVector[d] (x, y, z; z upwards) and the opposite direction opposite[d]. The face weight
// 1/3 and the diagonal weight 1/24 are 1/9 and 1/72 divided by the squared lattice sound speed
// 1/3: the factors the equilibrium models multiply.
#pragma once

namespace KORVsub::d3q15 {

constexpr int numDirections = 15;

constexpr int unitVector[numDirections][3] = {{0, 0, 0},   {1, 0, 0},    {0, 1, 0},  {-1, 0, 0},
                                              {0, -1, 0},  {0, 0, 1},    {0, 0, -1}, {1, 1, 1},
                                              {-1, 1, 1},  {-1, -1, 1},  {1, -1, 1}, {1, 1, -1},
                                              {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};

constexpr int opposite[numDirections] = {0, 3, 4, 1, 2, 6, 5, 13, 14, 11, 12, 9, 10, 7, 8};

constexpr double weightRest = 2.0 / 9.0;
constexpr double weightFace = 1.0 / 3.0;
constexpr double weightDiagonal = 1.0 / 24.0;
// 6 * weightFace + 8 * weightDiagonal.
constexpr double weightSum = 7.0 / 3.0;

// The axes of a reflection as bits: x 1, y 2, z 4.
constexpr int axisBit(int axis) { return 1 << axis; }

// The axes along which direction d moves.
constexpr int movingAxes(int d) {
  int axes = 0;
  for (int axis = 0; axis < 3; ++axis)
    if (unitVector[d][axis] != 0) axes |= axisBit(axis);
  return axes;
}

// The direction of e_d with its components along the axes negated.
constexpr int reflected(int d, int axes) {
  int e[3] = {unitVector[d][0], unitVector[d][1], unitVector[d][2]};
  for (int axis = 0; axis < 3; ++axis)
    if (axes & axisBit(axis)) e[axis] = -e[axis];
  for (int m = 0; m < numDirections; ++m)
    if (unitVector[m][0] == e[0] && unitVector[m][1] == e[1] && unitVector[m][2] == e[2]) return m;
  return 0;
}

}  // namespace KORVsub::d3q15
