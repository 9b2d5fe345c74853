// One manipulated variable of an interactive controller: a slider over the variable's range
// and a text field for the value the user wants, and a label with the value the controller
// applied last. The simulation thread reads the wanted value (getTargetValue) and reports the
// applied one (setCurrentValue) at every controller update; the two meet in atomic values, and
// the label's text crosses to the window as a queued signal.
//
// A value typed into the field is read as a number (text that is none gives 0) and clamped
// into the range; the slider's scale is the range, so it cannot leave it.
#pragma once

#include <QWidget>

#include <atomic>
#include <string>

class QLabel;
class QLineEdit;
class QwtSlider;

namespace Korvella {

class HIDManipulatedVariable : public QWidget {
  Q_OBJECT

public:
  // The value is clamped into [minimum, maximum]; a minimum above the maximum is a fatal
  // assertion.
  HIDManipulatedVariable(const std::string& name, double value, double minimum, double maximum,
                         QWidget* parent = nullptr);

  // Any thread.
  void setCurrentValue(double value);
  double getTargetValue() const { return targetValue_; }

  QLineEdit* targetEdit() const { return targetEdit_; }
  QLabel* valueLabel() const { return valueLabel_; }
  QwtSlider* slider() const { return slider_; }

Q_SIGNALS:
  void sliderNewValue(double value);
  void textEditNewValue(QString text);
  void labelValueChanged(QString text);

public Q_SLOTS:
  void sliderUpdateValue(double value);
  void textEditFinished();

private:
  QLineEdit* targetEdit_;
  QLabel* valueLabel_;
  QwtSlider* slider_;
  std::atomic<double> targetValue_;
  double minimum_;
  double maximum_;
};

}  // namespace Korvella
