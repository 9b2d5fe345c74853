/*
 * Draws two views of chain geometry: one cross section with axes and range bars, and a plan of all
 * cross sections. Both keep an origin in model coordinates and a scale in pixels per unit, and
 * turn the upward model axis into Qt's downward pixel rows. The section plot refits itself at the
 * next paint after a change. The region plot sets its view once in the constructor, then zooming
 * and dragging alter it; its paint also records the midpoints that a double click searches.
 */
#include "Geo1DPlots.h"

#include "GuiCommon.h"

#include "KorvException.h"
#include "KORVcore/KorvVector.h"
#include "KORVparse/chain/IRGeo1DInputRoot.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace Korvella {

namespace {

// Guards the code that reads both coordinates of every node: a section still being edited may have
// too few nodes or half-filled ones.
bool complete(const KORVparse::IRGeo1DCrossSection& section) {
  return section.node_coords.size() >= 2 &&
         std::all_of(section.node_coords.begin(), section.node_coords.end(),
                     [](const std::vector<double>& node) { return node.size() == 2; });
}

// How often a node is a fix point: the ends once, plus every time interpolation_fixpoints names
// it.
int fixpointCount(const KORVparse::IRGeo1DCrossSection& section, std::size_t node) {
  const std::size_t n = section.node_coords.size();
  int count = node == 0 || node + 1 == n ? 1 : 0;
  // The names count from 1, the nodes from 0. With five nodes and the fix points 1, 3, 3, node 0
  // counts 2 (end and named), node 2 counts 2, node 4 counts 1 and node 1 counts 0. Values below 1
  // are skipped before the cast to unsigned.
  for (const int fixpoint : section.interpolation_fixpoints)
    if (fixpoint >= 1 && static_cast<std::size_t>(fixpoint) == node + 1) ++count;
  return count;
}

// Friction coefficients that match no value: slices outside every friction range.
constexpr double noFriction = -111.111;

}  // namespace

double tickSpacing(double start, double end, int count) {
  KORV_ASSERT(start < end, "KORVview/Geo1DPlots", "s < e");
  KORV_ASSERT(count > 1, "KORVview/Geo1DPlots", "numTicks > 1");
  // Takes the smallest listed share of the next power of ten that exceeds the step, so fewer than
  // count + 1 spacings fit the range. For 0 to 100 and count 6 the step is 14.3 and the power 100;
  // 50, 25 and 20 exceed the step, 10 does not, so the spacing is 20.
  const double step = (end - start) / (count + 1);
  const double power = std::pow(10.0, std::floor(std::log10(step)) + 1.0);
  const double shares[] = {1.0, 0.5, 0.25, 0.2, 0.1, 0.05, 0.01};
  int i = 0;
  while (i < 6 && step < power * shares[i + 1]) ++i;
  return power * shares[i];
}

Geo1DSectionPlot::Geo1DSectionPlot(KORVparse::IRGeo1DCrossSection& section, QWidget* parent)
    : QWidget(parent), section_(section) {
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  setMinimumSize(420, 360);
}

// Defers the fit to the next paint, so several changes in a row cost one fit.
void Geo1DSectionPlot::sectionChanged() {
  needsFit_ = true;
  update();
}

void Geo1DSectionPlot::fit() {
  // Leaves needsFit_ set, so the fit is tried again at each paint until the section is complete.
  if (!complete(section_)) return;
  double ymin = std::numeric_limits<double>::max(), ymax = -ymin, zmin = ymin, zmax = -ymin;
  for (const std::vector<double>& node : section_.node_coords) {
    ymin = std::min(ymin, node[0]);
    ymax = std::max(ymax, node[0]);
    zmin = std::min(zmin, node[1]);
    zmax = std::max(zmax, node[1]);
  }
  // Leaves 10 pixels free on either side: 40 units across 420 pixels give a scale of 10, and the
  // nodes run from pixel 10 to 410. Both axes scale separately, so heights may look exaggerated. A
  // section without extent in one direction keeps its former scale there, which avoids a division
  // by zero.
  if (ymax > ymin) xScale_ = (width() - 20) / (ymax - ymin);
  if (zmax > zmin) zScale_ = (plotHeight() - 20) / (zmax - zmin);
  x0_ = ymin - 10 / xScale_;
  z0_ = zmin - 10 / zScale_;
  needsFit_ = false;
}

// Checks nothing itself: the caller must make sure that the node exists and has both coordinates.
QPoint Geo1DSectionPlot::nodePixel(std::size_t node) const {
  const std::vector<double>& at = section_.node_coords[node];
  return {static_cast<int>((at[0] - x0_) * xScale_),
          plotHeight() - static_cast<int>((at[1] - z0_) * zScale_)};
}

