// IRspecout2d: a SPECIAL_OUTPUT block of a 2D OUTPUT block (optional, repeatable): one output
// of the plane, its kind chosen by `type`: a field over the whole mesh on nodes or cells
// ("node_centered", "element_centered": values, format, ...), a time history at cells, nodes,
// strings, edges or over the boundaries, a global balance, an AVS file, the live view
// ("KORVviz": variable, wse3D, vectors, ..., value_range) or the bed-load grid. The 2D
// sub-domain reads the members (named like their tags; extern_subdomain is the tag KORVextern,
// whose network connection takes the output instead of a file). Value lists hold their items
// as written ("max[wse]"); the names and the module each needs come from the catalogue
// OutputAllBaseInfo, and validation refuses a quantity whose module the region's MORPHOLOGY
// does not run.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>
#include <vector>

namespace KORVparse {

class IRkorvplane;
class IRoutput2d;

class IRspecout2d : public InputBlock {
public:
  explicit IRspecout2d(InputBlock* logicalParent);
  // The actual block; its parent must be an IRoutput2d.
  IRspecout2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors, then the value range, the "wse" that a node-centred
  // depth brings along, saturations that need a subsurface region, the modules the value
  // lists need, and the formats.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string type;
  double output_time_step;
  int flush_all_num_steps;
  std::vector<int> element_ids;
  std::vector<int> node_ids;
  std::vector<std::string> values;
  std::string format;
  bool ids_instead_coords;
  bool binary;  // Tecplot files through TecIO instead of text
  bool split_file;
  std::vector<std::string> stringdefs;
  std::vector<std::string> edge_ids;
  std::vector<std::string> node_values;
  std::vector<std::string> element_values;
  std::vector<std::string> stringdef_values;
  std::vector<std::string> edge_values;
  std::vector<std::string> boundary_values;
  std::vector<std::string> balance_values;
  bool history_one_file;
  std::string extern_subdomain;
  std::vector<int> ids;
  std::string variable;
  std::string wse3D;
  std::string vectors;
  std::string gridlines;
  double vectors_scaling_factor;
  double write_jpeg_image_time;
  IRoutput2d* parent_ = nullptr;  // the actual OUTPUT block; null in the definition
  bool value_range_given;
  std::vector<double> value_range = {0.0, 0.0};
  double threshold_wse = -1000000.0;

private:
  void resetMembers();
  // The errors for the items of the list whose quantity needs a module that the region's
  // MORPHOLOGY does not run; names and codes are the catalogue's lists of that place.
  int checkValueDependencies(const std::vector<std::string>& list,
                             const std::vector<std::string>& names, const std::vector<int>& codes,
                             const std::string& tagName);
  // The errors for the element_ids of an element_history and the node_ids of a node_history
  // that the region's mesh lacks: the run stops at its start on them.
  int checkIdsAgainstTheMesh(const IRkorvplane* region);
  // The errors for every item "saturation" of the list, with the message.
  int countSaturations(const std::vector<std::string>& list, const std::string& message);
};

}  // namespace KORVparse
