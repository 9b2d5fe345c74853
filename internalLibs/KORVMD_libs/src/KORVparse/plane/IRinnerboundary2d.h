// IRinnerboundary2d: an INNER_BOUNDARY block of a 2D HYDRAULICS block (optional, repeatable):
// one structure inside the plane (a weir, a gate, or an h-Q relation such as a culvert) over
// which water leaves the mesh at the STRINGDEF string string_name1_ and re-enters it at
// string_name2_; both strings need as many nodes and lie on the rims of a cut of the mesh, one
// on each side. The 2D sub-domain walks innerbndr_ptrV of HYDRAULICS in order and builds the
// structure of type_ from the two names, my_ (negative: the automatic coefficient), the series_
// rows of file_ (time and crest or gate level; h and Q for "hqrelation") and, for a gate or an
// h-Q relation, momentum_factor_.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include "KORVcore/StandardSerie.h"

#include <string>

namespace KORVparse {

class IRgeom2d;
class IRhydr2d;

class IRinnerboundary2d : public InputBlock {
public:
  explicit IRinnerboundary2d(InputBlock* logicalParent);
  IRinnerboundary2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors, then the two strings and their node counts, taken
  // from the mesh whatever the order of the blocks in the file, and that they lie on the rims of
  // a cut of the mesh, one on each side; the level series of a weir or gate as the boundaries'
  // series are checked, and a weir crest below every node of its strings (a warning).
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRhydr2d* parent_ = nullptr;  // the actual HYDRAULICS block; null in the definition
  std::string type_;
  std::string file_;
  std::string string_name1_;
  std::string string_name2_;
  double my_;
  double momentum_factor_ = 1.0;  // filled in for "gate" and "hqrelation", the types that read it
  Korvella::SerieTable series_;

  // "inner boundary on the strings 'up' and 'down' (gate)", as messages name it.
  std::string described() const;

private:
  void resetMembers();
  // Warns of a weir whose crest never rises above the lowest node of its two strings.
  void warnOfACrestBelowItsStrings(const IRgeom2d& geometry);
};

}  // namespace KORVparse
