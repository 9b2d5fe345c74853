// Launch functions of the particle kernels (71 to 77) and their host steps.
//
//   71 LagrangianLocate       every particle finds its cell through the search grid
//   72 LagrangianTransport    every located particle moves one hydraulic step
//   73 LagrangianTimestep     the step after which particles must be located again
//   74 LagrangianSynchronize  the step driver: sorts the rows in the module's first step and every
//                             100th, and decides when to recompute the particle step and locate
//   75 LagrangianSorting      host sort of the particle rows (RowOrder.h)
//   76 LagrangianShifting     host shift of the particle rows before an injection
//   77 LagBoundaryFluxes      one injection: count per inflow edge, first fresh rows, shift,
//                             placement, locate (78, LagBoundaryFluxCount, is its count loop)
//
// The setup plans 72 and 74 every step and 77 every injection interval from the module's start;
// 71, 73, 75 and 76 run only from here. The cell data and the search grid reach the particle
// loops through anchor maps (every particle to element 0), the particle rows reach the injection
// through `PartZero`; the bodies index the whole arrays themselves.
#include "LaunchArguments.h"
#include "LaunchRegistry.h"
#include "LoadChecks.h"
#include "Precision.h"

#include "KorvException.h"
#include "kernels/particles/Injection.h"
#include "kernels/particles/Locate.h"
#include "kernels/particles/RowOrder.h"
#include "kernels/particles/Timestep.h"
#include "kernels/particles/Transport.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace simulation::launch {