int Geo1DSectionPlot::legendTop() const {
  // With soils, their bar takes the row at 5 and the other bars start 20 pixels lower.
  return plotHeight() + (section_.soil_defs.empty() ? 5 : 25);
}

void Geo1DSectionPlot::drawAxes(QPainter& painter) const {
  const int w = width();
  const int h = plotHeight();
  // Ticks at the multiples of the spacing, counted from the one at or below the origin.
  const auto ticks = [](double origin, double extent, int count, auto draw) {
    // Written as a negation so that NaN is refused too; tickSpacing would assert on an empty
    // range.
    if (!(extent > 0.0) || !std::isfinite(extent)) return;
    const double spacing = tickSpacing(origin, origin + extent, count);
    // With origin -1, extent 42 and count 6 the spacing is 10 and the ticks start at -10, just
    // outside the view. Multiplying by i instead of adding up keeps rounding errors from growing.
    const double first = std::floor(origin / spacing) * spacing;
    for (int i = 0; first + i * spacing < origin + extent; ++i) draw(first + i * spacing);
  };
  ticks(x0_, w / xScale_, 6, [&](double t) {
    const int px = static_cast<int>((t - x0_) * xScale_);
    painter.drawLine(px, 0, px, 5);
    painter.drawLine(px, h, px, h - 5);
    if (px > 10 && px < w - 10) painter.drawText(px - 6, h - 5, QString::number(t, 'g', 6));
  });
  ticks(z0_, h / zScale_, 4, [&](double t) {
    const int pz = static_cast<int>((t - z0_) * zScale_);
    if (pz <= 0 || pz >= h) return;
    painter.drawLine(0, h - pz, 5, h - pz);
    painter.drawLine(w, h - pz, w - 5, h - pz);
    if (pz > 10 && pz < h - 10) painter.drawText(5, h - pz, QString::number(t, 'g', 6));
  });
}

template <typename SliceTest>
void Geo1DSectionPlot::drawRangeBar(QPainter& painter, int row, SliceTest inRange,
                                    const QString& label, bool labelEveryRun) const {
  const int slices = section_.getNumSlices();
  bool labelled = false;
  for (int a = 0; a < slices;) {
    if (!inRange(a)) {
      ++a;
      continue;
    }
    // Collects a run of neighbouring slices. b ends one past the last slice, which is also the
    // run's right-hand node: slices 2 to 4 give b = 5 and a bar from node 2 to node 5. As slice a
    // is in range, b exceeds a and the outer loop moves on.
    int b = a;
    while (b < slices && inRange(b)) ++b;
    const QPoint left = nodePixel(static_cast<std::size_t>(a));
    const QPoint right = nodePixel(static_cast<std::size_t>(b));
    // Starting one pixel to the right keeps adjoining runs apart at their shared node.
    painter.drawLine(left.x() + 1, row, right.x(), row);
    painter.drawLine(left.x() + 1, row, left.x() + 1, left.y());
    painter.drawLine(right.x(), row, right.x(), right.y());
    if (labelEveryRun || !labelled) {
      const QFontMetrics metrics = painter.fontMetrics();
      painter.drawText((left.x() + right.x() - metrics.horizontalAdvance(label)) / 2,
                       row + metrics.height(), label);
      labelled = true;
    }
    a = b;
  }
}

void Geo1DSectionPlot::drawLegend(QPainter& painter) const {
  const KORVparse::IRGeo1DCrossSection& s = section_;
  painter.setPen(QPen(Qt::darkRed, 1));
  for (const KORVparse::IRGeo1DCSSoilDef* soil : s.soil_defs)
    drawRangeBar(
        painter, plotHeight() + 5,
        [&](int i) { return s.isSliceInRange(i, soil->range_, soil->sliceIndexes_); },
        QString("soil %1").arg(soil->index_), true);
  const int top = legendTop();
  // Pairs each colour and label with a member function of the section, so one loop draws all four
  // bars, 20 pixels apart. The friction bars then share the row below them.
  const struct {
    Qt::GlobalColor colour;
    const char* label;
    bool (KORVparse::IRGeo1DCrossSection::*test)(int) const;
  } ranges[] = {
      {Qt::darkGreen, "bottom", &KORVparse::IRGeo1DCrossSection::isSliceBottom},
      {Qt::darkBlue, "main channel", &KORVparse::IRGeo1DCrossSection::isSliceMainChannel},
      {Qt::cyan, "water flow", &KORVparse::IRGeo1DCrossSection::isSliceFlowing},
      {Qt::darkYellow, "active", &KORVparse::IRGeo1DCrossSection::isSliceActive},
  };
  int row = top;
  for (const auto& range : ranges) {
    painter.setPen(QPen(range.colour, 1));
    drawRangeBar(
        painter, row, [&](int i) { return (s.*range.test)(i); }, range.label, false);
    row += 20;
  }
  // One bar per distinct friction value, in the order of first appearance.
  std::vector<double> drawn;
  for (const double value : s.friction_coefficients) {
    if (std::find(drawn.begin(), drawn.end(), value) != drawn.end()) continue;
    // The red and blue share steps by 30 and starts again after eight values; at its highest, 210,
    // green is still 20, so the colour stays valid.
    const int a = static_cast<int>(30 * drawn.size() % 240);
    drawn.push_back(value);
    painter.setPen(QPen(QColor(a, 230 - a, a), 1, Qt::DotLine));
    std::ostringstream text;
    text << value;
    drawRangeBar(
        painter, row, [&](int i) { return s.getFrictionOfSlice(i, noFriction) == value; },
        QString::fromStdString(text.str()), true);
  }
}

