// IRmorphextsrc1d: an EXTERNAL_SOURCE block of the SOURCE block of a 1D MORPHOLOGY (optional,
// repeatable): one lateral sediment source or sink at one cross section, of the kind `type`:
// a sediment hydrograph ("sediment_discharge"), a Qb(Q) function of the hydraulic source at the
// same cross section ("bed_load_function"), sediment from a coupling
// ("coupling_sediment_discharge") or dredging down to a level ("dredge"). Tags left out keep
// their start values ("NoFile.txt", "undefinedMixture"), from which the sediment input tells
// that they were not given. Validation finds the cross section in the region's order and, for
// a bed-load function, stores its position (from 1).
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include "KORVcore/StandardSerie.h"

#include <string>
#include <vector>

namespace KORVparse {

class IRmorphsrc1d;

class IRmorphextsrc1d : public InputBlock {
public:
  explicit IRmorphextsrc1d(InputBlock* logicalParent);
  // The actual block; its parent must be a IRmorphsrc1d.
  IRmorphextsrc1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; then the cross section in the order (the position of a bed-load
  // function source) and one dredge flag per grain class.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRmorphsrc1d* parent_ = nullptr;  // null in the definition
  std::string type;
  std::string crossSection;
  std::string file;
  std::string mixture;
  std::string name;
  int crossSectionPosition = -1;  // set by validate for "bed_load_function"
  std::vector<int> grainClasses;  // 1: the class may be dredged
  double dredgeLevel;             // [m a.s.l.]
  double dredgeTriggerHeight;     // [m]
  double maximumDredgeRate;       // [m3/s]
  Korvella::SerieTable series;
  std::string erodeBelowFixedBed;  // "yes": a sink may erode below the fixed bed
  std::string printVolumes;        // "yes": the integrated volume goes to a text file

private:
  void resetMembers();
  int checkCrossSection();
  int checkDredgedClasses();
};

}  // namespace KORVparse