namespace {

namespace particle = model::particles;

int particleRows(const KORVdomain& domain) { return domain.set(SetID::Particle)->size(); }

void launchLagrangianLocate(KORVdomain& domain) {
  const MapID cells = MapID::Particle_CellsAll;
  parloop::parLoop(loopName(domain, KernelID::LagrangianLocate, "kernel_LAGRANGIAN_Locate"),
                   domain.set(SetID::Particle), body<kernels::kernel_LAGRANGIAN_Locate<Real>>,
                   through(domain, DataID::NdCoords, cells, 0, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cells, 0, Access::Read),
                   through(domain, DataID::BottomEl, cells, 0, Access::Read),
                   through(domain, DataID::ListIndex, MapID::Particle_QTreeLst, 0, Access::Read),
                   through(domain, DataID::CellList, MapID::Particle_QTreeCls, 0, Access::Read),
                   own(domain, DataID::LagPosi, Access::ReadWrite),
                   own(domain, DataID::LagVelo, Access::ReadWrite),
                   own(domain, DataID::LagAge, Access::ReadWrite),
                   own(domain, DataID::LagIds, Access::ReadWrite));
}

// A switch of `LagParticlePars`: on when its value truncated towards zero is not 0.
int particleSwitch(int slot) {
  return std::trunc(kernels::realParameter<Real>(ParameterID::LagParticlePars, slot)) != 0 ? 1 : 0;
}

void launchLagrangianTransport(KORVdomain& domain) {
  const int inertia = particleSwitch(particle::particlePars::inertia);
  const int vertical = particleSwitch(particle::particlePars::vertical);
  const Real dt = static_cast<Real>(domain.timeStep);
  const int friction = domain.dat(DataID::ChezyCoe) != nullptr ? 1 : 0;
  const MapID cells = MapID::Particle_CellsAll;
  parloop::parLoop(loopName(domain, KernelID::LagrangianTransport, "kernel_LAGRANGIAN_Transport"),
                   domain.set(SetID::Particle), body<kernels::kernel_LAGRANGIAN_Transport<Real>>,
                   argGbl(&inertia, 1, Access::Read),
                   argGbl(&vertical, 1, Access::Read),
                   argGbl(&dt, 1, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cells, 0, Access::Read),
                   through(domain, DataID::BottomEl, cells, 0, Access::Read),
                   through(domain, DataID::IsWetted, cells, 0, Access::Read),
                   throughIf(friction, domain, DataID::ChezyCoe, cells, 0, Access::Read),
                   own(domain, DataID::LagIds, Access::ReadWrite),
                   own(domain, DataID::LagAttr, Access::ReadWrite),
                   own(domain, DataID::LagAge, Access::ReadWrite),
                   own(domain, DataID::LagPosi, Access::ReadWrite),
                   own(domain, DataID::LagVelo, Access::ReadWrite));
}

void launchLagrangianTimestep(KORVdomain& domain) {
  Real limit = kernels::realParameter<Real>(ParameterID::DTmax);
  parloop::parLoop(loopName(domain, KernelID::LagrangianTimestep, "kernel_LAGRANGIAN_Timestep"),
                   domain.set(SetID::Particle), body<kernels::kernel_LAGRANGIAN_Timestep<Real>>,
                   own(domain, DataID::LagIds, Access::Read),
                   own(domain, DataID::LagVelo, Access::Read),
                   through(domain, DataID::GeomArea_CellsAll, MapID::Particle_CellsAll, 0, Access::Read),
                   argGbl(&limit, 1, Access::Min));
  const Real step = kernels::particleTimeStepFromLimit<Real>(limit, static_cast<Real>(domain.timeStep));
  domain.particleTimeStep = std::min(domain.particleTimeStep, static_cast<double>(step));
}

// The particle datasets that the sort and the shift move row by row.
template <typename T>
kernels::ParticleColumns<T> columnsOf(KORVdomain& domain, DataID id) {
  parloop::Dat* dat = domain.dat(id);
  return {dat->hostAs<T>(), dat->dim()};
}

void markWritten(KORVdomain& domain, std::initializer_list<DataID> ids) {
  for (DataID id : ids) parloop::markHostWritten(*domain.dat(id));
}

void launchLagrangianSorting(KORVdomain& domain) {
  const int rows = particleRows(domain);
  const auto age = columnsOf<Real>(domain, DataID::LagAge);
  const auto ids = columnsOf<int>(domain, DataID::LagIds);
  const std::vector<int> order = kernels::particleSortOrder(age.values, ids.values, rows);
  std::vector<Real> realScratch;
  std::vector<int> intScratch;
  for (DataID id : {DataID::LagAge, DataID::LagPosi, DataID::LagVelo})
    kernels::reorderRows(columnsOf<Real>(domain, id), order, realScratch);
  kernels::reorderRows(ids, order, intScratch);
  markWritten(domain, {DataID::LagAge, DataID::LagPosi, DataID::LagVelo, DataID::LagIds});
  domain.activeParticleCount = rows;
}

void launchLagrangianShifting(KORVdomain& domain) {
  if (domain.injectionCount <= 0) return;
  const int rows = particleRows(domain);
  const Real empty = static_cast<Real>(particle::emptyValue);
  for (DataID id : {DataID::LagAge, DataID::LagPosi, DataID::LagVelo})
    kernels::shiftRows(columnsOf<Real>(domain, id), rows, domain.activeParticleCount, domain.injectionCount, empty);
  kernels::shiftRows(columnsOf<int>(domain, DataID::LagIds), rows, domain.activeParticleCount,
                     domain.injectionCount, int{particle::EmptySlot});
  markWritten(domain, {DataID::LagAge, DataID::LagPosi, DataID::LagVelo, DataID::LagIds});
}

void launchLagrangianSynchronize(KORVdomain& domain) {
  const int step = domain.particleSteps++;
  if (step % 100 == 0) launchLagrangianSorting(domain);
  const int mode = kernels::intParameter(ParameterID::LagParameters, particle::lagParameters::locateMode);
  if (mode != 0) {
    if (step == 0 || (mode >= 1 && step % mode == 0)) launchLagrangianLocate(domain);
    return;
  }
  if (step != 0 && domain.currentTime + domain.timeStep < domain.particleNextTime) return;
  launchLagrangianTimestep(domain);
  domain.particleNextTime += step == 0 ? domain.timeStep : domain.particleTimeStep;
  launchLagrangianLocate(domain);
}

// One injection. A remainder of two particles or more either way goes to this injection, spread
// over the edges with the rate; a smaller one waits.
void launchLagBoundaryFluxes(KORVdomain& domain) {
  if (domain.nextParticleId < 0) domain.nextParticleId = domain.activeParticleCount;
  Real carried = 0;
  if (std::fabs(domain.injectionRemainder) >= 2.0) {
    carried = static_cast<Real>(domain.injectionRemainder);
    domain.injectionRemainder = 0.0;
  }
  const int idOffset = static_cast<int>(domain.nextParticleId);
  parloop::Set* edges = domain.set(SetID::EdgLagBC);
  const MapID cells = MapID::EdgLagBC_CellsAll;
  const MapID record = MapID::EdgLagBC_EdgeData;
  parloop::parLoop(loopName(domain, KernelID::LagBoundaryFluxCount, "kernel_LAGRANGIAN_InjectionCount"), edges,
                   body<kernels::kernel_LAGRANGIAN_InjectionCount<Real>>,
                   argGbl(&carried, 1, Access::Read),
                   through(domain, DataID::NumValue_EdgeData, record, 0, Access::Read),
                   through(domain, DataID::IsWetted, cells, 0, Access::Read),
                   own(domain, DataID::LagBType, Access::ReadWrite));
  parloop::Dat* types = domain.dat(DataID::LagBType);
  const int particles = kernels::assignFirstFreshRows(types->hostAs<int>(), edges->size());
  parloop::markHostWritten(*types);

  const int rows = particleRows(domain);
  domain.injectionCount = std::min(particles, rows);
  domain.nextParticleId += domain.injectionCount;
  launchLagrangianShifting(domain);
  domain.activeParticleCount = static_cast<int>(
      std::min<std::int64_t>(static_cast<std::int64_t>(domain.activeParticleCount) + domain.injectionCount, rows));

  const int fresh = domain.injectionCount;
  Real uninjected = 0;
  const MapID anchor = MapID::EdgLagBC_PartZero;
  parloop::parLoop(loopName(domain, KernelID::LagBoundaryFluxes, "kernel_LAGRANGIAN_Boundary"), edges,
                   body<kernels::kernel_LAGRANGIAN_Boundary<Real>>,
                   argGbl(&idOffset, 1, Access::Read),
                   argGbl(&carried, 1, Access::Read),
                   argGbl(&fresh, 1, Access::Read),
                   through(domain, DataID::NumValue_EdgeData, record, 0, Access::Read),
                   through(domain, DataID::IsWetted, cells, 0, Access::Read),
                   through(domain, DataID::NdCoords, cells, 0, Access::Read),
                   own(domain, DataID::LagBType, Access::ReadWrite),
                   through(domain, DataID::LagAge, anchor, 0, Access::Write),
                   through(domain, DataID::LagIds, anchor, 0, Access::Write),
                   through(domain, DataID::LagPosi, anchor, 0, Access::ReadWrite),
                   argGbl(&uninjected, 1, Access::Inc));
  domain.injectionRemainder += static_cast<double>(uninjected);
  launchLagrangianLocate(domain);
  domain.injectionCount = 0;
}

// The locate indexes the search grid and the cells with what the runfile holds: a grid that does
// not fit its lists, or lists that name no cell, would send it outside the arrays.
void checkSearchGrid(const KORVdomain& domain) {
  using model::ParameterID;
  namespace dims = particle::quadTreeDimensions;
  const Real width =
      kernels::realParameter<Real>(ParameterID::QtreeDefinition, particle::quadTreeDefinition::resolution);
  const int rows = kernels::intParameter(ParameterID::QtreeDimensions, dims::rows);
  const int columns = kernels::intParameter(ParameterID::QtreeDimensions, dims::columns);
  const int leaves = domain.set(SetID::QTreeLst)->size();
  const int entries = domain.set(SetID::QTreeCls)->size();
  const int cells = domain.set(SetID::CellsAll)->size();
  const std::string grid = "The particle search grid (parameters QtreeDefinition and QtreeDimensions) ";
  if (!(width > 0) || !std::isfinite(static_cast<double>(width)))
    korv::fail(grid + "has the leaf size " + std::to_string(width) + "; it must be a positive number.");
  if (rows < 1 || columns < 1 || static_cast<std::int64_t>(rows) * columns != leaves)
    korv::fail(grid + "has " + std::to_string(rows) + " x " + std::to_string(columns) + " leaves, but the set QTreeLst " +
               std::to_string(leaves) + ".");
  const int* index = domain.dat(DataID::ListIndex)->hostAs<int>();
  const int* list = domain.dat(DataID::CellList)->hostAs<int>();
  for (int leaf = 0; leaf < leaves; ++leaf) {
    const std::int64_t first = index[2 * leaf], count = index[2 * leaf + 1];
    if (first < 0 || count < 0 || first + count > entries)
      korv::fail(grid + "lists entries " + std::to_string(first) + " to " + std::to_string(first + count - 1) +
                 " for leaf " + std::to_string(leaf) + " (QTreeLst/ListIndex), but QTreeCls has " +
                 std::to_string(entries) + ".");
  }
  for (int entry = 0; entry < entries; ++entry)
    if (list[entry] < 0 || list[entry] >= cells)
      korv::fail(grid + "lists cell " + std::to_string(list[entry]) + " (QTreeCls/CellList, entry " +
                 std::to_string(entry) + "), but the mesh has " + std::to_string(cells) + " cells.");
}

// The particles' cells index the cell arrays before they are first located.
void checkParticleCells(const KORVdomain& domain) {
  const int cells = domain.set(SetID::CellsAll)->size();
  const int* ids = domain.dat(DataID::LagIds)->hostAs<int>();
  for (int row = 0; row < domain.set(SetID::Particle)->size(); ++row) {
    const int cell = ids[3 * row + particle::ids::cell];
    if (cell < -1 || cell >= cells)
      korv::fail("Particle row " + std::to_string(row) + " (Particle/LagIds) names cell " + std::to_string(cell) +
                 ", but the mesh has " + std::to_string(cells) + " cells.");
  }
}

}  // namespace

KORV_REGISTER_LAUNCH(model::KernelID::LagrangianLocate, launchLagrangianLocate);
KORV_REGISTER_LAUNCH(model::KernelID::LagrangianTransport, launchLagrangianTransport);
KORV_REGISTER_LAUNCH(model::KernelID::LagrangianTimestep, launchLagrangianTimestep);
KORV_REGISTER_LAUNCH(model::KernelID::LagrangianSynchronize, launchLagrangianSynchronize);
KORV_REGISTER_LAUNCH(model::KernelID::LagrangianSorting, launchLagrangianSorting);
KORV_REGISTER_LAUNCH(model::KernelID::LagrangianShifting, launchLagrangianShifting);
KORV_REGISTER_LAUNCH(model::KernelID::LagBoundaryFluxes, launchLagBoundaryFluxes);
KORV_REGISTER_LOAD_CHECK(model::KernelID::LagrangianLocate, checkSearchGrid);
KORV_REGISTER_LOAD_CHECK(model::KernelID::LagrangianTransport, checkParticleCells);

}  // namespace simulation::launch
