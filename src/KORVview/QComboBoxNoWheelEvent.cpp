/*
 * Leaves wheel events unaccepted, so Qt offers them to the parent widget.
 */
#include "QComboBoxNoWheelEvent.h"

#include <QWheelEvent>

namespace Korvella {

void QComboBoxNoWheelEvent::wheelEvent(QWheelEvent* event) { event->ignore(); }

}  // namespace Korvella
