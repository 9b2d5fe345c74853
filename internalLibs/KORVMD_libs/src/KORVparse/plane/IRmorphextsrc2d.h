// IRmorphextsrc2d: an EXTERNAL_SOURCE block of the SOURCE block of a 2D MORPHOLOGY block
// (optional, repeatable): bed material added to or taken from the elements given by node_ids,
// elem_ids or index. Three kinds: "sediment_discharge" (the series of `file`, split by
// `mixture`), "coupling_sediment_discharge" (fed by a coupling, identified by `name`) and
// "dredge" (lowers deposits towards one target level, absolute or relative to the initial bed,
// and may hand the dredged volume on to the redistribution nodes or elements).
//
// A dredge level counts as given when its tag is written, whatever its value; validate records
// which of the two was written in dredge_level_is_absolute. The 2D sediment model takes `file`
// and `mixture` at their reset texts (Korvella::defaults::plane2d) as not given.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include "KORVcore/StandardSerie.h"

#include <string>
#include <vector>

namespace KORVparse {

class IRmorphextsrc2d : public InputBlock {
public:
  explicit IRmorphextsrc2d(InputBlock* logicalParent);
  IRmorphextsrc2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors, then a location, and for a dredge source exactly one
  // dredge level.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string type;
  std::string file;
  std::string mixture;
  std::vector<int> elem_ids;
  std::vector<int> node_ids;
  std::vector<int> index;
  std::vector<int> dredge_elem_ids_redist;
  std::vector<int> dredge_node_ids_redist;
  Korvella::SerieTable file_serie;
  std::string name;
  double dredge_level_absolute;
  double dredge_height_relative;
  bool dredge_level_is_absolute;
  double dredge_trigger_height = 0.0;  // only a dredge source reads it, and must give it
  double dredge_rate_max;

private:
  void resetMembers();
};

}  // namespace KORVparse