void Geo1DSectionPlot::paintEvent(QPaintEvent*) {
  if (needsFit_) fit();
  QPainter painter(this);
  const int h = plotHeight();
  painter.drawRect(0, 0, width() - 1, height() - 1);
  painter.drawLine(0, h, width() - 1, h);
  drawAxes(painter);
  const auto& nodes = section_.node_coords;
  painter.setPen(QPen(Qt::black, 1));
  // Written as i + 1 < size because size - 1 would wrap for an empty list. Each pair is checked by
  // itself, so the finished parts of an incomplete section still show.
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i)
    if (nodes[i].size() == 2 && nodes[i + 1].size() == 2)
      painter.drawLine(nodePixel(i), nodePixel(i + 1));
  // The steps below call nodePixel for every node without further checks.
  if (!complete(section_)) return;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const bool fixpoint = fixpointCount(section_, i) > 0;
    painter.setPen(QPen(fixpoint ? Qt::red : Qt::gray, fixpoint ? 3 : 2));
    painter.drawPoint(nodePixel(i));
  }
  painter.setPen(QPen(Qt::red, 1));
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const int count = fixpointCount(section_, i);
    if (count < 2) continue;
    const QPoint at = nodePixel(i);
    // The mark at the last node goes to its left, where it stays inside the plot.
    painter.drawText(at + QPoint(i + 1 == nodes.size() ? -15 : 5, 2), QString("x%1").arg(count));
  }
  // The errors of the last validation: the block view validates after every change.
  if (section_.getNumErrors() == 0 && nodes.size() > 2) drawLegend(painter);
}

Geo1DRegionPlot::Geo1DRegionPlot(KORVparse::IRGeo1DInputRoot& root, QWidget* parent)
    : QWidget(parent), root_(root) {
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  // Without this the widget could not take the keyboard focus that the zoom keys need.
  setFocusPolicy(Qt::StrongFocus);
  schematic_ = !root_.hasGlobalCoords();
  double xmin = std::numeric_limits<double>::max(), xmax = -xmin, ymin = 0.0, ymax = 0.0;
  bool first = true;
  for (const KORVparse::IRGeo1DCrossSection* section : root_.cross_sections) {
    const bool placed = !schematic_ && section->left_point_global_coords.size() >= 2;
    const double x = placed ? section->left_point_global_coords[0] : section->distance_coord * 1000;
    const double y = placed ? section->left_point_global_coords[1] : 0.0;
    xmin = std::min(xmin, x);
    xmax = std::max(xmax, x);
    ymin = first ? y : std::min(ymin, y);
    ymax = first ? y : std::max(ymax, y);
    first = false;
  }
  if (first) xmin = xmax = 0.0;
  // A negative scale means not set yet. Each direction with an extent proposes 400 pixels for it,
  // and the smaller scale wins so that both fit.
  scale_ = -1.0;
  if (xmax > xmin) scale_ = 400.0 / (xmax - xmin);
  if (ymax > ymin && (scale_ < 0.0 || scale_ > 400.0 / (ymax - ymin)))
    scale_ = 400.0 / (ymax - ymin);
  if (scale_ < 0.0) scale_ = 1.0;  // no extent: one pixel per metre
  // Shrinks the longer extent to 320 pixels and centres it in an assumed 420 by 420, since the
  // widget has no final size yet. Sections at x from 0 to 2000 get a scale of 0.16 and x0_ =
  // -312.5, which puts them at pixels 50 to 370.
  scale_ *= 0.8;
  x0_ = (xmin + xmax) / 2 - 420 / (2 * scale_);
  y0_ = (ymin + ymax) / 2 - 420 / (2 * scale_);
}

