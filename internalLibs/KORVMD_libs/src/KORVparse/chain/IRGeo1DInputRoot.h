// IRGeo1DInputRoot: the root KORVCHAIN_GEOMETRY of a KRG geometry file, top of its logical and
// of its actual tree; the keyword itself is never written in the file. It holds the
// CROSS_SECTION blocks (IRGeo1DCrossSection) in cross_sections, in file order until
// sortCrossSectionsByDistance orders them downstream. The KRG reader of the river-chain model
// constructs a root, parses the file into it, runs the validation summary, sorts, and reads
// the cross sections in order; the topography restart takes a fresh tree from logicalClone.
#pragma once

#include "KORVparse/chain/IRGeo1DCrossSection.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <vector>

namespace KORVparse {

class IRGeo1DInputRoot : public Visitable<IRGeo1DInputRoot, LinkedBlock, InputBlockVisitor> {
public:
  // The logical tree (parent none), which the parser also fills as the actual root.
  explicit IRGeo1DInputRoot(InputBlock* logicalParent = nullptr);
  IRGeo1DInputRoot(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  // The inherited checks, then: names unique (errors), distances increasing, once for the file
  // the sections that set no interpolation fix points, and the same number of them in every
  // cross section (warnings).
  int validate() override;
  std::unique_ptr<InputBlock> logicalClone() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRGeo1DCrossSection& getCrossSectionDef(std::size_t ii);
  const IRGeo1DCrossSection& getCrossSectionDef(std::size_t ii) const;
  // Orders the cross sections (here and in the actual sub-blocks) by ascending distance_coord;
  // equal distances keep their order.
  void sortCrossSectionsByDistance();
  bool haveSameFixpointCounts() const;
  // Editing tools of the grid editor (IRGeo1DEditing.cpp).
  // Sections without left_point_global_coords are laid out along the x axis (x = distance_coord,
  // centred on y = 0), those without orientation_angle get 0; only the members change.
  void setDefaultPlacement();
  // distance_coord strictly increasing; true for fewer than two sections.
  bool isOrderedByDistance() const;
  // Every section has left_point_global_coords and orientation_angle tags.
  bool hasGlobalCoords() const;

  std::vector<IRGeo1DCrossSection*> cross_sections;  // not owned

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
