// IRgeom1d: the GEOMETRY block of a KORVCHAIN_1D region (mandatory, single, no sub-blocks). It
// names the KRG file that holds the cross sections and lists, in cross_section_order, which of
// them form the chain: entry i is element i, the first the upstream end, the last the
// downstream end. The river-chain model reads type_, file_, cross_section_order_ and
// dump_crosssections_; the source, inner-boundary and controller checks look names up in the
// order list.
#pragma once

#include "KORVparse/chain/GeometryFile.h"
#include "KORVparse/tree/InputBlock.h"

#include <memory>
#include <string>
#include <vector>

namespace KORVparse {

class IRgeom1d : public InputBlock {
public:
  // The keyword of the cross-section format of the earlier program; retired like "hecras".
  static const std::string retiredFormat;

  explicit IRgeom1d(InputBlock* logicalParent);
  IRgeom1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getExample() const override;
  // The inherited checks, the deprecation warning of a retired format, a name listed twice in
  // the order, a KRG file that cannot be opened or has faults, a name of the order that the
  // file does not hold; a warning where neighbours of the order lie more than a hundred times
  // their width apart (distances written in metres where km are read).
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  // The error of a lateral source whose cross section the order does not hold.
  static std::string sourceNotInOrderError(const std::string& name);

  // The KRG file as the checks of other blocks read it (the cross sections' places, widths and
  // beds), read when the block's validation has not read this file yet; none when the file
  // cannot be opened.
  const GeometryFile* geometryFile() const;

  // Position (from 0) of the first order entry equal to name (exact); -1 when there is none.
  int getCrossSectionIndex(const std::string& name) const;
  // The same for the last entry equal to name.
  int getLastCrossSectionIndex(const std::string& name) const;

  std::string type_;
  std::string file_;
  std::vector<std::string> cross_section_order_;
  bool dump_crosssections_ = false;

private:
  // The order's names against the file, their distances running one way along it, and the
  // spacing of neighbours; returns the errors.
  int checkOrderAgainstFile(const GeometryFile& file);
  // In the "table" mode of SECTION_COMPUTATION: every section of the order within the table
  // levels a model can hold (SectionTableLevels.h); returns the errors.
  int checkTableSizes(const GeometryFile& file);
  // Warns of a bed that rises along the whole order.
  void warnOfARisingBed(const GeometryFile& file);
  // Warns of the cross sections of the order that give a node twice (GeometrySection's
  // repeatedNodes), naming the first.
  void warnOfNodesGivenTwice(const GeometryFile& file);
  std::string geometryPath() const;

  mutable std::shared_ptr<const GeometryFile> geometry_;
};

}  // namespace KORVparse
