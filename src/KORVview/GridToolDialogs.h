// The dialogs of the grid editor's tools; they collect the input and leave the work to the
// computations of tools/ (FrictionAssignment.h, CrossSectionInterpolation.h).
//
// FrictionEditor: a span of cross sections and three resistance values (main channel, bottom,
// floodplain); Apply writes them (InputBlock_updated), the dialog stays open for further spans.
// CrossSectionInterpolator: the range, the longitudinal and transversal spacing, the alignment
// and the master fix point; Interpolate adds the sections (grid_changed) and refreshes the
// lists, so that a further run in the same dialog reads the geometry as it is then.
#pragma once

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace KORVparse {
class IRGeo1DInputRoot;
}

namespace Korvella {

class FrictionEditor : public QDialog {
  Q_OBJECT

public:
  FrictionEditor(KORVparse::IRGeo1DInputRoot& geo, QWidget* parent);
  QSize sizeHint() const override { return {500, 400}; }

  QComboBox* fromCombo() const { return fromCombo_; }
  QComboBox* toCombo() const { return toCombo_; }
  QLineEdit* mainChannelEdit() const { return mainChannelEdit_; }
  QLineEdit* bottomEdit() const { return bottomEdit_; }
  QLineEdit* floodplainEdit() const { return floodplainEdit_; }

Q_SIGNALS:
  void InputBlock_updated();

public Q_SLOTS:
  void on_apply_requested();
  void on_rejected();

private:
  KORVparse::IRGeo1DInputRoot& geo_;
  QComboBox* fromCombo_;
  QComboBox* toCombo_;
  QLineEdit* mainChannelEdit_;
  QLineEdit* bottomEdit_;
  QLineEdit* floodplainEdit_;
};

class CrossSectionInterpolator : public QDialog {
  Q_OBJECT

public:
  CrossSectionInterpolator(KORVparse::IRGeo1DInputRoot& geo, QWidget* parent);
  QSize sizeHint() const override { return {640, 240}; }

  // Null when the dialog only explains why it cannot interpolate.
  QComboBox* fromCombo() const { return fromCombo_; }
  QComboBox* toCombo() const { return toCombo_; }
  QLineEdit* longitudinalSpacingEdit() const { return longitudinalSpacingEdit_; }
  QComboBox* masterCombo() const { return masterCombo_; }
  QRadioButton* useLocalSpacingRadio() const { return useLocalSpacingRadio_; }
  QRadioButton* splineAlignmentRadio() const { return splineAlignmentRadio_; }
  QRadioButton* interpolateAngleRadio() const { return interpolateAngleRadio_; }
  QPushButton* interpolateButton() const { return interpolateButton_; }

Q_SIGNALS:
  void grid_changed();

public Q_SLOTS:
  void on_interpolate_pressed();
  void on_cancel_pressed();

private Q_SLOTS:
  void updateRangeCombos();
  void checkIfWeAreReady();

private:
  // The groups Range, Longitudinal Spacing, Transversal Spacing, Interpolation Alignment and
  // Spline Controls, and Interpolate among the buttons.
  void buildForm(QVBoxLayout& layout, QDialogButtonBox& buttons);
  // Fills the section lists and the master fix points from the geometry as it is now; the
  // chosen sections stay chosen by name.
  void refreshLists();

  KORVparse::IRGeo1DInputRoot& geo_;
  QComboBox* fromCombo_ = nullptr;
  QComboBox* toCombo_ = nullptr;
  QLineEdit* transversalSpacingEdit_ = nullptr;
  QRadioButton* useMaxDistanceRadio_ = nullptr;
  QRadioButton* useLocalSpacingRadio_ = nullptr;
  QLineEdit* longitudinalSpacingEdit_ = nullptr;
  QComboBox* masterCombo_ = nullptr;
  QPushButton* interpolateButton_ = nullptr;
  QLineEdit* strengthEdit_ = nullptr;
  QRadioButton* splineAlignmentRadio_ = nullptr;
  QRadioButton* interpolateAngleRadio_ = nullptr;
};

}  // namespace Korvella
