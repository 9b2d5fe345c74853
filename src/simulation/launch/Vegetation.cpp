// Launch functions of the vegetation: its features from the initial state, once before the time
// loop (2, InitCellVegFeatures), and the feedback of the bed on the biomass, the friction and the
// bed-load ratio after the bed-changing kernels of a step (60, VegFeedbacks). The loops are in
// kernels/morphology/Vegetation.h.
#include "MorphologyArguments.h"
#include "LaunchRegistry.h"
#include "Precision.h"

#include "kernels/morphology/Vegetation.h"

namespace simulation::launch {

namespace {

void launchInitCellVegFeatures(KORVdomain& domain) {
  const int morph = morphologyStarted(domain) ? 1 : 0;
  parloop::parLoop(loopName(domain, KernelID::InitCellVegFeatures, "kernel_VEGETATION_InitializeCellFeatures"),
                   domain.set(SetID::CellsAll), body<kernels::kernel_VEGETATION_InitializeCellFeatures<Real>>,
                   argGbl(&morph, 1, Access::Read),
                   own(domain, DataID::BottomEl, Access::Read),
                   own(domain, DataID::VegState, Access::ReadWrite),
                   own(domain, DataID::Friction, Access::ReadWrite),
                   own(domain, DataID::BotRefEl, Access::Write),
                   own(domain, DataID::UprootEl, Access::Write),
                   own(domain, DataID::BurialEl, Access::Write),
                   own(domain, DataID::BioADens, Access::Write),
                   own(domain, DataID::BioBDens, Access::Write),
                   own(domain, DataID::StrRatio, Access::Write),
                   own(domain, DataID::StrGrain, Access::Write),
                   own(domain, DataID::WaterTEl, Access::Write),
                   own(domain, DataID::RootDpEl, Access::Write));
}

void launchVegFeedbacks(KORVdomain& domain) {
  parloop::parLoop(loopName(domain, KernelID::VegFeedbacks, "kernel_VEGETATION_Feedbacks"),
                   domain.set(SetID::CellsAll), body<kernels::kernel_VEGETATION_Feedbacks<Real>>,
                   own(domain, DataID::BottomEl, Access::Read),
                   own(domain, DataID::BotRefEl, Access::Read),
                   own(domain, DataID::BioADens, Access::Read),
                   own(domain, DataID::BioBDens, Access::Read),
                   own(domain, DataID::StrGrain, Access::Read),
                   own(domain, DataID::UprootEl, Access::Read),
                   own(domain, DataID::BurialEl, Access::Read),
                   own(domain, DataID::RootDpEl, Access::Read),
                   own(domain, DataID::VegState, Access::ReadWrite),
                   own(domain, DataID::Friction, Access::ReadWrite),
                   own(domain, DataID::StrRatio, Access::Write));
}

}  // namespace

KORV_REGISTER_LAUNCH(model::KernelID::InitCellVegFeatures, launchInitCellVegFeatures);
KORV_REGISTER_LAUNCH(model::KernelID::VegFeedbacks, launchVegFeedbacks);

}  // namespace simulation::launch
