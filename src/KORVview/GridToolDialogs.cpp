/*
 * Builds two modal dialogs that work on a grid held by reference, turn widget contents into plain
 * parameters and pass them to assignFriction or interpolateCrossSections. Both constructors call
 * show and return at once, so callers learn of changes through signals. The Close button ends in
 * deleteLater, which requires a dialog to be created with new. The friction dialog checks its
 * input when Apply is pressed. The interpolation dialog checks on every edit instead: refreshLists
 * fills the combos, updateRangeCombos narrows the second by the first, and checkIfWeAreReady
 * enables the button. After a run the lists are rebuilt, because inserted sections shift the
 * stored indices.
 */
#include "GridToolDialogs.h"

#include "CrossSectionInterpolation.h"
#include "FrictionAssignment.h"

#include "KORVcore/MessageReporter.h"
#include "KORVparse/chain/IRGeo1DInputRoot.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace Korvella {

namespace {

// Only the lower bound is set, and the field can still be left empty, so callers test the text
// themselves before using it. The edit owns its validator.
QLineEdit* numberEdit(QWidget* parent, double bottom) {
  auto* edit = new QLineEdit(parent);
  auto* validator = new QDoubleValidator(edit);
  validator->setBottom(bottom);
  edit->setValidator(validator);
  return edit;
}

// Each entry carries its index in the geometry as item data, because the row differs from it once
// there is a prompt or an offset: with first = 3 and a prompt, row 1 holds section 3. The prompt
// carries -1, and a first at or past the end leaves the prompt alone.
void fillSections(QComboBox* combo, const KORVparse::IRGeo1DInputRoot& geo, std::size_t first,
                  bool prompt) {
  combo->clear();
  if (prompt) combo->addItem(" --- please select --- ", -1);
  for (std::size_t i = first; i < geo.cross_sections.size(); ++i)
    combo->addItem(QString::fromStdString(geo.cross_sections[i]->cs_name), static_cast<int>(i));
}

}  // namespace

FrictionEditor::FrictionEditor(KORVparse::IRGeo1DInputRoot& geo, QWidget* parent)
    : QDialog(parent), geo_(geo) {
  setWindowIcon(QIcon(":/images/korvella-v4.png"));
  setModal(true);
  auto* layout = new QGridLayout(this);
  fromCombo_ = new QComboBox(this);
  toCombo_ = new QComboBox(this);
  // Without a prompt and starting at 0, row and section index agree, so Apply can use currentIndex
  // directly. Both combos start on the first section, a span that Apply refuses until the second
  // is moved on.
  fillSections(fromCombo_, geo_, 0, false);
  fillSections(toCombo_, geo_, 0, false);
  mainChannelEdit_ = numberEdit(this, 0.001);
  bottomEdit_ = numberEdit(this, 0.001);
  floodplainEdit_ = numberEdit(this, 0.001);
  const std::pair<const char*, QWidget*> rows[] = {{"From CS", fromCombo_},
                                                   {"To CS", toCombo_},
                                                   {"Main Channel Resistance", mainChannelEdit_},
                                                   {"Bottom Resistance", bottomEdit_},
                                                   {"floodplain Resistance", floodplainEdit_}};
  int row = 0;
  for (const auto& entry : rows) {
    layout->addWidget(new QLabel(tr(entry.first), this), row, 0);
    layout->addWidget(entry.second, row++, 1);
  }
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
  QPushButton* apply = buttons->addButton(tr("Apply"), QDialogButtonBox::ApplyRole);
  // Keeps the Enter key in one of the fields from pressing Apply and writing values before the
  // user has finished.
  apply->setDefault(false);
  apply->setAutoDefault(false);
  connect(apply, &QPushButton::pressed, this, &FrictionEditor::on_apply_requested);
  connect(buttons, &QDialogButtonBox::rejected, this, &FrictionEditor::on_rejected);
  layout->addWidget(buttons, row, 0, 1, 2);
  show();
}

