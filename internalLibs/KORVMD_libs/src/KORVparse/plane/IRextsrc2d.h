// IRextsrc2d: an EXTERNAL_SOURCE block of a 2D SOURCE block (optional, repeatable): an inflow or
// outtake of water on chosen cells that is no boundary condition. A "source_discharge" follows
// the discharge series source_series_ (time, discharge; negative: outtake) read from file_ (or
// a controller that manipulates the source by name_) on the cells of the material indices in
// index_ or, without them, the cells numbered in element_ids_; a "coupling_source_discharge"
// takes its discharge from a coupled sub-domain, registers its interface under name_ and acts
// on element_ids_ only. file_ still "UnspecifiedSourceFile" means no file was given.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include "KORVcore/StandardSerie.h"

#include <string>
#include <vector>

namespace KORVparse {

class IRextsrc2d : public InputBlock {
public:
  explicit IRextsrc2d(InputBlock* logicalParent);
  IRextsrc2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors, then which cells the source acts on and whether the
  // mesh has them.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  // The source's name (getName is the keyword of the block).
  const std::string& getSourceName() const { return name_; }

  std::string type_;
  std::string file_;
  std::vector<int> element_ids_;
  std::vector<int> index_;
  Korvella::SerieTable source_series_;
  std::string name_;

private:
  void resetMembers();
  // The cells the source names against the region's mesh: element_ids the mesh lacks are
  // refused (the run stops on them), as is an index of which the mesh holds no material (the
  // source would add nothing); an index of which it holds some is warned of.
  int checkCellsAgainstTheMesh();
};

}  // namespace KORVparse
