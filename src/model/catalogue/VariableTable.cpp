// The variable kind exists in the model description, but the catalogue defines no variable:
// its tables and its derived list are empty.
#include "catalogue/Catalogue.h"

namespace model {

const PropsTable<VariableID>& VariableProps() {
  static const PropsTable<VariableID> table;
  return table;
}

const DescriptionTable<VariableID>& VariableDescription() {
  static const DescriptionTable<VariableID> table;
  return table;
}

const std::vector<VariableID>& DerivedVariables() {
  static const std::vector<VariableID> list;
  return list;
}

}  // namespace model
