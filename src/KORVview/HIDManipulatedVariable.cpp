/*
 * Keeps a slider, a text field and one atomic target value in step, whichever control the user
 * changes. A slider change stores the target and rewrites the text; a finished text edit is
 * clamped, stored and sent to the slider. QLineEdit::setText does not raise editingFinished, so
 * the two paths do not chase each other.
 */
#include "HIDManipulatedVariable.h"

#include "KorvException.h"

#include <qwt_slider.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace Korvella {

namespace {

QString twoDecimals(double value) { return QString::number(value, 'f', 2); }

}  // namespace

HIDManipulatedVariable::HIDManipulatedVariable(const std::string& name, double value,
                                               double minimum, double maximum, QWidget* parent)
    : QWidget(parent), minimum_(minimum), maximum_(maximum) {
  KORV_ASSERT(minimum <= maximum, "KORVview/HIDManipulatedVariable", "myRange_[0] <= myRange_[1]");
  // std::clamp requires minimum <= maximum, hence the assertion before it. A value of 12 in the
  // range 0 to 10 gives the target 10.00, while the label still shows 12.00.
  const double clamped = std::clamp(value, minimum, maximum);
  targetValue_ = clamped;
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QString::fromStdString(name), this);
  layout->addWidget(group);
  auto* rows = new QVBoxLayout(group);
  auto* row = new QHBoxLayout;
  valueLabel_ = new QLabel("Value: " + twoDecimals(value), group);
  valueLabel_->setMinimumWidth(100);
  row->addWidget(valueLabel_);
  row->addWidget(new QLabel(tr("Target:"), group));
  targetEdit_ = new QLineEdit(twoDecimals(clamped), group);
  targetEdit_->setMaximumWidth(80);
  row->addWidget(targetEdit_);
  rows->addLayout(row);
  slider_ = new QwtSlider(group);
  slider_->setScale(minimum, maximum);
  slider_->setValue(clamped);
  rows->addWidget(slider_);
  // Connected after the slider has its start value, so building the widget does not run
  // sliderUpdateValue.
  connect(slider_, &QwtSlider::valueChanged, this, &HIDManipulatedVariable::sliderUpdateValue);
  connect(targetEdit_, &QLineEdit::editingFinished, this,
          &HIDManipulatedVariable::textEditFinished);
  connect(this, &HIDManipulatedVariable::sliderNewValue, slider_, &QwtSlider::setValue);
  connect(this, &HIDManipulatedVariable::textEditNewValue, targetEdit_, &QLineEdit::setText);
  connect(this, &HIDManipulatedVariable::labelValueChanged, valueLabel_, &QLabel::setText);
}

void HIDManipulatedVariable::setCurrentValue(double value) {
  // Emitted instead of set directly: a call from the simulation thread is queued, so the label
  // changes on its own thread.
  Q_EMIT labelValueChanged("Value: " + twoDecimals(value));
}

void HIDManipulatedVariable::sliderUpdateValue(double value) {
  targetValue_ = value;
  Q_EMIT textEditNewValue(twoDecimals(value));
}

void HIDManipulatedVariable::textEditFinished() {
  double value = targetEdit_->text().toDouble();  // 0 for a text that is no number
  // With the range 5 to 10, the text "abc" is read as 0, raised to 5 here, and the field is
  // rewritten as 5.00.
  if (value > maximum_) {
    value = maximum_;
    Q_EMIT textEditNewValue(twoDecimals(value));
  }
  if (value < minimum_) {
    value = minimum_;
    Q_EMIT textEditNewValue(twoDecimals(value));
  }
  targetValue_ = value;
  Q_EMIT sliderNewValue(value);
}

}  // namespace Korvella
