// A combo box that the mouse wheel never changes: the wheel event goes on to the parent, so
// the editor's scroll area scrolls over it.
#pragma once

#include <QComboBox>

namespace Korvella {

class QComboBoxNoWheelEvent : public QComboBox {
  Q_OBJECT

public:
  using QComboBox::QComboBox;

protected:
  void wheelEvent(QWheelEvent* event) override;
};

}  // namespace Korvella
