// IRGeo1DCSSoilDef: a SOIL_DEF block inside a CROSS_SECTION of the KRG file (optional,
// repeatable): the soil `index` (of the command file's SOIL_ASSIGNMENT) of a contiguous part of
// the cross section, given by two node positions (`range`) or by the first and last slice
// counted from 1 (`slice_indexes`). The parts of one cross section must not overlap. The cross
// section's soil lookup reads index_ and the slice span.
//
// Slices of a cross section of N nodes: slice s (from 0) lies between node s and node s+1, so
// there are N-1 of them. A range matches node positions within 0.01; a range that reaches
// beyond the cross section covers the slices inside it.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <vector>

namespace KORVparse {

class IRGeo1DCrossSection;

class IRGeo1DCSSoilDef : public InputBlock {
public:
  explicit IRGeo1DCSSoilDef(InputBlock* logicalParent);
  IRGeo1DCSSoilDef(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  // The inherited checks, then the slice bounds or the coordinate range (whose messages go to
  // the cross section and count there) and the overlap with the other soil definitions.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  // True when the part can be mapped onto slices: slice indexes with
  // 1 <= first <= second <= N-1, or a range that covers at least one slice.
  bool validRanges() const;
  // The first and the last slice (from 0) of the part; defined while validRanges().
  int getFirstSlice() const;
  int getLastSlice() const;

  int index_ = 0;
  std::vector<double> range_;
  std::vector<int> sliceIndexes_;
  IRGeo1DCrossSection* parent_ = nullptr;  // the actual cross section; null in the definition
};

}  // namespace KORVparse
