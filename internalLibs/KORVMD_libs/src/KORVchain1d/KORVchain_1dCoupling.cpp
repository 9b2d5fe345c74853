// The set-up of a river chain's coupling interfaces: the "coupling_" boundaries and the coupled
// lateral sources (inflow, side weir, off-channel storage), each registered in the sub-domain
// under its block's name, through which the COUPLING blocks find them.
#include "KORVchain1d/KCBoundaryCoupling.h"
#include "KORVchain1d/KCLateralSourceCoupling.h"
#include "KORVchain1d/KORVchain_1d.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/StaticDefaults.h"
#include "KORVparse/chain/IRbndr1d.h"
#include "KORVparse/chain/IRextsrc1d.h"
#include "KORVrun/Domain.h"

namespace KorvChain {

namespace {

using Korvella::getMessageReporter;

// Registers the interface under the block's name; the flux for the chain's end.
template <typename Kind>
std::unique_ptr<BoundaryFlux> registered(Korvella::SubDomain& chain, const std::string& name,
                                         std::unique_ptr<Kind> boundary) {
  // The sub-domain gets a plain pointer while ownership goes to the caller. The object stays at
  // its address when the unique_ptr is moved, so the registered pointer holds for as long as the
  // caller keeps the flux.
  chain.registerCouplingInterfaceHydr(name, boundary.get());
  return boundary;
}

}  // namespace

// The type string picks the class. Each refusal reports a level-1 error and returns null before
// anything is registered, so the caller has to expect a null flux.
std::unique_ptr<BoundaryFlux> KORVchain_1d::createCoupledBoundary(
    const KORVparse::IRbndr1d& block, BoundarySetup& setup) {
  const std::string& type = block.type;
  const std::string& name = block.name;
  // A file counts as given when its name differs from the default, so writing the default name
  // explicitly is the same as giving none.
  const bool hasFile = block.file != Korvella::defaults::chain1d::boundaryFile;
  if (type == "coupling_hydrograph") {
    // The coupled domain supplies the discharge of this boundary, so a controller acting on the
    // same series would compete with it.
    if (setup.controlledSerie != nullptr) {
      getMessageReporter().report(
          1, "There is an attempt to apply a controller to the upstream hydrograph (" +
                 getSubDomainName() + ", " + name +
                 ") which is coupled to another domain. As this does not make sense, I refuse "
                 "to continue.");
      return nullptr;
    }
    if (block.area != "upstream") {
      getMessageReporter().report(
          1, "There is an attempt to couple to a Hydrograph as a downstream boundary. This is "
             "nonsense. Hydrographs can in coupled 1D simulations only be used as upstream "
             "boundary.");
      return nullptr;
    }
    return registered(*this, name, std::make_unique<HydrographCoupling>(block, series_));
  }
  if (type == "coupling_hqrelation")
    return registered(*this, name, std::make_unique<HQRelationCoupling>(createRatingCurve(block),
                                                                        block, series_));
  if (type == "coupling_gate")
    return registered(*this, name, std::make_unique<GateCoupling>(block, setup));
  if (type == "coupling_weir")
    return registered(*this, name, std::make_unique<WeirCoupling>(block, setup));
  if (type == "coupling_zero_gradient")
    return registered(*this, name, std::make_unique<InOutCoupling>(series_));
  if (type == "coupling_zhydrograph") {
    // Two-way couplings fill the target level; one-way ones read it from the file.
    std::unique_ptr<Korvella::BoundarySerie> target;
    // A given file draws a warning but is still read, because a one-way coupling takes its level
    // from there. Without one the series starts without file data, for the coupling to fill.
    if (hasFile) {
      getMessageReporter().report(2, "A boundary file has been defined for 'zhydrograph' "
                                     "downstream boundary. But no boundary file is needed for "
                                     "coupling here.");
      target = std::make_unique<Korvella::BoundarySerie>(block.file_serie, true, getEndTime());
    } else {
      target = std::make_unique<Korvella::BoundarySerie>(true);
    }
    // The list takes over the target series, so it is evaluated with the others at the start of
    // each pass; the coupling works on the pointer that add returns.
    return registered(*this, name,
                      std::make_unique<ZHydrographCoupling>(block.zhyd_relaxation_tau,
                                                            series_.add(std::move(target)), block));
  }
  // This kind can stand at either end of the chain, and the flag tells it which one.
  if (type == "coupling_connection")
    return registered(*this, name,
                      std::make_unique<ConnectionCoupling>(setup, block.area == "downstream"));
  // Reached only when none of the types above matched.
  getMessageReporter().report(1, "Unknown type of hydraulic boundary condition.\nProgram cannot "
                                 "continue!");
  return nullptr;
}

void KORVchain_1d::createLateralInflowCoupling(const KORVparse::IRextsrc1d& block,
                                               std::size_t position) {
  if (!block.series_.empty())
    getMessageReporter().report(2, "A source for EXTERNAL_SOURCE of type 'qlateral' has been "
                                   "specified. But no source_file is needed for coupling.");
  // The grid must be built, since the source is tied to its element here. Registration comes
  // before the move, after which the local pointer is null.
  auto source = std::make_unique<LatSourceTimeCoupling>(grid_->getElement(position), series_);
  registerCouplingInterfaceHydr(block.name_, source.get());
  addLateralTimeSource(position, std::move(source));
}

// Serves the lateral coupling, which addresses sections by index: the inflow is not registered
// under a name, the caller gets it by reference instead. It also bypasses addLateralTimeSource and
// so is not entered in lateralTimeSources_.
Korvella::CouplingInterfaceHydr& KORVchain_1d::addCoupledLateralInflow(std::size_t index,
                                                                       bool momentumSink,
                                                                       double momentumFactor) {
  Element& element = getGrid().getElement(index);
  auto source = std::make_unique<LatSourceTimeCoupling>(element, series_);
  source->setMomentumOption(momentumSink, momentumFactor);
  // The reference is taken before ownership moves into lateralSources_; the element is handed only
  // a plain pointer, so the source must remain in that list while the element uses it.
  LatSourceTimeCoupling& inflow = *source;
  element.addSource(source.get());
  lateralSources_.push_back(std::move(source));
  return inflow;
}

// The "Down" source has to be made first, as the coupled one is built with a reference to it. The
// caller receives ownership and must keep the result alive for the registered pointer.
std::unique_ptr<LateralSourceLevel> KORVchain_1d::createOffChannelCoupling(
    const KORVparse::IRextsrc1d& block, const Edge& edge, double startTime,
    double outputInterval, const LateralSourceLevel& down) {
  auto up =
      std::make_unique<LatSourceLevelCoupling>(startTime, outputInterval, block, edge, down);
  registerCouplingInterfaceHydr(block.name_, up.get());
  return up;
}

std::unique_ptr<LateralOutflow> KORVchain_1d::createSideWeirCoupling(
    const KORVparse::IRextsrc1d& block, double startTime, double outputInterval) {
  auto source = std::make_unique<LatSourceWeirCoupling>(startTime, outputInterval, block);
  // As with the other coupled sources, the name is bound to the plain pointer and the caller
  // becomes the owner.
  registerCouplingInterfaceHydr(block.name_, source.get());
  return source;
}

void KORVchain_1d::checkCouplingPartners() const {
  const Korvella::Domain* domain = getDomain();
  // One coupling of either kind in the Domain ends the check here, even if some interface of this
  // chain is unnamed. A chain without a Domain is not checked.
  if (domain == nullptr || !domain->getCouplings().empty() ||
      !domain->getExternalCouplings().empty())
    return;
  // Each interface gets its own error: two coupled boundaries in a run without couplings give two
  // messages, each with block name and region.
  for (const auto& entry : getCouplingInterfacesHydr())
    getMessageReporter().report(1, "The coupling interface '" + entry.first + "' of the region '" +
                                       getSubDomainName() +
                                       "' has no partner: the run has no COUPLING block.");
}

}  // namespace KorvChain
