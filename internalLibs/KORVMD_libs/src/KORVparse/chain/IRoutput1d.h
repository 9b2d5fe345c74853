// IRoutput1d: the OUTPUT block of a KORVCHAIN_1D region (mandatory, single): the intervals of
// the default result file, of the console lines and of the restart files, and the region's
// SPECIAL_OUTPUT blocks (IRspecout1d) in file order in specout_ptrV. The river-chain model reads
// outputTimeStep_, consoleTimeStep_, getRestartTimeStep() and specout_ptrV.
#pragma once

#include "KORVparse/chain/IRspecout1d.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <vector>

namespace KORVparse {

class IRoutput1d : public LinkedBlock {
public:
  explicit IRoutput1d(InputBlock* logicalParent);
  IRoutput1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;
  // The inherited checks; then a restart interval of 0 is warned about (OutputIntervals.h).
  int validate() override;

  // restart_time_step, or output_time_step while the former holds exactly its initial -1.0
  // (a tree without default filling: the tag refuses negative values).
  const double& getRestartTimeStep() const;

  double outputTimeStep_;
  double consoleTimeStep_;
  std::vector<IRspecout1d*> specout_ptrV;  // not owned
  double restartTimeStep_;

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