// Collects every complaint first so that one message box shows them all, and touches the geometry
// only when there is none.
void FrictionEditor::on_apply_requested() {
  QString problems;
  if (mainChannelEdit_->text().isEmpty())
    problems += tr("Please set the main channel resistance!\n");
  if (bottomEdit_->text().isEmpty()) problems += tr("Please set the bottom resistance!\n");
  if (floodplainEdit_->text().isEmpty()) problems += tr("Please set the floodplain resistance!\n");
  const int from = fromCombo_->currentIndex();
  const int to = toCombo_->currentIndex();
  // An empty combo reports -1, which is refused here before the cast to size_t could turn it into
  // a huge index. Equal ends are refused as well, so a span covers at least two sections.
  if (from < 0 || to < 0 || from >= to)
    problems += tr("Please choose a valid span of cross sections! Your order is fishy!");
  if (!problems.isEmpty()) {
    QMessageBox::warning(this, tr("Missing information"), problems);
    return;
  }
  try {
    assignFriction(geo_, static_cast<std::size_t>(from), static_cast<std::size_t>(to),
                   {mainChannelEdit_->text().toDouble(), bottomEdit_->text().toDouble(),
                    floodplainEdit_->text().toDouble()});
  } catch (const std::runtime_error& error) {
    // A refusal leaves the dialog open with its input intact and skips InputBlock_updated.
    QMessageBox::warning(this, tr("Friction refused"), QString::fromStdString(error.what()));
    return;
  }
  Q_EMIT InputBlock_updated();
}

// Listeners hear rejected while the dialog still exists. Deletion waits for the event loop because
// this slot runs inside a signal of a child button, which a direct delete would destroy in
// mid-call.
void FrictionEditor::on_rejected() {
  Q_EMIT rejected();
  close();
  deleteLater();
}

CrossSectionInterpolator::CrossSectionInterpolator(KORVparse::IRGeo1DInputRoot& geo,
                                                   QWidget* parent)
    : QDialog(parent), geo_(geo) {
  setModal(true);
  setWindowTitle(tr("Cross Section Interpolation"));
  auto* layout = new QVBoxLayout(this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &CrossSectionInterpolator::on_cancel_pressed);
  QString refusal;
  // The tests end with the section count, so buildForm is reached only with two or more sections;
  // refreshLists depends on that when it reads the front one. With a refusal the form's pointers
  // stay null and only the text and Close appear.
  if (geo_.getNumErrors() != 0)
    refusal =
        tr("There are errors in your grid. You have to fix them before you can use the "
           "interpolator.");
  else if (!geo_.isOrderedByDistance())
    refusal =
        tr("Your cross sections are not properly ordered. Please sort them with increasing "
           "distance coord.");
  else if (geo_.cross_sections.size() < 2)
    refusal = tr("You need at least two cross sections in your geometry to interpolate!");
  if (!refusal.isEmpty())
    layout->addWidget(new QLabel(refusal, this));
  else
    buildForm(*layout, *buttons);
  layout->addWidget(buttons, 0, Qt::AlignBottom);
  show();
}

