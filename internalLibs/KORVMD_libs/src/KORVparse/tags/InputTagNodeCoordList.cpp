/*
 * Builds a list tag of number pairs whose first numbers may not fall from one pair to the next.
 * Parsing, storage and the general list checks come from InputTagList; only the order test is
 * added here.
 */
#include "KORVparse/tags/InputTagNodeCoordList.h"

#include "KORVcore/KorvTools.h"

namespace KORVparse {

InputTagNodeCoordList::InputTagNodeCoordList(std::string name, std::string description,
                                             std::string defaultValue, std::string initialValue,
                                             InputBlock* parent, bool mandatory, bool repeatable,
                                             std::vector<std::vector<double>>* result,
                                             std::string restrictionText, std::string unit)
    : InputTagList(std::move(name), std::move(description), std::move(defaultValue),
                   std::move(initialValue), parent, mandatory, repeatable, result,
                   std::move(restrictionText), {}, std::move(unit),
                   std::make_unique<CommaListParser<double>>(2, 1)) {}

InputTagNodeCoordList::InputTagNodeCoordList(const InputTagNodeCoordList& definition,
                                             InputBlock* actualParent)
    : InputTagList(definition, actualParent) {}

bool InputTagNodeCoordList::validate() {
  // The base check has to pass first, because the loop below reads element 0 of each pair without
  // testing its size.
  if (!InputTagList::validate()) return false;
  const std::vector<std::vector<double>> pairs = getValue();
  // Equal neighbours pass: 0, 1.5, 1.5 is accepted, while 0, 1.5, 1.2 fails at i = 2. An empty
  // list or a single pair leaves nothing to compare.
  for (std::size_t i = 1; i < pairs.size(); ++i) {
    if (pairs[i - 1][0] > pairs[i][0])
      return fail("Node " + std::to_string(i) + " has not a larger or equal section coordinate (" +
                  KORVtools::toString(pairs[i][0]) + ") than the previous (" +
                  KORVtools::toString(pairs[i - 1][0]) + ")");
  }
  return true;
}

std::unique_ptr<InputTag> InputTagNodeCoordList::createActual(InputBlock* actualParent) {
  return std::unique_ptr<InputTag>(new InputTagNodeCoordList(*this, actualParent));
}

}  // namespace KORVparse
