// IRbedbndr2d: a BOUNDARY block of a 2D BEDLOAD block (optional, repeatable): one bed-load
// boundary condition on the STRINGDEF string string_name: a sediment hydrograph
// ("sediment_discharge": file_serie with the mixture), the equilibrium inflow of the transport
// capacity ("transport_capacity", times factor), boundaries that hold the bed level ("IOUp",
// "IODown", times fraction_boundary) or the coupled forms, identified by name. Edges that no
// block covers are walls for bed load.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include "KORVcore/StandardSerie.h"

#include <string>

namespace KORVparse {

class IRbedbndr2d : public InputBlock {
public:
  explicit IRbedbndr2d(InputBlock* logicalParent);
  IRbedbndr2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors, a negative fraction_boundary of an "IOUp" or "IODown"
  // boundary becomes that type's value (1.0, 0.9), and a sediment feed more than ten times the
  // transport capacity of its inlet at the peak of the inlet's hydrograph is warned about.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string type;
  std::string mixture;
  std::string file;
  std::string string_name;
  Korvella::SerieTable file_serie;
  double fraction_boundary;
  double factor;
  std::string name;

private:
  void resetMembers();
  // IRbedbndr2dChecks.cpp.
  void warnOfAFeedAboveTheCapacity();
  // Every kind of bed-load boundary lies on the rim of the mesh: an error where its nodestring
  // runs inside it; their number.
  int refuseAStringInsideTheMesh();
};

}  // namespace KORVparse