void CrossSectionInterpolator::buildForm(QVBoxLayout& layout, QDialogButtonBox& buttons) {
  // Each group holds its own radio buttons, which exclude only one another.
  auto* range = new QGroupBox(tr("Range"), this);
  auto* rangeRow = new QHBoxLayout(range);
  fromCombo_ = new QComboBox(range);
  toCombo_ = new QComboBox(range);
  toCombo_->setEnabled(false);
  rangeRow->addWidget(new QLabel(tr("From Cross Section "), range));
  rangeRow->addWidget(fromCombo_);
  rangeRow->addWidget(new QLabel(tr("to"), range));
  rangeRow->addWidget(toCombo_);
  layout.addWidget(range);

  auto* longitudinal = new QGroupBox(tr("Longitudinal Spacing"), this);
  auto* longitudinalRow = new QHBoxLayout(longitudinal);
  // The tiny positive bound rules out zero as a spacing while leaving the smallest practical
  // distances open.
  longitudinalSpacingEdit_ = numberEdit(longitudinal, 1e-30);
  longitudinalSpacingEdit_->setFixedWidth(80);
  longitudinalRow->addWidget(new QLabel(tr("Max distance between cross sections (m):"), longitudinal),
                             0, Qt::AlignLeft);
  longitudinalRow->addWidget(longitudinalSpacingEdit_, 1, Qt::AlignLeft);
  longitudinalRow->addWidget(new QLabel(longitudinal), 10);
  layout.addWidget(longitudinal);

  const auto radio = [](QWidget* group) {
    auto* button = new QRadioButton(group);
    button->setFixedWidth(25);
    return button;
  };
  auto* transversal = new QGroupBox(tr("Transversal Spacing"), this);
  auto* transversalGrid = new QGridLayout(transversal);
  useMaxDistanceRadio_ = radio(transversal);
  useLocalSpacingRadio_ = radio(transversal);
  useLocalSpacingRadio_->setChecked(true);
  transversalSpacingEdit_ = numberEdit(transversal, 1e-30);
  transversalGrid->addWidget(useMaxDistanceRadio_, 0, 0);
  transversalGrid->addWidget(
      new QLabel(tr("Use max distance between points in interpolated cross section (m):"),
                 transversal),
      0, 1);
  transversalGrid->addWidget(transversalSpacingEdit_, 0, 2);
  transversalGrid->addWidget(useLocalSpacingRadio_, 1, 0);
  transversalGrid->addWidget(new QLabel(tr("Use local segment spacing"), transversal), 1, 1);
  transversalGrid->addWidget(new QLabel(transversal), 1, 2);
  layout.addWidget(transversal);

  auto* alignment = new QGroupBox(tr("Interpolation Alignment"), this);
  auto* alignmentGrid = new QGridLayout(alignment);
  splineAlignmentRadio_ = radio(alignment);
  splineAlignmentRadio_->setChecked(true);
  interpolateAngleRadio_ = radio(alignment);
  alignmentGrid->addWidget(splineAlignmentRadio_, 0, 0);
  alignmentGrid->addWidget(new QLabel(tr("Fixpoint Spline Alignment"), alignment), 0, 1);
  alignmentGrid->addWidget(interpolateAngleRadio_, 2, 0);
  alignmentGrid->addWidget(new QLabel(tr("Interpolate Angle"), alignment), 2, 1);
  layout.addWidget(alignment);

  auto* spline = new QGroupBox(tr("Spline Controls"), this);
  auto* splineGrid = new QGridLayout(spline);
  // Unlike the spacings, the strength may be zero. It is preset because checkIfWeAreReady does not
  // look at it.
  strengthEdit_ = numberEdit(spline, 0);
  strengthEdit_->setText("1.0");
  masterCombo_ = new QComboBox(spline);
  splineGrid->addWidget(new QLabel(tr("Strength of spline orthogonality at fixpoints"), spline), 0,
                        0);
  splineGrid->addWidget(strengthEdit_, 0, 1);
  splineGrid->addWidget(new QLabel(tr("Master spline is based on "), spline), 1, 0);
  splineGrid->addWidget(masterCombo_, 1, 1);
  layout.addWidget(spline);

  // The action role keeps the dialog open after a run, where an accept role would make the box
  // emit accepted.
  interpolateButton_ = buttons.addButton(tr("Interpolate"), QDialogButtonBox::ActionRole);
  interpolateButton_->setEnabled(false);
  connect(interpolateButton_, &QPushButton::pressed, this,
          &CrossSectionInterpolator::on_interpolate_pressed);
  // Runs before the connections, so the first fill triggers no slots, and after all widgets exist,
  // since it ends up in checkIfWeAreReady, which reads the edits, the radio and the button.
  refreshLists();
  connect(fromCombo_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &CrossSectionInterpolator::updateRangeCombos);
  connect(toCombo_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &CrossSectionInterpolator::checkIfWeAreReady);
  connect(longitudinalSpacingEdit_, &QLineEdit::textChanged, this,
          &CrossSectionInterpolator::checkIfWeAreReady);
  connect(transversalSpacingEdit_, &QLineEdit::textChanged, this,
          &CrossSectionInterpolator::checkIfWeAreReady);
  // One radio is enough to watch, since the two in this group exclude each other and any switch
  // toggles both.
  connect(useMaxDistanceRadio_, &QRadioButton::toggled, this,
          &CrossSectionInterpolator::checkIfWeAreReady);
}

