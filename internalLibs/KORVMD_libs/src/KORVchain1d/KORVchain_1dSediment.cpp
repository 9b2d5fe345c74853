// The movable bed of a river chain: set-up from the MORPHOLOGY block and the morphological
// step of every pass.
#include "KORVchain1d/KORVchain_1d.h"

#include "KORVchain1d/KCSedimentCoupling.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVcore/StaticDefaults.h"
#include "KORVparse/chain/IRGeo1DCrossSection.h"
#include "KORVparse/chain/IRGravitationalTransport1d.h"
#include "KORVparse/chain/IRbedbndr1d.h"
#include "KORVparse/chain/IRbedload1d.h"
#include "KORVparse/chain/IRbedic1d.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRmorph1d.h"
#include "KORVparse/chain/IRmorphextsrc1d.h"

namespace KorvChain {

// Needs the boundary fluxes, the lateral sources and the grid, so initialize calls it late.
// Without a MORPHOLOGY block it does nothing. Inside, the order is fixed by what each part takes
// from the ones before: SedInput, then SedCalc, then abrasion and gravity, and last the bed
// cycles.
void KORVchain_1d::createSediment(const KORVparse::IRcalc1d& input) {
  if (input.morph_ptr == nullptr) return;
  const KORVparse::IRbedload1d* bedload = input.morph_ptr->bedload_ptr;
  // A hydroStep of 5 passes 4 to the cycle; with 1 or less there is no cycle object at all, and
  // hydraulicCycle_ stays null.
  if (bedload != nullptr && bedload->parameter_ptr->hydroStep > 1) {
    hydraulicCycle_ = std::make_unique<HydraulicCycle>(bedload->parameter_ptr->hydroStep - 1, *grid_, minWaterDepth_,
                                                       *fluxes_.at("NO"), *fluxes_.at("NU"), lateralSources_);
    registerKeptState(Korvella::regionStateKey + "hydraulic cycle", *hydraulicCycle_);
  }
  // Bed load moves by the submerged weight of its grains: none at the density of the water.
  const double water = Korvella::getSettings().density;
  // Written as "not greater" so that equal densities and a value that is not a number are refused
  // too: with water at 1000, a sediment density of 1000 fails and 2650 passes.
  if (sedParameters_->hasBedload() && !(sedParameters_->getSedimentDensity() > water)) {
    Korvella::getMessageReporter().report(
        1, "The region '" + getSubDomainName() + "' moves bed load, but its MORPHOLOGY PARAMETER "
           "'density' is " + KORVtools::toString(sedParameters_->getSedimentDensity()) +
           " kg/m3, not above the density of the water (" + KORVtools::toString(water) +
           " kg/m3).");
    return;
  }
  // The functions in the context let SedInput ask the chain for coupled boundaries and sources,
  // because the chain must register their interfaces. They capture this, so the chain must still
  // be there at its address whenever SedInput calls them. upstreamDischarge_ is the series of an
  // upstream hydrograph, or whatever it held before if there is none.
  SedInputContext context{series_, getInitialTime(), getEndTime(), minWaterDepth_,
                          upstreamDischarge_, lateralTimeSources_,
                          [this](const KORVparse::IRbedbndr1d& block) {
                            return createCoupledBedloadBoundary(block);
                          },
                          [this](const KORVparse::IRmorphextsrc1d& block,
                                 const SourceClock& clock) {
                            return createCoupledSedimentSource(block, clock);
                          },
                          // A source's file goes on with the bed it writes of.
                          [this, bed = input.morph_ptr->initial_ptr->type == "continue"](
                              CountedLines& file, const std::string& path, const std::string& header) {
                            return openCountedFile(file, path, header, bed);
                          }};
  sedInput_ = std::make_unique<SedInput>(input, *sedParameters_, std::move(context), *grid_);
  checkContinuedBed(input);
  sedCalc_ = std::make_unique<SedCalc>(*sedParameters_, sedParameters_->hasBedload(), *grid_,
                                       *sedInput_, minWaterDepth_);
  if (sedParameters_->abrasion_) createAbrasion();
  if (input.morph_ptr->gravity_ptr != nullptr)
    gravity_ = std::make_unique<TransportGravityAngles>(*grid_, *sedParameters_, *sedCalc_,
                                                        input.morph_ptr->gravity_ptr);
  // Only gravitational transport and sediment sources are handed to the bed cycles; with neither
  // there is no state to register.
  if (!gravity_ && sedInput_->getSources().empty()) return;
  // The gravity pointer is null when only sources are present.
  bedCycles_ = std::make_unique<BedCycles>(*sedInput_, gravity_.get(),
                                           input.morph_ptr->initial_ptr->type == "continue");
  registerKeptState(Korvella::regionStateKey + "bed cycles", *bedCycles_);
}

// Makes one object seen in two ways: the returned pointer owns it, while the registered interface
// is a plain pointer to the same object. The registration holds only as long as the caller keeps
// the boundary. Any type other than "coupling_IODown" is treated as a discharge from upstream.
std::unique_ptr<SedimentBoundary> KORVchain_1d::createCoupledBedloadBoundary(
    const KORVparse::IRbedbndr1d& block) {
  std::unique_ptr<SedimentBoundary> boundary;
  Korvella::CouplingInterfaceSed* interface = nullptr;
  if (block.type == "coupling_IODown") {
    auto made = std::make_unique<SedimentIODownCoupling>(*sedParameters_, *grid_);
    interface = made.get();
    boundary = std::move(made);
  } else {
    namespace unset = Korvella::defaults::morphologyBoundary;
    // A value that differs from the parser's default means that the user has set it. It is only
    // warned about, and the boundary is created all the same.
    if (block.file != unset::file)
      Korvella::getMessageReporter().report(
          2, "A boundary file has  been defined for a coupling sediment discharge upstream "
             "boundary condition. But no input file can be used, because input is taken from "
             "upstream subdomain.");
    if (block.mixture != unset::mixture)
      Korvella::getMessageReporter().report(
          2, "A mixture has  been defined for a coupling sediment discharge upstream boundary "
             "condition. But no mixture definition can be used, because input is taken from "
             "upstream subdomain.");
    auto made = std::make_unique<SedimentDischargeCoupling>(*sedParameters_, series_);
    interface = made.get();
    boundary = std::move(made);
  }
  // The name is set before the interface is registered under that same name.
  interface->setInterfaceName(block.name);
  registerCouplingInterfaceSed(block.name, interface);
  return boundary;
}

std::unique_ptr<DischargeSource> KORVchain_1d::createCoupledSedimentSource(
    const KORVparse::IRmorphextsrc1d& block, const SourceClock& clock) {
  auto source = std::make_unique<DischargeSourceCoupling>(*sedParameters_, series_, clock,
                                                          block.crossSection);
  source->setInterfaceName(block.name);
  // Registers a plain pointer to the source; the caller becomes its owner through the returned
  // pointer, and handing that over does not change the address.
  registerCouplingInterfaceSed(block.name, source.get());
  return source;
}

void KORVchain_1d::createAbrasion() {
  // Geometry blocks by cross-section name. If a name occurs twice, the later block replaces the
  // earlier one.
  std::map<std::string, const KORVparse::IRGeo1DCrossSection*> blocks;
  for (const KORVparse::IRGeo1DCrossSection* block :
       static_cast<const InputTopoKRG&>(*inputTopo_).getGeometryRoot().cross_sections)
    blocks[block->cs_name] = block;
  std::vector<double> sternberg;
  std::vector<double> position;
  for (std::size_t i = 0; i < grid_->getNumElements(); ++i) {
    // Walks the grid and not the blocks, so that entry i of both vectors belongs to element i,
    // whatever the order of the blocks in the file. at() throws when an element's cross section
    // has no block of its name.
    const KORVparse::IRGeo1DCrossSection& block =
        *blocks.at(grid_->getElement(i).getCrossSection()->getSectionName());
    sternberg.push_back(block.sternberg);
    position.push_back(block.distance_coord);
  }
  sedCalc_->createAbrasionFactors(sternberg, position);
}

// The order matters: first bed load and then gravity change the bed, after that the tables and the
// cross-section states are brought into line with it, and only then are volumes written and
// sediment points updated. Without bed load the rest still runs.
void KORVchain_1d::stepSediment(double dt) {
  if (sedParameters_->hasBedload()) {
    sedCalc_->computeFluxes(dt);
    sedCalc_->updateBed(dt);
  }
  // countSedimentStep is called once in each step with gravity, as the branch below tests only the
  // pointer. Calling it again there would count the step twice.
  if (gravity_ && gravity_->countSedimentStep()) {
    gravity_->computeGravitationalTransport(dt);
  } else if (gravity_) {
    gravity_->clearFluxSums();  // the monitors see this step's flux, none
  }
  sedCalc_->updateTablesAfterBedChange();
  // The wetted areas stay; their levels follow the moved beds.
  grid_->updateCrossSectionStates();
  sedInput_->writeSourceVolumes();
  TimeStep& clock = getTimeStepControl();
  // Set before the update, so that the sediment points see the moved bed together with its time.
  clock.setSedimentTime(clock.getTime());
  updateMonitoringPoints(sedimentPoints_, clock.getSedimentTime(), dt);
}

}  // namespace KorvChain
