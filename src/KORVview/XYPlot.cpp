/*
 * Stores the arrays of a plot and turns them into Qwt curves on request. The setters only store
 * values; newValuesAvailable is what draws them, through redraw, which updates the curves, and
 * rescale, which fits the axes. Callers therefore set the x values and all y sets first and call
 * newValuesAvailable once at the end. XYPlotWindow wraps one such plot in a dialog and can render
 * it into a picture file.
 */
#include "XYPlot.h"

#include "GuiCommon.h"

#include "KorvException.h"

#include <qwt_legend.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_renderer.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>
#include <qwt_text.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Korvella {

namespace {

const Qt::GlobalColor curveColours[] = {Qt::red, Qt::blue, Qt::green, Qt::yellow};

QwtText titleText(const std::string& text) {
  QwtText title(QString::fromStdString(text));
  title.setFont(QFont("Helvetica", 8, QFont::Bold));
  return title;
}

}  // namespace

// The number of sets is fixed here: yvalues_ and setNames_ get the same size, so one set number
// indexes both.
XYPlot::XYPlot(unsigned numberOfSets, const std::string& xTitle, const std::string& yTitle,
               QWidget* parent)
    : QwtPlot(parent), yvalues_(numberOfSets), setNames_(numberOfSets) {
  QFont axisFont = axisWidget(QwtPlot::xBottom)->font();
  axisFont.setPointSize(7);
  setAxisFont(QwtPlot::xBottom, axisFont);
  setAxisFont(QwtPlot::yLeft, axisFont);
  if (!xTitle.empty()) {
    setAxisTitle(QwtPlot::xBottom, titleText(xTitle));
    setAxisLabelAlignment(QwtPlot::xBottom, Qt::AlignVCenter | Qt::AlignHCenter);
  }
  if (!yTitle.empty()) setAxisTitle(QwtPlot::yLeft, titleText(yTitle));
  auto* frame = new QwtPlotCanvas(this);
  frame->setFrameStyle(QFrame::Box | QFrame::Plain);
  frame->setLineWidth(1);
  // The plot takes ownership of the new canvas and deletes the one it had.
  setCanvas(frame);
  for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
    axisWidget(axis)->setMargin(0);
    axisScaleDraw(axis)->enableComponent(QwtAbstractScaleDraw::Backbone, false);
  }
}

void XYPlot::setXValues(const std::vector<double>& x) { xvalues_ = x; }

// The length is not compared with the x values here but in redraw, so x and y may be replaced in
// either order.
void XYPlot::setYValues(unsigned set, const std::vector<double>& y) {
  KORV_ASSERT(set < getNumberOfSets(), "KORVview/XYPlot", "setIdx < getNumberOfSets()");
  yvalues_[set] = y;
}

// The name is only stored; the curve takes it as its title at the next redraw.
void XYPlot::setSetName(unsigned set, const std::string& name) {
  if (legend() == nullptr) insertLegend(new QwtLegend, QwtPlot::TopLegend);
  if (set < setNames_.size()) setNames_[set] = name;
}

// The divisor must match the number of entries in curveColours. Set 5 gets 5 % 4 = 1, blue, like
// set 1.
QColor XYPlot::colourOf(unsigned set) const { return QColor(curveColours[set % 4]); }

// updatedPlot is emitted after the drawing, so its receivers find curves and axes up to date.
void XYPlot::newValuesAvailable() {
  redraw();
  Q_EMIT updatedPlot();
}

// Nothing moves on the screen yet: the next rescale with x values starts the y range afresh and
// clears the flag.
void XYPlot::resetRange() { rangeResetPending_ = true; }

void XYPlot::redraw() {
  while (curves_.size() > yvalues_.size()) {
    delete curves_.back();
    curves_.pop_back();
  }
  // New places start as null, which marks a set whose curve has not been created.
  curves_.resize(yvalues_.size(), nullptr);
  for (unsigned set = 0; set < yvalues_.size(); ++set) {
    const std::vector<double>& y = yvalues_[set];
    // A set gets its curve only once it has values, so sets may be filled one after the other.
    if (xvalues_.empty() || y.empty()) continue;
    // setSamples below reads xvalues_.size() elements from both arrays, so a shorter y array would
    // be read past its end.
    KORV_ASSERT(y.size() == xvalues_.size(), "KORVview/XYPlot",
                "yvalues_[ii].size() == xvalues_.size()");
    if (curves_[set] == nullptr) {
      curves_[set] = new QwtPlotCurve(QString());
      // An attached curve belongs to the plot, which deletes it on destruction; curves_ merely
      // refers to it.
      curves_[set]->attach(this);
      curves_[set]->setPen(colourOf(set));
    }
    if (!setNames_[set].empty()) curves_[set]->setTitle(QString::fromStdString(setNames_[set]));
    curves_[set]->setSamples(xvalues_.data(), y.data(), static_cast<int>(xvalues_.size()));
  }
  rescale();
  replot();
}

