// IRzoneSub: a ZONE block of a KORVSUB region (optional, repeatable), inside GEOMETRY (the
// zones of the lattice, in zones_ptrV) or inside a SOIL_DEF of MATERIAL (the soil's own zone).
// A zone is "default" (the whole lattice), "block" (a prism: the polygon x_values/z_values in
// the x-z plane, from ymin to ymax in y) or "meshes" (the cells above or below the surface of a
// .2dm mesh); an inactive zone takes its cells out of the computation. Soils find their zone by
// `name`. Its validation fills an empty material_index with (1) and refuses a block the
// subsurface model cannot place: unequal coordinate lists, fewer than three vertices, ymin
// above ymax.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>
#include <vector>

namespace KORVparse {

class IRzoneSub : public InputBlock {
public:
  explicit IRzoneSub(InputBlock* logicalParent);
  IRzoneSub(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string name;
  std::string type;  // "default", "block" or "meshes"
  double ymin;
  double ymax;
  std::vector<double> x_values;
  std::vector<double> z_values;
  std::string mesh;
  std::string mesh_direction;  // "above" or "below"
  std::string inactive;        // "yes" or "no"
  std::vector<int> material_index;

private:
  void resetMembers();
  // The block zone's own tests; the number of errors added.
  int validateBlockOutline();
};

}  // namespace KORVparse
