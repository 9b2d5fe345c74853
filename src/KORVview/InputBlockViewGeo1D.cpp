/*
 * Adds a plot to the ordinary block view and connects the two by signals: the plan turns a
 * selected cross section into a request to show its block, and the profile is notified whenever
 * its block's state is updated.
 */
#include "InputBlockViewGeo1D.h"

#include "Geo1DPlots.h"

#include "KORVparse/chain/IRGeo1DInputRoot.h"
#include "KorvException.h"

namespace Korvella {

InputBlockViewGeo1D::InputBlockViewGeo1D(KORVparse::IRGeo1DInputRoot* root)
    : InputBlockView(root), geo_(*root), plot_(new Geo1DRegionPlot(*root, this)) {
  connect(plot_, &Geo1DRegionPlot::newCrossSectionSelected, this,
          &InputBlockViewGeo1D::on_newCrossSectionSelected);
  extraWidget_ = plot_;
  // The base constructor arranged the page while extraWidget_ was still null, so it is laid out
  // again to place the plot above the tag views.
  arrangeLayout();
}

void InputBlockViewGeo1D::on_newCrossSectionSelected(int idx) {
  KORV_ASSERT(idx > -1 && idx < static_cast<int>(geo_.cross_sections.size()),
              "KORVview/InputBlockViewGeo1D",
              "idx > -1 && idx < (signed)geo_.getNumCrossSections()");
  // Converts a position in cross_sections into the editor index that the signal expects.
  Q_EMIT setBlockViewRequest(geo_.cross_sections[static_cast<std::size_t>(idx)]->getIndex());
}

InputBlockViewGeo1DSection::InputBlockViewGeo1DSection(KORVparse::IRGeo1DCrossSection* section)
    : InputBlockView(section), plot_(new Geo1DSectionPlot(*section, this)) {
  connect(this, &InputBlockView::blockStateUpdated, plot_, &Geo1DSectionPlot::sectionChanged);
  extraWidget_ = plot_;
  arrangeLayout();
}

}  // namespace Korvella
