// The drawings of the grid editor's block views: the profile of one cross section, and the
// plan of the whole reach, both painted with QPainter from the blocks as they stand.
//
// Geo1DSectionPlot: the nodes (fix points and the ends in red, others grey, "x<count>" beside a
// node that is a fix point more than once), fitted into the widget when first painted and after
// every change of the section, with ticks and values on its four sides; below it, for a valid
// section of more than two nodes, a legend of bars under the slices of each soil, the bottom,
// the main channel, the water flow, the active range and each friction value. Geo1DRegionPlot: every section as a line with a tick pointing
// downstream, coloured by its problems (blue when interpolated), the midpoints joined into the
// reach axis; schematic (sections at their distance along x) unless every section is placed.
// It zooms with the wheel or +/-, pans by dragging, and a double click selects the nearest
// section.
#pragma once

#include <QPoint>
#include <QWidget>

#include <vector>

namespace KORVparse {
class IRGeo1DCrossSection;
class IRGeo1DInputRoot;
}  // namespace KORVparse

class QPainter;

namespace Korvella {

// The spacing of about `count` ticks over [start, end]: 1, 0.5, 0.25, 0.2, 0.1, 0.05 or 0.01
// times a power of ten.
double tickSpacing(double start, double end, int count);

class Geo1DSectionPlot : public QWidget {
  Q_OBJECT

public:
  explicit Geo1DSectionPlot(KORVparse::IRGeo1DCrossSection& section, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {420, 360}; }
  // The pixel of a node after the last fit (y down).
  QPoint nodePixel(std::size_t node) const;
  // The screen row of the line between profile and legend.
  int plotHeight() const { return height() * 2 / 3; }
  // The screen row of the first legend bar after the soils' row (when there are soils).
  int legendTop() const;

public Q_SLOTS:
  void sectionChanged();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void fit();
  void drawAxes(QPainter& painter) const;
  void drawLegend(QPainter& painter) const;
  // A bar at screen row `row` under every run of slices that pass the test, with lines up to
  // the profile; labelled under each run, or under the first one only.
  template <typename SliceTest>
  void drawRangeBar(QPainter& painter, int row, SliceTest inRange, const QString& label,
                    bool labelEveryRun) const;

  KORVparse::IRGeo1DCrossSection& section_;
  double x0_ = 0.0;
  double z0_ = 0.0;
  double xScale_ = 1.0;
  double zScale_ = 1.0;
  bool needsFit_ = true;
};

class Geo1DRegionPlot : public QWidget {
  Q_OBJECT

public:
  explicit Geo1DRegionPlot(KORVparse::IRGeo1DInputRoot& root, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {420, 420}; }
  double scale() const { return scale_; }
  // The section midpoints of the last paint, in pixels.
  const std::vector<QPoint>& midpoints() const { return midpoints_; }

Q_SIGNALS:
  void newCrossSectionSelected(int index);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void zoom(double factor);
  QPoint toPixel(double x, double y) const;

  KORVparse::IRGeo1DInputRoot& root_;
  double x0_ = 0.0;
  double y0_ = 0.0;
  double scale_ = 1.0;
  bool schematic_ = true;
  bool dragging_ = false;
  QPoint last_;
  std::vector<QPoint> midpoints_;
};

}  // namespace Korvella