QPoint Geo1DRegionPlot::toPixel(double x, double y) const {
  return {static_cast<int>((x - x0_) * scale_),
          height() - 1 - static_cast<int>((y - y0_) * scale_)};
}

void Geo1DRegionPlot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawRect(0, 0, width() - 1, height() - 1);
  // Rebuilt at every paint with one entry per cross section in list order; mouseDoubleClickEvent
  // uses the position as the section's index, so no section may be skipped in this loop.
  midpoints_.clear();
  for (const KORVparse::IRGeo1DCrossSection* section : root_.cross_sections) {
    const auto& nodes = section->node_coords;
    const double b = nodes.empty() || nodes.front().empty() || nodes.back().empty()
                         ? 0.0
                         : nodes.back()[0] - nodes.front()[0];
    Vector2 p, t, d;
    if (schematic_) {
      // Without global coordinates the section stands upright and centred on y = 0: a width of 100
      // runs from 50 down to -50, with a tick of 20 to the right.
      p = {section->distance_coord * 1000, b / 2};
      t = {0, -1};
      d = {1, 0};
    } else {
      p = {section->left_point_global_coords[0], section->left_point_global_coords[1]};
      // The position of a node at distance 1 from the origin serves as the direction along the
      // section.
      t = sectionNodePosition({0, 0}, section->orientation_angle, 1.0);
      d = t.normalLeft();
    }
    const Vector2 q = p + t * b;
    const Vector2 m = p + t * (b / 2);
    const Vector2 tick = m + d * (0.2 * b);
    const QPoint mid = toPixel(m.x, m.y);
    if (!midpoints_.empty()) {
      painter.setPen(Qt::black);
      painter.drawLine(midpoints_.back(), mid);
    }
    // Errors take precedence over warnings, and warnings over the interpolated state.
    const QColor colour = !section->getErrors().empty()     ? errorColour
                          : !section->getWarnings().empty() ? warningColour
                          : section->interpolated           ? QColor(Qt::blue)
                                                            : cleanColour;
    painter.setPen(colour);
    painter.drawLine(toPixel(p.x, p.y), toPixel(q.x, q.y));
    painter.drawLine(mid, toPixel(tick.x, tick.y));
    midpoints_.push_back(mid);
  }
}

void Geo1DRegionPlot::zoom(double factor) {
  const double old = scale_;
  scale_ *= factor;
  // Shifts the origin so that the point half a widget width from the left and bottom edges keeps
  // its pixel. At width 400, going from scale 1 to 2 gives 200 - 100 = 100. The factor must be
  // positive.
  const double shift = (width() / 2.0) / old - (width() / 2.0) / scale_;
  x0_ += shift;
  y0_ += shift;
  update();
}

void Geo1DRegionPlot::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || dragging_) {
    event->ignore();
    return;
  }
  dragging_ = true;
  last_ = event->pos();
  event->accept();
}

void Geo1DRegionPlot::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
}

void Geo1DRegionPlot::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) {
    event->ignore();
    return;
  }
  // Moves the origin against the mouse so that the drawing follows it; y has the opposite sign
  // because pixel rows count downwards. last_ advances with each event, so each shift covers just
  // the newest step.
  x0_ -= (event->pos().x() - last_.x()) / scale_;
  y0_ += (event->pos().y() - last_.y()) / scale_;
  last_ = event->pos();
  event->accept();
  update();
}

void Geo1DRegionPlot::wheelEvent(QWheelEvent* event) {
  // One usual wheel notch is 120, which gives a factor of 1.05, the same as the plus key.
  zoom(1.0 + 0.05 * event->angleDelta().y() / 120.0);
  event->accept();
}

void Geo1DRegionPlot::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Plus)
    zoom(1.05);
  else if (event->key() == Qt::Key_Minus)
    zoom(0.95);
  else
    QWidget::keyPressEvent(event);
}

void Geo1DRegionPlot::mouseDoubleClickEvent(QMouseEvent* event) {
  int nearest = -1;
  long best = 0;
  for (std::size_t i = 0; i < midpoints_.size(); ++i) {
    const QPoint d = midpoints_[i] - event->pos();
    // The squared distance is enough for comparing, and the casts widen the products before they
    // are added.
    const long distance = static_cast<long>(d.x()) * d.x() + static_cast<long>(d.y()) * d.y();
    if (nearest < 0 || distance < best) {
      nearest = static_cast<int>(i);
      best = distance;
    }
  }
  // There is no distance limit, so a double click anywhere picks the nearest midpoint, the earlier
  // one on a tie. Nothing is emitted when no section has been drawn.
  if (nearest >= 0) Q_EMIT newCrossSectionSelected(nearest);
}

}  // namespace Korvella
