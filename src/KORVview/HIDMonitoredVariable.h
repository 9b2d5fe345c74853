// One monitored variable of an interactive controller: a live plot of its value (red) and
// target (blue) over the last 240 s of simulation time, and "Reset Yscale", which lets the
// next redraw fit the y axis to the data again.
//
// addValue runs on the simulation thread at every controller update and keeps the history
// (MonitoredHistory). While the plot has no redraw pending, it hands the points over as a copy
// with a queued signal; the plot redraws on the window thread and reports back. Points that
// arrive meanwhile are only stored and appear with a later hand-over. The plot therefore never
// reads what the simulation thread writes.
#pragma once

#include "MonitoredHistory.h"

#include <QMetaType>
#include <QWidget>

#include <atomic>
#include <string>

Q_DECLARE_METATYPE(Korvella::PlotSamples)

namespace Korvella {

class XYPlot;

class HIDMonitoredVariable : public QWidget {
  Q_OBJECT

public:
  static constexpr double plotWindow = 240.0;  // [s] of simulation time shown

  HIDMonitoredVariable(const std::string& name, bool showTarget, QWidget* parent = nullptr);

  // Simulation thread (or the window thread when no run uses it).
  void addValue(double time, double value, double target);

  XYPlot* plot() const { return plot_; }

Q_SIGNALS:
  void newValuesAvailable(Korvella::PlotSamples samples);

private Q_SLOTS:
  void showSamples(const Korvella::PlotSamples& samples);
  void plotIsReady();

private:
  MonitoredHistory history_;
  XYPlot* plot_;
  std::atomic<bool> plotIsWaiting_{true};
};

}  // namespace Korvella
