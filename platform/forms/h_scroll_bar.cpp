/*
 * Gives the vertical arrow and page keys fixed scroll actions and leaves other keys to QScrollBar.
 */
#include "h_scroll_bar.h"

#include <QKeyEvent>

namespace platform::forms {

HScrollBar::HScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    setInvertedControls(false);
    setFocusPolicy(Qt::StrongFocus);
}

// QAbstractSlider by default raises the value on Up and Page Up, so these keys must not reach the
// base class.
void HScrollBar::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up: triggerAction(SliderSingleStepSub); break;
    case Qt::Key_Down: triggerAction(SliderSingleStepAdd); break;
    case Qt::Key_PageUp: triggerAction(SliderPageStepSub); break;
    case Qt::Key_PageDown: triggerAction(SliderPageStepAdd); break;
    default: QScrollBar::keyPressEvent(event); return;
    }
    event->accept();
}

}  // namespace platform::forms
