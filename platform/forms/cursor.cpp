/*
 * Keeps one display count and touches Qt's override cursor only when it crosses between 0 and -1,
 * so each blank cursor pushed is popped just once.
 */
#include "cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform::forms {

namespace {
int displayCount = 0;
}

int ShowCursor(bool show) {
    const bool wasVisible = displayCount >= 0;
    displayCount += show ? 1 : -1;
    const bool visible = displayCount >= 0;
    if (wasVisible && !visible) QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    if (!wasVisible && visible) QGuiApplication::restoreOverrideCursor();
    return displayCount;
}

void SetCursorPos(int x, int y) { QCursor::setPos(x, y); }

}  // namespace platform::forms
