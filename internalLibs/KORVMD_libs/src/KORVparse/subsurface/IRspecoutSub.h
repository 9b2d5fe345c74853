// IRspecoutSub: a SPECIAL_OUTPUT block of a KORVSUB region's OUTPUT (optional, repeatable): one
// result output of the subsurface model, a cut along one of the coordinate planes
// ("cut_plane"), a line in such a plane ("cut_line") or the seepage line of such a plane
// ("seepage_line"), written every output_time_step in format "ascii" or "qgis". Its validation
// checks the combination of type, format, plane and line positions, clears a line position a
// plane cut does not use and makes the values of a seepage line ("wse"). A cut-line position
// not greater than unsetPosition() is not given.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>
#include <vector>

namespace KORVparse {

class IRoutputSub;

class IRspecoutSub : public InputBlock {
public:
  explicit IRspecoutSub(InputBlock* logicalParent);
  IRspecoutSub(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  // The plane as the model numbers it: "xz" 0, "yz" 1, "xy" 2 (any other text 0).
  int getCutPlaneIndex() const;
  static double unsetPosition();

  std::string type;       // "cut_plane", "cut_line" or "seepage_line"
  std::string cut_plane;  // "xz", "yz" or "xy"
  double cut_plane_position;
  std::string format;  // "ascii" or "qgis"
  std::vector<std::string> values;
  double output_time_step;  // [s]
  double cut_line_position_x;
  double cut_line_position_y;
  double cut_line_position_z;
  IRoutputSub* parent_ = nullptr;  // not owned; none on the logical block

private:
  void resetMembers();
  int validateCutLine();
};

}  // namespace KORVparse
