// InputTagNodeCoordList: the node coordinates of a cross section, a comma list of pairs
// (section coordinate, elevation) whose section coordinates never decrease:
// "((0, 5.2), (1.5, 3.1), (1.5, 2.0))".
#pragma once

#include "KORVparse/tags/InputTagList.h"

namespace KORVparse {

class InputTagNodeCoordList : public InputTagList<std::vector<double>> {
public:
  InputTagNodeCoordList(std::string name, std::string description, std::string defaultValue,
                        std::string initialValue, InputBlock* parent, bool mandatory,
                        bool repeatable, std::vector<std::vector<double>>* result,
                        std::string restrictionText, std::string unit);

  bool validate() override;
  std::unique_ptr<InputTag> createActual(InputBlock* actualParent) override;

private:
  InputTagNodeCoordList(const InputTagNodeCoordList& definition, InputBlock* actualParent);
};

}  // namespace KORVparse