void CrossSectionInterpolator::refreshLists() {
  // Row 0 is the prompt, so only a higher row is a real choice. Names are remembered instead of
  // indices because a section at index 4 moves to 6 when two are inserted before it.
  const QString from = fromCombo_->currentIndex() > 0 ? fromCombo_->currentText() : QString();
  const QString to = toCombo_->currentIndex() > 0 ? toCombo_->currentText() : QString();
  const int master = masterCombo_->currentIndex();
  {
    // Clearing and refilling would otherwise call updateRangeCombos through the signal at
    // intermediate states; it is called once below, when the choice is restored.
    const QSignalBlocker quiet(fromCombo_);
    fillSections(fromCombo_, geo_, 0, true);
    fromCombo_->setCurrentIndex(std::max(0, fromCombo_->findText(from)));
  }
  updateRangeCombos();
  // Must follow updateRangeCombos, which rebuilds this list and drops its selection. A name that
  // is no longer offered gives -1, raised to 0, the prompt.
  toCombo_->setCurrentIndex(std::max(0, toCombo_->findText(to)));
  masterCombo_->clear();
  // The first section alone decides how many masters are offered. Labels count from 1 while the
  // row counts from 0, and an earlier choice survives only if its row still exists.
  const std::size_t fixpoints = geo_.cross_sections.front()->getFixPointNodes().size();
  for (std::size_t k = 1; k <= fixpoints; ++k) masterCombo_->addItem(QString("Fixpoint %1").arg(k));
  masterCombo_->setCurrentIndex(master >= 0 && master < masterCombo_->count() ? master : 0);
}

// Offers only sections after the chosen start: from = 2 lists 3 onwards. With the prompt chosen,
// from is -1 and the size as start leaves only the prompt, in a disabled combo.
void CrossSectionInterpolator::updateRangeCombos() {
  const int from = fromCombo_->currentData().toInt();
  fillSections(toCombo_, geo_, from < 0 ? geo_.cross_sections.size() : from + 1, true);
  toCombo_->setEnabled(from >= 0);
  checkIfWeAreReady();
}

// An unchosen end carries -1 and fails from < to. Empty or unreadable text converts to 0 and fails
// the > 0 tests; the transversal spacing counts only while its radio is checked.
void CrossSectionInterpolator::checkIfWeAreReady() {
  const int from = fromCombo_->currentData().toInt();
  const int to = toCombo_->currentData().toInt();
  const bool ready =
      from >= 0 && from < to && longitudinalSpacingEdit_->text().toDouble() > 0.0 &&
      (!useMaxDistanceRadio_->isChecked() || transversalSpacingEdit_->text().toDouble() > 0.0);
  interpolateButton_->setEnabled(ready);
}

void CrossSectionInterpolator::on_interpolate_pressed() {
  InterpolationSettings settings;
  // The casts rely on checkIfWeAreReady, which enables the button only for a start of at least 0
  // and a larger end.
  settings.first = static_cast<std::size_t>(fromCombo_->currentData().toInt());
  settings.last = static_cast<std::size_t>(toCombo_->currentData().toInt());
  // The combo is empty and reports -1 when the first section has no fix points; 0 is passed then.
  settings.master = static_cast<unsigned>(std::max(0, masterCombo_->currentIndex()));
  settings.maxDistance = longitudinalSpacingEdit_->text().toDouble();
  settings.strength = strengthEdit_->text().toDouble();
  settings.useLocalSpacing = !useMaxDistanceRadio_->isChecked();
  settings.transversalSpacing = transversalSpacingEdit_->text().toDouble();
  settings.interpolateAngle = interpolateAngleRadio_->isChecked();
  const std::string problem = interpolationProblem(geo_, settings);
  if (!problem.empty()) {
    QMessageBox::critical(this, tr("Error during interpolation"), QString::fromStdString(problem));
    return;
  }
  QProgressDialog progress(tr("Interpolating cross sections ..."), tr("Cancel"), 0,
                           static_cast<int>(settings.last - settings.first), this);
  progress.setWindowModality(Qt::WindowModal);
  progress.show();
  const InterpolationReport report =
      interpolateCrossSections(geo_, settings, [&](std::size_t pair) {
        // Progress counts from the start of the range: with first = 3 and last = 7 the maximum is
        // 4, and pair 5 shows 2. Under window modality setValue also processes events, which lets
        // a click on Cancel reach wasCanceled.
        progress.setValue(static_cast<int>(pair - settings.first));
        return !progress.wasCanceled();
      });
  progress.setValue(progress.maximum());
  for (const std::string& message : report.messages) getMessageReporter().report(3, message);
  for (const std::string& refusal : report.refusals)
    QMessageBox::critical(this, tr("Error during interpolation"),
                          QString::fromStdString(refusal));
  // The new sections are in the lists, and the chosen ones keep their place by name.
  refreshLists();
  // Sent after refusals or a cancelled run as well, so listeners should reread the geometry and
  // not assume that sections were added.
  Q_EMIT grid_changed();
}

void CrossSectionInterpolator::on_cancel_pressed() {
  Q_EMIT rejected();
  close();
  deleteLater();
}

}  // namespace Korvella
