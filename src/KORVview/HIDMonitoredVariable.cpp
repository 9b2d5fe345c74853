/*
 * Feeds a plot from a stored history, one hand-over at a time. addValue stores each point and, if
 * the plot is free, clears plotIsWaiting_ and emits a copy of the recent samples; showSamples
 * loads them into the plot, and the plot's updatedPlot signal leads to plotIsReady, which sets the
 * flag again.
 */
#include "HIDMonitoredVariable.h"

#include "XYPlot.h"

#include "KorvException.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace Korvella {

HIDMonitoredVariable::HIDMonitoredVariable(const std::string& name, bool showTarget,
                                           QWidget* parent)
    : QWidget(parent), history_(showTarget) {
  // A queued signal can carry PlotSamples only once the type is registered.
  qRegisterMetaType<PlotSamples>();
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QString::fromStdString(name), this);
  layout->addWidget(group);
  auto* row = new QHBoxLayout(group);
  plot_ = new XYPlot(showTarget ? 2 : 1, "Time (s)", "", group);
  plot_->setMinimumSize(350, 150);
  plot_->setMaximumSize(350, 150);
  plot_->setSetName(0, "Value");
  if (showTarget) plot_->setSetName(1, "Root");
  row->addWidget(plot_);
  auto* reset = new QPushButton(tr("Reset Yscale"), group);
  row->addWidget(reset);
  connect(reset, &QPushButton::clicked, plot_, &XYPlot::resetRange);
  connect(this, &HIDMonitoredVariable::newValuesAvailable, this,
          &HIDMonitoredVariable::showSamples);
  connect(plot_, &XYPlot::updatedPlot, this, &HIDMonitoredVariable::plotIsReady);
}

void HIDMonitoredVariable::addValue(double time, double value, double target) {
  history_.add(time, value, target);
  // The point is already stored, so returning here only postpones its display.
  if (!plotIsWaiting_ || history_.size() < 3) return;
  // Cleared before the emit, because a direct call could reach plotIsReady within it, and that
  // asserts a cleared flag.
  plotIsWaiting_ = false;
  Q_EMIT newValuesAvailable(history_.recent(plotWindow));
}

void HIDMonitoredVariable::showSamples(const PlotSamples& samples) {
  plot_->setXValues(samples.times);
  for (unsigned set = 0; set < samples.rows.size(); ++set)
    plot_->setYValues(set, samples.rows[set]);
  plot_->newValuesAvailable();
}

void HIDMonitoredVariable::plotIsReady() {
  KORV_ASSERT(!plotIsWaiting_, "KORVview/HIDMonitoredVariable", "!plotIsWaiting_");
  plotIsWaiting_ = true;
}

}  // namespace Korvella
