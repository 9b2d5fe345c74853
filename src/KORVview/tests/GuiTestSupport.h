// Test support of the windows: answering the message boxes and dialogs a slot opens, judging a
// screenshot by the colours at a place, and keeping a picture of the screen for a look.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Korvella::test {

// What a message box showed.
struct Shown {
  QString title;
  QString text;
  bool seen = false;
};

// Acts on the next modal dialog of type Dialog as soon as it is open (checked every 20 ms for
// at most 5 s); the returned record fills in when it was seen.
template <typename Dialog>
std::shared_ptr<Shown> whenModal(std::function<void(Dialog&)> act) {
  auto shown = std::make_shared<Shown>();
  auto* timer = new QTimer;
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [=] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      if (++*tries > 250) timer->deleteLater();
      return;
    }
    timer->stop();
    timer->deleteLater();
    shown->title = dialog->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) shown->text = box->text();
    shown->seen = true;
    act(*dialog);
  });
  timer->start(20);
  return shown;
}

// Presses the buttons of the next message boxes, one per box, in order; every box is recorded.
inline std::shared_ptr<std::vector<Shown>> answerEach(
    std::vector<QMessageBox::StandardButton> buttons) {
  auto shown = std::make_shared<std::vector<Shown>>();
  auto* timer = new QTimer;
  auto tries = std::make_shared<int>(0);
  auto last = std::make_shared<QPointer<QMessageBox>>();
  QObject::connect(timer, &QTimer::timeout, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || box == last->data() || !box->isVisible()) {
      if (++*tries > 250) timer->deleteLater();
      return;
    }
    *last = box;
    shown->push_back({box->windowTitle(), box->text(), true});
    box->button(buttons[shown->size() - 1])->click();
    if (shown->size() == buttons.size()) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start(20);
  return shown;
}

// Presses a button of the next message box.
inline std::shared_ptr<Shown> answer(QMessageBox::StandardButton button) {
  return whenModal<QMessageBox>([button](QMessageBox& box) { box.button(button)->click(); });
}

// Whether some pixel of the rectangle has exactly the colour.
inline bool holdsColour(const QImage& image, const QRect& area, const QColor& colour) {
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (image.pixelColor(x, y).rgb() == colour.rgb()) return true;
  return false;
}

// Saves what the screen shows as KORV_TEST_TMP/screenshots/<name>.png, which outlives the test
// (the test folders go when a test passes); whether it was written.
inline bool saveScreenshot(const std::string& name) {
  const QString folder = QString(KORV_TEST_TMP) + "/screenshots";
  QDir().mkpath(folder);
  return QGuiApplication::primaryScreen()->grabWindow(0).save(
      folder + "/" + QString::fromStdString(name) + ".png");
}

}  // namespace Korvella::test
