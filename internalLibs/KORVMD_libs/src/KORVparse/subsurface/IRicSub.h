// IRicSub: the INITIAL block of a KORVSUB region (mandatory, single): the initial state of the
// lattice, a constant moisture content ("theta"), a constant pressure head ("pressure"), a
// hydrostatic pressure head whose `value` holds at the lowest layer ("hydrostatic"), or a
// hotstart from the restart file `file` of an earlier run ("continue"), which validation finds
// through the engine's resolvePath, as the model opens it.
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

class IRicSub : public InputBlock {
public:
  explicit IRicSub(InputBlock* logicalParent);
  IRicSub(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string type;  // "theta", "pressure", "hydrostatic" or "continue"
  std::string file;
  double restart_start_time;  // [s]; not read by the model
  double value;               // moisture content [-] or pressure head [m]

private:
  void resetMembers();
};

}  // namespace KORVparse
