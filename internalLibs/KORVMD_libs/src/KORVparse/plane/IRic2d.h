// IRic2d: the INITIAL block of a 2D HYDRAULICS block (mandatory, single, no sub-blocks): the
// hydraulic state the plane starts from. The 2D sub-domain compares type_ without regard to
// case: "dry" starts dry; "index_table" gives every cell of a material index in index_ its
// wse_ (or h_ when wse_ is empty), u_ and v_; "continue" reads the solution stored at
// restart_solution_time_ in the results file file_. validate settles a negative restart time to
// the largest stored one, so readers see a real time. saturation and zSaturation (two values
// each) give the effective saturations at a lower and an upper elevation over the whole mesh.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>
#include <vector>

namespace KORVparse {

class IRhydr2d;

class IRic2d : public InputBlock {
public:
  explicit IRic2d(InputBlock* logicalParent);
  IRic2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors, then the lengths of the index-table lists, their
  // depths against the mesh (InitialDepths.h), the mesh's materials against them
  // (InitialIndexes.h), the restart file and time, and the saturations.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string type_;
  std::string file_;
  double restart_solution_time_;
  std::vector<int> index_;
  std::vector<double> wse_;
  std::vector<double> h_;
  std::vector<double> u_;
  std::vector<double> v_;
  std::vector<double> saturation;
  std::vector<double> zSaturation;
  IRhydr2d* parent_ = nullptr;  // the actual HYDRAULICS block; null in the definition

private:
  void resetMembers();
  void checkIndexTable(int& errors);
  void checkRestart(int& errors);
  void checkSaturations(int& errors);
};

}  // namespace KORVparse
