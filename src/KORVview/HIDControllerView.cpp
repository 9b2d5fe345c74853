/*
 * Builds one child view per controller variable and then passes values between the run and those
 * views. The constructor reads names, ranges and start values from the controller and keeps no
 * reference to it, so later values come in only through exchangeValues. Both view vectors keep the
 * controller's variable order, which ties index i of the exchanged vectors to a widget.
 */
#include "HIDControllerView.h"

#include "HIDManipulatedVariable.h"
#include "HIDMonitoredVariable.h"

#include "KORVroot/Controller.h"

#include <QGridLayout>

namespace Korvella {

HIDControllerView::HIDControllerView(Controller& controller, QWidget* parent)
    : QWidget(parent) {
  setWindowTitle(QString::fromStdString(controller.getName()));
  auto* layout = new QGridLayout(this);
  for (std::size_t j = 0; j < controller.getNumManipulated(); ++j) {
    auto* view = new HIDManipulatedVariable(
        controller.getManipulatedName(j),
        controller.getManipulatedSerie(j).getNewValue(),
        controller.getManipulatedMinimum(j), controller.getManipulatedMaximum(j), this);
    layout->addWidget(view, static_cast<int>(j), 0);
    manipulatedViews_.push_back(view);
  }
  for (std::size_t i = 0; i < controller.getNumMonitored(); ++i) {
    auto* view = new HIDMonitoredVariable(controller.getMonitoredName(i),
                                          controller.hasMonitoredTarget(i), this);
    layout->addWidget(view, static_cast<int>(i), 1);
    monitoredViews_.push_back(view);
  }
}

// Indexing is unchecked: with two manipulated and three monitored variables, applied needs two
// entries, monitored and targets three each, and the result has two.
std::vector<double> HIDControllerView::exchangeValues(double time,
                                                      const std::vector<double>& applied,
                                                      const std::vector<double>& monitored,
                                                      const std::vector<double>& targets) {
  std::vector<double> wanted;
  for (std::size_t i = 0; i < manipulatedViews_.size(); ++i) {
    manipulatedViews_[i]->setCurrentValue(applied[i]);
    wanted.push_back(manipulatedViews_[i]->getTargetValue());
  }
  for (std::size_t i = 0; i < monitoredViews_.size(); ++i)
    monitoredViews_[i]->addValue(time, monitored[i], targets[i]);
  return wanted;
}

void HIDControllerView::runEnded() {
  setAttribute(Qt::WA_DeleteOnClose);
  // A window that is already hidden may never be closed again, so its deletion is scheduled here.
  if (isHidden()) deleteLater();
}

}  // namespace Korvella
