// The particle kernel bodies: the point-in-polygon test, locate, transport and the particle time
// step, on a unit square of two cells, against the formulas they implement.
#include "KernelTestSupport.h"

#include "kernels/particles/Locate.h"
#include "kernels/particles/PolygonContainsPoint.h"
#include "kernels/particles/Timestep.h"
#include "kernels/particles/Transport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using namespace kernels;
using model::ParameterID;
namespace particle = model::particles;

// ---- point in polygon ------------------------------------------------------------------------

TEST(PolygonContainsPoint, EvenOddWithHalfOpenCrossingsAndInclusiveEdges) {
  // Corners are stored flat as x, y pairs and the last one joins back to the first without being
  // repeated. The square's left edge from (0, 1) to (0, 0) is such a closing edge, and one case
  // below puts a point on it.
  const std::vector<double> triangle = {0, 0, 2, 1, 0, 2};  // its corner (2, 1) lies on y = 1
  const std::vector<double> square = {0, 0, 1, 0, 1, 1, 0, 1};
  struct Case {
    const char* what;
    // A reference, so the cases don't copy the corners; the two vectors above must outlive the
    // table.
    const std::vector<double>& polygon;
    double x, y;
    bool inside;
  };
  // With the triangle (0, 0), (2, 1), (0, 2), a horizontal ray at y = 1 meets the corner (2, 1),
  // where two edges end. Counting that corner twice or not at all would flip the even-odd result,
  // so points inside, left and right of the triangle are tried at that height.
  const Case cases[] = {
      {"inside, the ray passes through a corner", triangle, 1.0, 1.0, true},
      {"inside, the ray crosses one edge", triangle, 0.5, 0.5, true},
      {"outside, level with a corner", triangle, 2.5, 1.0, false},
      {"outside, left of the polygon at a corner's height", triangle, -1.0, 1.0, false},
      {"outside, above", triangle, 0.5, 3.0, false},
      {"on an edge", triangle, 1.0, 0.5, true},
      {"on a corner", triangle, 2.0, 1.0, true},
      {"on the left edge of a square", square, 0.0, 0.5, true},
      {"on the right edge of a square", square, 1.0, 0.5, true},
      {"on the top edge of a square", square, 0.5, 1.0, true},
      {"a square's corner", square, 1.0, 1.0, true},
      {"outside a square, level with its top", square, 2.0, 1.0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(polygonContainsPoint(c.polygon.data(), static_cast<int>(c.polygon.size() / 2), c.x, c.y), c.inside)
        << c.what;
  // The template argument is spelled out because a null pointer gives the compiler no type to
  // deduce.
  EXPECT_FALSE(polygonContainsPoint<double>(nullptr, 0, 0.0, 0.0)) << "a polygon without points";
}

// The two triangles of the unit square share the diagonal; a point off it (by as little as one
// unit in the last place) lies in exactly one of them, a point on it in both.
TEST(PolygonContainsPoint, TwoTrianglesSharingAnEdgeSplitThePointsNearIt) {
  // The diagonal is y = x: `lower` covers the side y < x and `upper` the side y > x.
  const double lower[6] = {0, 0, 1, 0, 1, 1}, upper[6] = {0, 0, 1, 1, 0, 1};
  for (int k = 1; k < 400; ++k) {
    // The sine term moves x off the regular multiples of 1/400, so that rounding varies from point
    // to point. It is at most 0.001 while the multiples run from 0.0025 to 0.9975, so x stays
    // strictly between 0 and 1 and the point near the diagonal stays in the square.
    const double x = k / 400.0 + 1e-3 * std::sin(k);
    // The next double above x, the next one below it, and x itself, which is the point exactly on
    // the diagonal.
    for (const double y : {std::nextafter(x, 2.0), std::nextafter(x, -1.0), x}) {
      // The sum counts the triangles that hold the point: 0 would be a gap along the shared edge,
      // and 2 off the diagonal an overlap.
      const int holders = polygonContainsPoint(lower, 3, x, y) + polygonContainsPoint(upper, 3, x, y);
      ASSERT_EQ(holders, y == x ? 2 : 1) << "x " << x << ", y " << y;
    }
  }
}

// ---- a unit square of two cells and its search grid ------------------------------------------

// Cell 0 = (0,0), (1,0), (1,1); cell 1 = (0,0), (1,1), (0,1). The grid: 2 x 2 leaves of 1 m
// from (-0.5, -0.5), every leaf listing the cells in the order given.
template <typename Real>
struct Square {
  // Six values per cell, the x and y of its three corners; corners on the diagonal are therefore
  // stored once for each cell.
  std::vector<Real> nodes = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  // Over the bed at 1 the depth is 2 - 1 = 1, so the flow velocity equals the discharge: (1, 0.5).
  std::vector<Real> state = {2.0, 1.0, 0.5, 2.0, 1.0, 0.5};  // H, qx, qy per cell
  std::vector<Real> bed = {1.0, 1.0};
  std::vector<int> wet = {1, 1};
  std::vector<Real> chezy = {400.0, 400.0};
  // One pair for each of the four leaves. The pair 0, 2 covers both entries of `cellList`; a pair
  // 0, 0 makes the leaf empty.
  std::vector<int> listIndex = {0, 2, 0, 2, 0, 2, 0, 2};
  std::vector<int> cellList = {0, 1};
  // Members are constructed before the constructor body runs, so the settings made there come
  // after whatever this object writes.
  test::HydraulicParameters<Real> parameters;

  // The settings go to the global parameter tables, not into this object. Squares of the same Real
  // that are alive together share them, and constructing another one writes these values again.
  Square() {
    setReal(ParameterID::QtreeDefinition, particle::quadTreeDefinition::resolution, 1.0);
    setReal(ParameterID::QtreeDefinition, particle::quadTreeDefinition::originX, -0.5);
    setReal(ParameterID::QtreeDefinition, particle::quadTreeDefinition::originY, -0.5);
    G_INT[static_cast<int>(ParameterID::QtreeDimensions) + particle::quadTreeDimensions::rows] = 2;
    G_INT[static_cast<int>(ParameterID::QtreeDimensions) + particle::quadTreeDimensions::columns] = 2;
    setReal(ParameterID::FluidViscosity, 0, 1e-6);
    // Far below the depth of 1, so that unless a test changes it the particle moves with the full
    // flow velocity.
    setParticle(particle::particlePars::freeDepth, 0.001);
  }
  // Static because it writes to the shared table. Call it after the Square or Move of the test is
  // constructed, otherwise the constructor overwrites the slots it sets itself, such as the free
  // depth.
  static void setReal(ParameterID id, int slot, double value) { G_REAL<Real>[static_cast<int>(id) + slot] = static_cast<Real>(value); }
  static void setParticle(int slot, double value) { setReal(ParameterID::LagParticlePars, slot, value); }
};

struct Particle {
  // Id, marker and cell index; -1 means not yet located.
  std::array<int, 3> ids = {7, particle::Active, -1};
  // y > x, so the point lies in cell 1, off the diagonal.
  std::array<double, 3> position = {0.25, 0.75, 0.0};
  std::array<double, 5> velocity = {0, 0, 0, 0, 0};
  double age = 3.0;
  // State of the particle's random stream; the random walk test starts its own stream from the
  // same number.
  double attribute = 12345.0;
};

void locate(Square<double>& square, Particle& p) {
  kernel_LAGRANGIAN_Locate(square.nodes.data(), square.state.data(), square.bed.data(), square.listIndex.data(),
                           square.cellList.data(), p.position.data(), p.velocity.data(), &p.age, p.ids.data());
}

// The parked position lies 1 m beyond the grid's corner at (-0.5, -0.5) in both directions,
// outside both cells. The cell index is left to the caller, because locate resets it to -1 while
// transport keeps it.
void expectParked(const Particle& p, const char* what) {
  EXPECT_EQ(p.position, (std::array<double, 3>{-1.5, -1.5, 0.0})) << what;
  EXPECT_EQ(p.velocity, (std::array<double, 5>{0, 0, 0, 0, 0})) << what;
  EXPECT_EQ(p.age, particle::parkedAge) << what;
  EXPECT_EQ(p.ids[particle::ids::id], particle::parkedId) << what;
  EXPECT_EQ(p.ids[particle::ids::marker], particle::Parked) << what;
}

TEST(ParticleLocate, FindsTheCellAndTakesItsFlowVelocity) {
  Square<double> square;
  Particle p;
  // The first three entries are the particle's own velocity and must survive the locate; the two
  // nines stand for an old flow velocity that must be replaced.
  p.velocity = {0.3, 0.2, 0.1, 9, 9};
  locate(square, p);
  EXPECT_EQ(p.ids, (std::array<int, 3>{7, particle::Active, 1}));
  EXPECT_EQ(p.velocity, (std::array<double, 5>{0.3, 0.2, 0.1, 1.0, 0.5}));  // q / h with h = 1
  EXPECT_EQ(p.position, (std::array<double, 3>{0.25, 0.75, 0.0}));
  EXPECT_EQ(p.age, 3.0);
}

TEST(ParticleLocate, CasesAtEdgesCornersAndOutside) {
  struct Case {
    const char* what;
    double x, y;
    std::vector<int> cellList;
    int cell;  // -1: parked
  };
  // On the diagonal both triangles contain the point, so the order of the leaf's list decides
  // which cell is taken. The point (1, 0.5) lies on the edge from (1, 0) to (1, 1), which belongs
  // to cell 0 alone.
  const Case cases[] = {
      {"on the shared edge: the first of the leaf's list", 0.5, 0.5, {0, 1}, 0},
      {"on the shared edge, the list the other way round", 0.5, 0.5, {1, 0}, 1},
      {"on the mesh boundary", 1.0, 0.5, {0, 1}, 0},
      {"left of the grid: searched in column 0, in no cell", -3.0, 0.5, {0, 1}, -1},
      {"right of the grid: searched in the last column", 7.0, 0.5, {0, 1}, -1},
      {"no position at all", std::nan(""), 0.5, {0, 1}, -1},
  };
  for (const Case& c : cases) {
    Square<double> square;
    square.cellList = c.cellList;
    Particle p;
    p.position = {c.x, c.y, 0.0};
    locate(square, p);
    EXPECT_EQ(p.ids[particle::ids::cell], c.cell) << c.what;
    if (c.cell < 0) expectParked(p, c.what);
  }
}

TEST(ParticleLocate, AnEmptyLeafParksAndAShallowCellGivesNoFlow) {
  Square<double> square;
  // The particle still stands inside cell 1, but its leaf lists no cells, so the search finds
  // none.
  square.listIndex = {0, 0, 0, 0, 0, 0, 0, 0};
  Particle p;
  locate(square, p);
  expectParked(p, "empty leaf");

  Square<double> shallow;
  // Entry 3 is the H of cell 1, as each cell has three values. The depth is then about 1e-13, and
  // q / h would give a velocity near 1e13; the locate must store zero instead.
  shallow.state[3] = 1.0 + 1e-13;
  Particle q;
  // Nonzero start values show that the flow velocity is actually set to zero and not just left
  // alone.
  q.velocity = {0, 0, 0, 5, 5};
  locate(shallow, q);
  EXPECT_EQ(q.ids[particle::ids::cell], 1);
  EXPECT_EQ(q.velocity[particle::velocity::flowU], 0.0);
  EXPECT_EQ(q.velocity[particle::velocity::flowV], 0.0);
}

TEST(ParticleLocate, InactiveRowsAreParked) {
  // Both markers end as Parked, so a row that was an empty slot changes its marker here.
  for (const int marker : {particle::Parked, particle::EmptySlot}) {
    Square<double> square;
    Particle p;
    p.ids = {-1, marker, -1};
    locate(square, p);
    expectParked(p, marker == particle::Parked ? "parked" : "empty slot");
    EXPECT_EQ(p.ids[particle::ids::cell], -1);
  }
}

// ---- transport -------------------------------------------------------------------------------

// One step of one particle in cell 1 (H = 2, zb = 1 unless changed), its flow velocity (1, 0.5)
// stored by the last locate.
struct Move {
  Square<double> square;
  Particle p;
  int inertia = 0;
  int vertical = 0;
  double dt = 0.1;
  bool friction = true;

  Move() {
    // Transport does no search of its own: it relies on the cell index and the flow velocity left
    // by the last locate, so both are filled in here.
    p.ids = {7, particle::Active, 1};
    // z is an elevation, here midway between the bed at 1 and the surface at 2.
    p.position = {0.25, 0.75, 1.5};
    p.velocity = {0.0, 0.0, 0.0, 1.0, 0.5};
  }
  void run() {
    // A null friction pointer stands for a run without friction.
    kernel_LAGRANGIAN_Transport(&inertia, &vertical, &dt, square.state.data(), square.bed.data(), square.wet.data(),
                                friction ? square.chezy.data() : nullptr, p.ids.data(), &p.attribute, &p.age,
                                p.position.data(), p.velocity.data());
  }
  // Changes H of cell 1 only. The stored flow velocity remains (1, 0.5) and is not recomputed as q
  // / h, so the depth acts through the mobility factor.
  void depth(double h) { square.state[3] = square.bed[1] + h; }
};

TEST(ParticleTransport, MovesWithTheMobilityScaledFlow) {
  struct Case {
    const char* what;
    double depth, stop, free;
    double factor;  // of the flow velocity
  };
  // The factor follows the position of the depth between stop and free depth. For 0.1875 that is
  // (0.1875 - 0.125) / (0.375 - 0.125) = 0.25, which is 0.25 short of the middle, so the factor is
  // 1 / (1 + exp(15.25 * 0.25)), about 0.022. In the middle the exponent is 0 and the factor 0.5.
  const Case cases[] = {
      {"above the free depth", 1.0, 0.0, 0.001, 1.0},
      {"half way between stop and free depth", 0.25, 0.125, 0.375, 0.5},
      {"at the stop depth", 0.125, 0.125, 0.375, 0.0},
      {"below the stop depth", 0.0625, 0.125, 0.375, 0.0},
      {"at a quarter: the logistic curve", 0.1875, 0.125, 0.375, 1.0 / (1.0 + std::exp(15.25 * 0.25))},
  };
  for (const Case& c : cases) {
    Move move;
    move.depth(c.depth);
    Square<double>::setParticle(particle::particlePars::stopDepth, c.stop);
    Square<double>::setParticle(particle::particlePars::freeDepth, c.free);
    move.run();
    EXPECT_NEAR(move.p.velocity[0], c.factor * 1.0, 1e-12) << c.what;
    EXPECT_NEAR(move.p.velocity[1], c.factor * 0.5, 1e-12) << c.what;
    // The step is dt times the new velocity: 0.1 * 1 * factor in x and 0.1 * 0.5 * factor in y.
    EXPECT_NEAR(move.p.position[0], 0.25 + 0.1 * c.factor, 1e-12) << c.what;
    EXPECT_NEAR(move.p.position[1], 0.75 + 0.05 * c.factor, 1e-12) << c.what;
    EXPECT_DOUBLE_EQ(move.p.age, 3.1) << c.what;
    EXPECT_EQ(move.p.position[2], move.square.state[3]) << c.what << ": without vertical motion z is the surface";
    EXPECT_EQ(move.p.ids[particle::ids::cell], 1) << c.what;
  }
}

TEST(ParticleTransport, InertiaRelaxesTowardsTheFlowByTheDragLaw) {
  // Response time rho_p d^2 / (18 nu): 5.6 ms for d = 10 um, 9.6 h for d = 25 mm. The depth 0.25
  // lies half way between stop and free depth: f = 0.5, the flow moves the particle at (0.5,
  // 0.25).
  auto inertial = [](Move& move, double diameter, double depth) {
    // Runs after the Move is constructed, since that sets the free depth to 0.001 again.
    move.inertia = 1;
    move.depth(depth);
    Square<double>::setParticle(particle::particlePars::diameter, diameter);
    Square<double>::setParticle(particle::particlePars::density, 1000.0);
    Square<double>::setParticle(particle::particlePars::dragCoefficient, 0.47);
    Square<double>::setParticle(particle::particlePars::stopDepth, 0.125);
    Square<double>::setParticle(particle::particlePars::freeDepth, 0.375);
  };
  {
    Move fast;
    inertial(fast, 1e-5, 0.25);
    // A start velocity different from the result shows that it is forgotten within one step.
    fast.p.velocity[0] = 0.3;
    fast.run();
    EXPECT_DOUBLE_EQ(fast.p.velocity[0], 0.5) << "dt > tau: the particle takes f times the flow";
    EXPECT_DOUBLE_EQ(fast.p.velocity[1], 0.25);
  }
  {
    Move slow;
    inertial(slow, 0.025, 0.25);
    slow.p.velocity[0] = slow.p.velocity[1] = particle::emptyValue;  // fresh: starts at rest
    slow.run();
    // The particle starts at rest, so its slip is the whole scaled flow speed, hypot(0.5, 0.25) =
    // 0.559. The drag rate is then about 7.88 per second and the acceleration (3.94, 1.97).
    const double uf = 0.5, vf = 0.25, slip = std::hypot(uf, vf);
    const double rate = 3.0 * 0.47 * 1000.0 * slip / (4.0 * 0.025 * 1000.0);
    const double ax = uf * rate, ay = vf * rate;
    // The first bound is the mobility factor at this depth, the second keeps the limited
    // acceleration at or below 9.8. Here |a| is about 4.41 and 9.8 / 4.41 = 2.2, so 0.5 applies
    // and the new x velocity is 0.5 * 3.94 * 0.1 = 0.197.
    const double limiter = std::min(0.5, 9.8 / std::hypot(ax, ay));
    EXPECT_NEAR(slow.p.velocity[0], limiter * ax * 0.1, 1e-12);
    EXPECT_NEAR(slow.p.velocity[1], limiter * ay * 0.1, 1e-12);
  }
  {
    Move stopped;  // below the stop depth the limiter is 0: the particle keeps its velocity
    inertial(stopped, 0.025, 0.0625);
    stopped.p.velocity[0] = 0.2;
    stopped.run();
    EXPECT_DOUBLE_EQ(stopped.p.velocity[0], 0.2);
    EXPECT_DOUBLE_EQ(stopped.p.position[0], 0.25 + 0.1 * 0.2);
  }
}

TEST(ParticleTransport, RandomWalkScalesTheVelocityByOneDrawOfTheParticlesStream) {
  // Coefficients below 0.1 switch the walk off: no number is drawn and the velocity is unchanged.
  // The value 0.1 itself already walks.
  for (const double coefficient : {0.0, 0.05, 0.1, 1.0}) {
    Move move;
    Square<double>::setParticle(particle::particlePars::randomWalk, coefficient);
    move.run();
    if (coefficient < 0.1) {
      EXPECT_EQ(move.p.attribute, 12345.0) << coefficient;
      EXPECT_EQ(move.p.velocity[0], 1.0) << coefficient;
      continue;
    }
    // Repeats the particle's draw from the same start state, so the expected factor is exact and
    // not statistical.
    ParticleRandom stream = ParticleRandom::fromReal(12345.0);
    const double xi = 2.0 * (0.5 - stream.draw<double>());
    // The advanced state is written back to the attribute, so the next step continues the stream.
    EXPECT_EQ(move.p.attribute, static_cast<double>(stream.state)) << coefficient;
    // With friction 400 the root is 0.05. A draw of 0.25 gives xi = 0.5 and, for coefficient 1, a
    // scale of 1 + 0.5 * 0.05 * 1.49 = 1.037. Both components take the same scale, so the
    // direction of motion is kept.
    const double scale = 1.0 + xi * std::sqrt(1.0 / 400.0) * coefficient * 1.49;
    EXPECT_NEAR(move.p.velocity[0], scale * 1.0, 1e-12) << coefficient;
    EXPECT_NEAR(move.p.velocity[1], scale * 0.5, 1e-12) << coefficient;
  }
  {
    Move withoutFriction;
    withoutFriction.friction = false;
    Square<double>::setParticle(particle::particlePars::randomWalk, 1.0);
    withoutFriction.run();
    EXPECT_EQ(withoutFriction.p.velocity[0], 1.0) << "no friction, no walk";
    EXPECT_NE(withoutFriction.p.attribute, 12345.0) << "the draw is taken all the same";
  }
}

TEST(ParticleTransport, VerticalMotionStaysBetweenBedAndSurface) {
  const double g = test::gravity, d = 0.01;
  // Gives the speed without its sign; the cases add the minus for particles denser than water. For
  // density 2650 it is about 0.68 m/s, for 900 about 0.17 m/s.
  auto terminal = [&](double rhoP) { return std::sqrt(std::fabs(rhoP - 1000.0) * 8.0 * 0.5 * d * g / (1000.0 * 1.41)); };
  struct Case {
    const char* what;
    double density, z0, dt;
    double w, z;
  };
  // z is held between the bed at 1 and the surface at 2: sinking from 1.01 for 1 s would reach
  // about 0.33 and ends at 1, rising from 1.95 for 10 s would reach about 3.6 and ends at 2. The
  // stored w keeps the full terminal speed even when z is held back.
  const Case cases[] = {
      {"sinking", 2650.0, 1.5, 0.1, -terminal(2650.0), 1.5 - 0.1 * terminal(2650.0)},
      {"sinking onto the bed", 2650.0, 1.01, 1.0, -terminal(2650.0), 1.0},
      {"rising", 900.0, 1.5, 0.1, terminal(900.0), 1.5 + 0.1 * terminal(900.0)},
      {"rising to the surface", 900.0, 1.95, 10.0, terminal(900.0), 2.0},
      {"as dense as water", 1000.0, 1.5, 0.1, 0.0, 1.5},
      {"as dense as water, above the surface", 1000.0, 2.5, 0.1, 0.0, 2.0},
  };
  for (const Case& c : cases) {
    Move move;
    move.vertical = 1;
    move.dt = c.dt;
    move.p.position[2] = c.z0;
    Square<double>::setParticle(particle::particlePars::diameter, d);
    Square<double>::setParticle(particle::particlePars::density, c.density);
    move.run();
    EXPECT_NEAR(move.p.velocity[particle::velocity::w], c.w, 1e-12) << c.what;
    EXPECT_NEAR(move.p.position[2], c.z, 1e-12) << c.what;
  }

  // Lift of a sinking particle by the excess Shields number, at most ten times its fall speed.
  Move lifted;  // the last Move of this test: its parameters stay as set
  lifted.vertical = 1;
  Square<double>::setParticle(particle::particlePars::diameter, d);
  Square<double>::setParticle(particle::particlePars::density, 2650.0);
  Square<double>::setParticle(particle::particlePars::liftFactor, 2.0);
  Square<double>::setParticle(particle::particlePars::liftExponent, 1.5);
  Square<double>::setParticle(particle::particlePars::liftThreshold, 0.001);
  lifted.run();
  const double ws = terminal(2650.0);
  // 1.25 is the squared flow speed, 1 * 1 + 0.5 * 0.5, and 2.65 the density relative to water. The
  // result is about 0.012, above the threshold of 0.001, so the particle is lifted; the lift is
  // far below the cap of ten fall speeds.
  const double shields = (1.25 / 400.0) / (2.65 * g * d);
  const double lift = std::min(ws * 2.0 * std::pow(shields - 0.001, 1.5), 10.0 * ws);
  EXPECT_NEAR(lifted.p.velocity[particle::velocity::w], -ws + lift, 1e-12);
}

TEST(ParticleTransport, ParksInactiveParticlesAndThoseInDryCellsAndLeavesUnlocatedOnesWaiting) {
  {
    Move dry;
    // Cell 1 is the one the Move's particle is in.
    dry.square.wet[1] = 0;
    dry.run();
    expectParked(dry.p, "dry cell");
    EXPECT_EQ(dry.p.ids[particle::ids::cell], 1) << "the cell index is left for the locate";
  }
  Move parked;
  parked.p.ids[particle::ids::marker] = particle::Parked;
  parked.run();
  expectParked(parked.p, "parked particle");

  Move unlocated;
  // Still Active but without a cell: it is neither moved, aged nor parked, so a later locate can
  // place it.
  unlocated.p.ids[particle::ids::cell] = -1;
  const Particle before = unlocated.p;
  unlocated.run();
  EXPECT_EQ(unlocated.p.position, before.position);
  EXPECT_EQ(unlocated.p.ids, before.ids);
  EXPECT_EQ(unlocated.p.age, before.age);
}

// ---- particle time step ----------------------------------------------------------------------

TEST(ParticleTimestep, TheCellCrossingTimeOfTheFastestParticle) {
  Square<double> square;
  const std::vector<double> area = {0.5, 0.5};
  // Side of the equilateral triangle with the cell's area, from A = sqrt(3) / 4 * side^2; for 0.5
  // it is about 1.07.
  const double side = std::sqrt(4.0 * 0.5 / std::sqrt(3.0));
  struct Case {
    const char* what;
    std::array<int, 3> ids;
    std::array<double, 5> velocity;
    double limit;
  };
  // The limit is side over speed, with 1e-12 added to the speed so that a particle at rest gives a
  // huge but finite limit. Particles that are parked or not located leave the start value of 1e30.
  const Case cases[] = {
      {"moving at 0.6, 0.8", {1, particle::Active, 0}, {0.6, 0.8, 0, 0, 0}, side / (1.0 + 1e-12)},
      {"at rest", {1, particle::Active, 1}, {0, 0, 0, 0, 0}, side / 1e-12},
      {"not located", {1, particle::Active, -1}, {5, 0, 0, 0, 0}, 1e30},
      {"parked", {1, particle::Parked, 0}, {5, 0, 0, 0, 0}, 1e30},
  };
  for (const Case& c : cases) {
    // The kernel lowers this value in place, so it must start above the limits expected from
    // moving particles.
    double limit = 1e30;
    kernel_LAGRANGIAN_Timestep(c.ids.data(), c.velocity.data(), area.data(), &limit);
    EXPECT_DOUBLE_EQ(limit, c.limit) << c.what;
  }
  // No particle lowered the loop's start, DTmax (10): CFL 0.9 x 10, at most ten hydraulic steps.
  EXPECT_DOUBLE_EQ(particleTimeStepFromLimit(10.0, 2.0), 9.0);
  // Ten hydraulic steps of 0.5 give 5, which is below 0.9 * 10 = 9; with steps of 2 the bound
  // would be 20 and the 9 applies.
  EXPECT_DOUBLE_EQ(particleTimeStepFromLimit(10.0, 0.5), 5.0);
}

}  // namespace