// Data from 0 to 10 gives -0.5 to 10.5. Equal bounds would leave an axis without length, so 4 to 4
// takes the span 4 and gives 3.8 to 4.2, and 0 to 0 takes the span 1 and gives -0.05 to 0.05.
std::pair<double, double> XYPlot::axisRange(double low, double high) {
  double span = high - low;
  if (span == 0.0) span = std::max(std::fabs(low), std::fabs(high));
  if (span == 0.0) span = 1.0;
  return {low - span / 20.0, high + span / 20.0};
}

void XYPlot::rescale() {
  // Without x values the axes stay as they are, and a pending reset waits for the next call.
  if (xvalues_.empty()) return;
  bool any = false;
  double low = 0.0;
  double high = 0.0;
  for (const std::vector<double>& y : yvalues_) {
    if (y.empty()) continue;
    const auto range = std::minmax_element(y.begin(), y.end());
    low = any ? std::min(low, *range.first) : *range.first;
    high = any ? std::max(high, *range.second) : *range.second;
    any = true;
  }
  if (rangeResetPending_) {
    yMin_ = low;
    yMax_ = high;
  } else {
    // The old bounds take part, so a live curve does not make the axis jump: 2 to 8 followed by
    // data from 3 to 9 shows 2 to 9. The x axis has no such memory and follows the present values.
    yMin_ = std::min(yMin_, low);
    yMax_ = std::max(yMax_, high);
  }
  rangeResetPending_ = false;
  const auto x = std::minmax_element(xvalues_.begin(), xvalues_.end());
  const auto xRange = axisRange(*x.first, *x.second);
  const auto yRange = axisRange(yMin_, yMax_);
  setAxisScale(QwtPlot::xBottom, xRange.first, xRange.second);
  setAxisScale(QwtPlot::yLeft, yRange.first, yRange.second);
}

XYPlotWindow::XYPlotWindow(unsigned numberOfSets, const std::string& title,
                           const std::string& xTitle, const std::string& yTitle, QWidget* parent)
    : QDialog(parent) {
  setWindowIcon(QIcon(":/images/korvella-v4.png"));
  setModal(true);
  setWindowTitle(QString::fromStdString(title));
  // The minimum size grows with the screen's pixel ratio: 1.5 gives 900 by 600.
  const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
  setMinimumSize(static_cast<int>(600 * ratio), static_cast<int>(400 * ratio));
  auto* layout = new QVBoxLayout(this);
  plot_ = new XYPlot(numberOfSets, xTitle, yTitle, this);
  layout->addWidget(plot_);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* save = buttons->addButton(tr("Save .jpg"), QDialogButtonBox::ApplyRole);
  save->setDefault(false);
  save->setAutoDefault(false);
  buttons->addButton(tr("Exit"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::rejected, this, &XYPlotWindow::on_rejected);
  connect(save, &QPushButton::pressed, this, &XYPlotWindow::on_save_jpg);
  layout->addWidget(buttons);
}

bool XYPlotWindow::savePicture(const QString& path) const {
  QImage picture(plot_->size(), QImage::Format_RGB32);
  // A new QImage has undefined pixels, so the background must be filled before the plot is drawn
  // on it.
  picture.fill(Qt::white);
  QPainter painter(&picture);
  QwtPlotRenderer().render(plot_, &painter, picture.rect());
  // Painting has to be finished before the image is written.
  painter.end();
  return !path.isEmpty() && picture.save(path);
}

void XYPlotWindow::on_rejected() { close(); }

void XYPlotWindow::on_save_jpg() {
  const QString path = QFileDialog::getSaveFileName(this, tr("Save File"), dialogStartFolder(),
                                                    tr("PICTURE (*.jpg *.bmp *.png)"));
  QMessageBox::information(
      this, QString(), savePicture(path) ? tr("Graph saved to file.") : tr("Saving file failed."));
}

}  // namespace Korvella
