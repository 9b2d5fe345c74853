// The line plot of the desktop program: one array of x values shared by one or more sets of y
// values, each drawn as a curve of its own colour (red, blue, green, yellow, again), with
// axes that follow the data and an optional legend. The series view of the command-file
// editor shows a series in XYPlotWindow; the interactive controllers feed live plots.
//
// The curves hold copies of the values: a caller may change its arrays right after handing
// them over. The y range only widens between redraws until resetRange; each axis shows its
// data range widened by a twentieth of its span on both sides (of the value's magnitude, or
// 1, when the span is 0).
#pragma once

#include <qwt_plot.h>

#include <QColor>
#include <QDialog>

#include <string>
#include <vector>

class QwtPlotCurve;

namespace Korvella {

class XYPlot : public QwtPlot {
  Q_OBJECT

public:
  XYPlot(unsigned numberOfSets, const std::string& xTitle, const std::string& yTitle,
         QWidget* parent = nullptr);

  unsigned getNumberOfSets() const { return static_cast<unsigned>(yvalues_.size()); }
  void setXValues(const std::vector<double>& x);
  void setYValues(unsigned set, const std::vector<double>& y);
  // Shows a legend at the top from the first name on.
  void setSetName(unsigned set, const std::string& name);
  // The curve colour of a set.
  QColor colourOf(unsigned set) const;
  // The widened range an axis shows for data in [low, high].
  static std::pair<double, double> axisRange(double low, double high);

public Q_SLOTS:
  void newValuesAvailable();
  void resetRange();

Q_SIGNALS:
  void updatedPlot();

private:
  void redraw();
  void rescale();

  std::vector<double> xvalues_;
  std::vector<std::vector<double>> yvalues_;
  double yMin_ = 0.0;
  double yMax_ = 0.0;
  bool rangeResetPending_ = true;
  std::vector<QwtPlotCurve*> curves_;
  std::vector<std::string> setNames_;
};

// A modal window around one plot, with "Save .jpg" (any picture format by the name's
// extension) and "Exit".
class XYPlotWindow : public QDialog {
  Q_OBJECT

public:
  XYPlotWindow(unsigned numberOfSets, const std::string& title, const std::string& xTitle,
               const std::string& yTitle, QWidget* parent);

  XYPlot* plot() const { return plot_; }
  // The plot at its current size on white; false when the file cannot be written.
  bool savePicture(const QString& path) const;

public Q_SLOTS:
  void on_rejected();
  void on_save_jpg();

private:
  XYPlot* plot_;
};

}  // namespace Korvella
