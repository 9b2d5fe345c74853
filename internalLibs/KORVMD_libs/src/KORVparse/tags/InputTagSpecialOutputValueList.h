// InputTagSpecialOutputValueList: the whitespace list of output quantities of an output block,
// where each name may carry an accumulator, "values = ( depth velocity max[wse] )" asks for the
// maximum of the water surface elevation. Items are stored exactly as written; only the item
// test knows the accumulators "min", "max" and "integrate". An item that opens "[" without a
// closing "]" at its end is refused, since no reader can take it apart. Readers take items apart
// with splitOutputValueName.
#pragma once

#include "KORVparse/tags/InputTagList.h"

namespace KORVparse {

class InputTagSpecialOutputValueList : public InputTagList<std::string> {
public:
  InputTagSpecialOutputValueList(std::string name, std::string description,
                                 std::string defaultValue, std::string initialValue,
                                 InputBlock* parent, bool mandatory, bool repeatable,
                                 std::vector<std::string>* result, std::string restrictionText,
                                 std::vector<std::string> validEntries);

  std::unique_ptr<InputTag> createActual(InputBlock* actualParent) override;
  bool validate() override;
  // An item of more than 5 characters is tested by its quantity when its accumulator is
  // empty or one of the three.
  bool isValidEntry(const std::string& item) const override;

private:
  InputTagSpecialOutputValueList(const InputTagSpecialOutputValueList& definition,
                                 InputBlock* actualParent);
};

// "max[wse]" gives {"max", "wse"}; "wse" gives {"", "wse"}; "max[wse" (no closing ']' at the
// end) gives nothing. The accumulator is not tested here.
std::vector<std::string> splitOutputValueName(const std::string& text);

}  // namespace KORVparse
