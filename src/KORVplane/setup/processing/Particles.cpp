// The Lagrangian particles: the particle set (a fixed number N of rows, "max_active_particles"),
// the parameters `LagParameters` and `LagParticlePars`, the particle rows `LagTest`, `LagAge`,
// `LagIds`, `LagPosi`, `LagVelo`, `LagAttr` and the particles' anchor map to the cells.
//
// Every row exists from the start; a row without a particle is parked one unit below and left of
// the search grid's origin and marked inactive (age 99999999, id 99999999, marker 0), as the
// simulation parks a particle it cannot locate. "INITIAL/type" seeds the wet cells (depth at
// least "water_depth_threshold"): "uniform" gives each cell area x "density" particles, the
// fraction by a draw, each at a point drawn uniformly inside the cell, at mid-depth;
// "one_per_cell" puts particle c at the centroid of cell c, at the water surface. Any other type
// seeds nothing. The draws come from the setup's shared sequence (SetupRandom.h), as does each
// particle's random state (`LagAttr`).
//
// Defaults are those of the particle model (N 1000, injection interval 1 s, drag coefficient
// 0.47, ...), not the schema's annotations. N and the injection interval are stored as integers:
// a value that is not a whole number is refused in the validation pass.
#include "ParameterStore.h"
#include "SetupRandom.h"

#include "ContentCatalogue.h"
#include "IContent.h"
#include "KorvException.h"
#include "dataio/ICommandFileReader.h"
#include "model/ModelContracts.h"

#include <cmath>
#include <iostream>

namespace setup {

namespace {

const char* const source = "KORVplane/setup/processing/Particles";
const std::string lagrangianPath = "SETUP/KORVHPC/KORVPLANE_2D/LAGRANGIAN/";
const std::string capacityPath = lagrangianPath + "PARAMETER/max_active_particles";
const std::string intervalPath = lagrangianPath + "PARAMETER/injection_interval";
const std::string initialPath = lagrangianPath + "INITIAL/";
constexpr std::int32_t defaultCapacity = 1000;

namespace particle = model::particles;

// An integer parameter given as a JSON number: a value that is not a whole number is refused.
std::int32_t wholeNumber(api::ICommandFileReader* reader, const std::string& path, std::int32_t defaultValue,
                         const char* what, bool& valid) {
  const double value = reader->getDouble(path, static_cast<double>(defaultValue));
  if (std::isfinite(value) && std::floor(value) == value && std::fabs(value) <= 2147483647.0)
    return static_cast<std::int32_t>(value);
  std::cerr << " -> " << path << ": " << value << " is not a whole number" << what
            << " (the model stores it as an integer)." << std::endl;
  valid = false;
  return defaultValue;
}

std::int32_t capacityOf(api::IContent* content) {
  return content->getParent(model::LagrangianParameters)->getInteger(0, particle::lagParameters::capacity);
}

std::uint32_t rowsOf(api::IContent* content) { return static_cast<std::uint32_t>(std::max(capacityOf(content), 0)); }

struct GridOrigin {
  double x0, y0;
};

GridOrigin gridOriginOf(api::IContent* content) {
  api::IContent* definition = content->getParent(model::QuadTreeDefinition);
  return {definition->getReal(0, particle::quadTreeDefinition::originX),
          definition->getReal(0, particle::quadTreeDefinition::originY)};
}

void buildParticleSet(ProcessContent content, ProcessReader reader, bool&, const bool& write) {
  if (!write) return;
  const std::int32_t particles = reader->getInt(capacityPath, defaultCapacity);
  KORV_ASSERT(particles > 0, source, "Apparently there are no particles in your simulation");
  std::cout << " -> Number of particles: " << particles << std::endl;
  setIntegerParameter(content, reader, "", particles, write);
}

void buildLagParameters(ProcessContent content, ProcessReader reader, bool& valid, const bool& write) {
  std::vector<double> slots(particle::lagParameters::size, 0.0);
  slots[particle::lagParameters::capacity] = wholeNumber(reader, capacityPath, defaultCapacity, "", valid);
  slots[particle::lagParameters::injectionInterval] = wholeNumber(reader, intervalPath, 1, " of seconds", valid);
  slots[particle::lagParameters::locateMode] = reader->getInt(lagrangianPath + "PARAMETER/locate_kernel_mode", 0);
  if (write) storeSlots(content, slots);
}

void buildLagParticlePars(ProcessContent content, ProcessReader reader, bool&, const bool& write) {
  if (!write) return;
  namespace pars = particle::particlePars;
  const std::string inertial = lagrangianPath + "INERTIAL/";
  const std::string mobility = lagrangianPath + "MOBILITY/";
  std::vector<double> slots(pars::size, 0.0);
  slots[pars::liftFactor] = reader->getDouble(inertial + "vertical_param_a", 0.0);
  slots[pars::liftExponent] = reader->getDouble(inertial + "vertical_param_b", 0.0);
  slots[pars::liftThreshold] = reader->getDouble(inertial + "vertical_param_c", 0.0);
  slots[pars::stopDepth] = reader->getDouble(mobility + "stop_depth_threshold", 0.0);
  slots[pars::freeDepth] = reader->getDouble(mobility + "free_depth_threshold", 0.001);
  slots[pars::vertical] = reader->getBool(inertial + "enable_1DV", false) ? 1.0 : 0.0;
  slots[pars::inertia] = reader->getBool(inertial + "enable_2DH", false) ? 1.0 : 0.0;
  slots[pars::diameter] = reader->getDouble(inertial + "particle_diameter", 0.025);
  slots[pars::density] = reader->getDouble(inertial + "particle_density", 1000.0);
  slots[pars::dragCoefficient] = reader->getDouble(inertial + "particle_dcoef", 0.47);
  slots[pars::randomWalk] = reader->getDouble(lagrangianPath + "TURBULENCE/particle_tcoef", 0.0);
  storeSlots(content, slots);
}

// N rows of zeros: `LagTest`, `LagVelo` and the anchor map of the particles to the cells.
void buildZeroRows(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  content->allocate(rowsOf(content));
}

void buildLagAttr(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  const std::uint32_t rows = rowsOf(content);
  content->allocate(rows);
  for (std::uint32_t i = 0; i < rows; ++i) content->setReal(i, setupRandom() / setupRandomMaximum * 10000000.0);
}

// What the seeding reads of the cells.
struct SeedingCells {
  api::IContent* nodes;      // NdCoords: the triangle of every cell
  api::IContent* state;      // initial HydState: column 0, the water surface
  api::IContent* bed;        // BottomEl
  api::IContent* area;       // GeomArea
  api::IContent* centroid;   // Coordnts
  std::uint32_t count;

