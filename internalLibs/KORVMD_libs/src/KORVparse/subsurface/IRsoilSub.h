// IRsoilSub: a SOIL_DEF block inside the MATERIAL block of a KORVSUB region (mandatory,
// repeatable): one soil, its hydraulic conductivity kf, its retention curve (the
// RETENTION_MODEL sub-block, required) and the zone of the lattice it applies to: its own ZONE
// sub-block (at most one) or the GEOMETRY zone named by `zone`, which the KORVSUB validation
// links into zoneSub_ptr_.
#pragma once

#include "KORVparse/bedmaterial/IRretentionmodel.h"
#include "KORVparse/subsurface/IRzoneSub.h"
#include "KORVparse/tree/LinkedBlock.h"

namespace KORVparse {

class IRmaterialSub;

class IRsoilSub : public LinkedBlock {
public:
  explicit IRsoilSub(InputBlock* logicalParent);
  IRsoilSub(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;
  // The ZONE definition is repeatable (it serves GEOMETRY as well): the first ZONE is the
  // soil's own, a further one is refused by validate.
  void addBlock(std::unique_ptr<InputBlock> child) override;
  void deleteBlock(InputBlock* child) override;

  double kf;  // [m/s]
  std::string zone_;
  IRmaterialSub* parent_ = nullptr;                 // not owned; none on the logical block
  IRzoneSub* zoneSub_ptr_ = nullptr;                // not owned
  IRretentionmodel* retentionmodel_ptr_ = nullptr;  // not owned

private:
  void resetMembers();
};

}  // namespace KORVparse
