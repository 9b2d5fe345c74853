// IRtimestep2d: the TIMESTEP block of a KORVPLANE_2D region (mandatory, single, no sub-blocks):
// the time frame and time-step control of the plane. Only total_run_time must be given. The 2D
// sub-domain builds its time-step control from initial_time_step_, CFL_, minimum_time_step_
// (a warning threshold), maximum_time_step_ and total_run_time_ (end time); with
// ignore_wave_celerity_ "on" the wave celerity comes from maximum_waterdepth_. A negative
// start_time_ starts at the restart time of a continued INITIAL block, else at 0. With a
// MORPHOLOGY block, morph_cycle_ "constant" recomputes the hydraulics every cycle_step_
// sediment steps and "dynamic" follows cycle_step_series_ (time, cycle step) read from
// cycle_step_file_.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include "KORVcore/StandardSerie.h"

#include <string>

namespace KORVparse {

class IRtimestep2d : public InputBlock {
public:
  explicit IRtimestep2d(InputBlock* logicalParent);
  IRtimestep2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors, then the file of a dynamic cycle.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  // The default CFL lies above the stable Courant number of every cell: by default each cell
  // takes its stable step.
  static constexpr double defaultCFL = 1.0;

  double CFL_;
  double total_run_time_;
  double start_time_ = -1.0;  // set through its tag, which the parser always fills in
  double initial_time_step_;
  double minimum_time_step_;
  double maximum_time_step_;
  std::string ignore_wave_celerity_;
  double maximum_waterdepth_;
  std::string morph_cycle_;
  double cycle_step_;
  std::string cycle_step_file_;
  Korvella::SerieTable cycle_step_series_;

private:
  void resetMembers();
};

}  // namespace KORVparse
