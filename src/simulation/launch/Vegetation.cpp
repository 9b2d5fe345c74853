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

// The references a re-run restored (all of them: a file keeps them together) stay as the run
// that wrote them fixed them from its own start's bed.
void launchInitCellVegFeatures(KORVdomain& domain) {
  const int morph = morphologyStarted(domain) ? 1 : 0;
  int restored = 1;
  for (DataID id : {DataID::BotRefEl, DataID::UprootEl, DataID::BurialEl, DataID::RootDpEl, DataID::BioADens,
                    DataID::BioBDens, DataID::StrGrain})
    if (!domain.restoredFromResults(id)) restored = 0;
  parloop::parLoop(loopName(domain, KernelID::InitCellVegFeatures, "kernel_VEGETATION_InitializeCellFeatures"),
                   domain.set(SetID::CellsAll), body<kernels::kernel_VEGETATION_InitializeCellFeatures<Real>>,
                   argGbl(&morph, 1, Access::Read),
                   argGbl(&restored, 1, Access::Read),
                   own(domain, DataID::BottomEl, Access::Read),
                   own(domain, DataID::VegState, Access::ReadWrite),
                   own(domain, DataID::Friction, Access::ReadWrite),
                   own(domain, DataID::BotRefEl, Access::ReadWrite),
                   own(domain, DataID::UprootEl, Access::ReadWrite),
                   own(domain, DataID::BurialEl, Access::ReadWrite),
                   own(domain, DataID::BioADens, Access::ReadWrite),
                   own(domain, DataID::BioBDens, Access::ReadWrite),
                   own(domain, DataID::StrRatio, Access::Write),
                   own(domain, DataID::StrGrain, Access::ReadWrite),
                   own(domain, DataID::WaterTEl, Access::Write),
                   own(domain, DataID::RootDpEl, Access::ReadWrite));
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