  double depth(std::uint32_t c) const { return state->getReal(c, 0) - bed->getReal(c); }
};

// A draw of the shared sequence as a fraction in [0, 1].
double drawFraction() { return setupRandom() / setupRandomMaximum; }

// Rows from `next` on take particles; the last one reached ends the seeding.
class Seeding {
public:
  Seeding(api::IContent* content, std::uint32_t rows) : content_(content), rows_(rows) {}

  bool full() const { return next_ >= rows_; }
  std::uint32_t free() const { return rows_ - next_; }
  // A particle at a point drawn uniformly in the cell's triangle (two draws), at height z.
  void placeInTriangle(const double* n, double z) {
    double a = drawFraction(), b = drawFraction();
    if (a + b > 1.0) a = 1.0 - a, b = 1.0 - b;
    place(n[0] + a * (n[2] - n[0]) + b * (n[4] - n[0]), n[1] + a * (n[3] - n[1]) + b * (n[5] - n[1]), z);
  }
  void place(double x, double y, double z) {
    double* row = content_->editRealItem(next_++);
    row[0] = x, row[1] = y, row[2] = z;
  }
  void placeAt(std::uint32_t row, double x, double y, double z) {
    next_ = row;
    place(x, y, z);
  }

private:
  api::IContent* content_;
  std::uint32_t rows_;
  std::uint32_t next_ = 0;
};

void seedUniformly(Seeding& seeding, const SeedingCells& cells, api::ICommandFileReader* reader) {
  const double threshold = reader->getDouble(initialPath + "water_depth_threshold", 0.25);
  const double density = reader->getDouble(initialPath + "density", 1.0);
  for (std::uint32_t c = 0; c < cells.count && !seeding.full(); ++c) {
    if (!(cells.depth(c) >= threshold)) continue;
    const double expected = cells.area->getReal(c) * density;
    const double whole = std::floor(expected);
    const double fraction = expected - whole;
    KORV_ASSERT(fraction <= 1.0, source, "Probabilistic particle generation failed.");
    const double* nodes = cells.nodes->getRealItem(c);
    const double z = (cells.bed->getReal(c) + cells.state->getReal(c, 0)) * 0.5;
    const auto count = static_cast<std::uint32_t>(std::min(std::max(whole, 0.0), static_cast<double>(seeding.free())));
    for (std::uint32_t k = 0; k < count; ++k) seeding.placeInTriangle(nodes, z);
    if (!seeding.full() && fraction > 0.0 && fraction >= drawFraction()) seeding.placeInTriangle(nodes, z);
    if (seeding.full() && c + 1 != cells.count)
      std::cout << " -> Prescribed initial particle 'density' is too high for target 'max_active_particles'"
                << std::endl;
  }
}

void seedOnePerCell(Seeding& seeding, const SeedingCells& cells, std::uint32_t rows, api::ICommandFileReader* reader) {
  const double threshold = reader->getDouble(initialPath + "water_depth_threshold", 0.25);
  if (cells.count > rows)
    std::cout << " -> Number of particles is less than number of cells, IC type 'one_per_cell' cannot be ensured"
              << std::endl;
  for (std::uint32_t c = 0; c < std::min(cells.count, rows); ++c) {
    if (!(cells.depth(c) >= threshold)) continue;
    seeding.placeAt(c, cells.centroid->getReal(c, 0), cells.centroid->getReal(c, 1), cells.state->getReal(c, 0));
  }
}

void seedLagPositions(ProcessContent content, ProcessReader reader, bool&, const bool& write) {
  if (!write) return;
  const std::uint32_t rows = rowsOf(content);
  const GridOrigin origin = gridOriginOf(content);
  SeedingCells cells{content->getParent(model::CellNodeCoordinates), content->getParent(model::InitialHydraulicState),
                     content->getParent(model::BottomElevation),     content->getParent(model::CellAreas),
                     content->getParent(model::CellCentroids),       0};
  cells.count = cells.nodes->getLength();
  content->allocate(rows);
  for (std::uint32_t i = 0; i < rows; ++i) {
    content->setReal(i, 0, origin.x0 - 1.0);
    content->setReal(i, 1, origin.y0 - 1.0);
  }
  const std::string type = reader->getString(initialPath + "type", std::string("empty"));
  Seeding seeding(content, rows);
  if (type == "uniform") seedUniformly(seeding, cells, reader);
  if (type == "one_per_cell") seedOnePerCell(seeding, cells, rows, reader);
}

// A particle is active when its position lies in the search grid's box (x >= x0 and y >= y0).
template <typename Store>
void storePerParticle(api::IContent* content, Store store) {
  const std::uint32_t rows = rowsOf(content);
  const GridOrigin origin = gridOriginOf(content);
  api::IContent* positions = content->getParent(model::ParticlePositions);
  content->allocate(rows);
  for (std::uint32_t i = 0; i < rows; ++i)
    store(i, positions->getReal(i, 0) >= origin.x0 && positions->getReal(i, 1) >= origin.y0);
}

void buildLagAge(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  storePerParticle(content, [&](std::uint32_t i, bool active) { content->setReal(i, active ? 0.0 : particle::parkedAge); });
}

void buildLagIds(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  storePerParticle(content, [&](std::uint32_t i, bool active) {
    content->setInteger(i, particle::ids::id, active ? static_cast<std::int32_t>(i) : particle::parkedId);
    content->setInteger(i, particle::ids::marker, active ? particle::Active : particle::Parked);
    content->setInteger(i, particle::ids::cell, -1);
  });
}

ContentCatalogue particleFunctions() {
  ContentCatalogue part;
  part.processFunctions = {
      {model::ParticleSet, buildParticleSet},          {model::LagrangianParameters, buildLagParameters},
      {model::ParticleParameters, buildLagParticlePars}, {model::ParticleTest, buildZeroRows},
      {model::ParticleAge, buildLagAge},               {model::ParticleIds, buildLagIds},
      {model::ParticlePositions, seedLagPositions},    {model::ParticleVelocities, buildZeroRows},
      {model::ParticleAttributes, buildLagAttr},       {model::ParticleCellMap, buildZeroRows},
  };
  return part;
}

const ContentRegistration registration("Lagrangian particles", particleFunctions);

}  // namespace

}  // namespace setup
