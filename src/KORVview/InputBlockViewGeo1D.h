// The block views of a KRG geometry: the root with the plan of the reach (a double click shows
// the nearest cross section), a cross section with its profile, redrawn after every change.
#pragma once

#include "InputBlockView.h"

namespace KORVparse {
class IRGeo1DCrossSection;
class IRGeo1DInputRoot;
}  // namespace KORVparse

namespace Korvella {

class Geo1DRegionPlot;
class Geo1DSectionPlot;

class InputBlockViewGeo1D : public InputBlockView {
  Q_OBJECT

public:
  explicit InputBlockViewGeo1D(KORVparse::IRGeo1DInputRoot* root);
  Geo1DRegionPlot* plot() const { return plot_; }

public Q_SLOTS:
  void on_newCrossSectionSelected(int idx);

private:
  KORVparse::IRGeo1DInputRoot& geo_;
  Geo1DRegionPlot* plot_;
};

class InputBlockViewGeo1DSection : public InputBlockView {
  Q_OBJECT

public:
  explicit InputBlockViewGeo1DSection(KORVparse::IRGeo1DCrossSection* section);
  Geo1DSectionPlot* plot() const { return plot_; }

private:
  Geo1DSectionPlot* plot_;
};

}  // namespace Korvella
