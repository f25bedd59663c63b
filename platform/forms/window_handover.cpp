#include "window_handover.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace platform::forms {

namespace {

bool isPopup(const QWindow* w) {
    const Qt::WindowType type = w->type();
    return type == Qt::Popup || type == Qt::ToolTip;
}

class WindowHandover : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            if (auto* window = qobject_cast<QWindow*>(watched))
                return swallowed(window, static_cast<QMouseEvent*>(event));
            break;
        case QEvent::WindowStateChange:
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow() && widget->isMinimized())
                restore(widget);
            break;
        case QEvent::Hide:
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow() && widget->isModal())
                returnTo(widget->parentWidget());
            break;
        default: break;
        }
        return false;
    }

private:
    // Event times are the platform's own clock; only presses are compared with each other.
    bool swallowed(QWindow* window, const QMouseEvent* mouse) {
        if (isPopup(window)) return false;
        if (mouse->type() != QEvent::MouseButtonPress) return window == swallowing_;
        const auto interval = static_cast<quint64>(QApplication::doubleClickInterval());
        const quint64 at = mouse->timestamp();
        const bool second = lastWindow_ && lastWindow_ != window && at >= lastPress_ && at - lastPress_ < interval;
        if (second) {
            swallowing_ = window;
            return true;
        }
        swallowing_ = nullptr;
        lastWindow_ = window;
        lastPress_ = at;
        return false;
    }

    // Asked after the closing is done, when the window on top is known.
    static void returnTo(QWidget* parent) {
        QPointer<QWidget> opener = parent ? parent->window() : nullptr;
        QTimer::singleShot(0, [opener] {
            QWidget* target = QApplication::activeModalWidget();
            if (!target) target = opener;
            if (target && target->isVisible() && !target->isActiveWindow()) target->activateWindow();
        });
    }

    // The program's windows have nothing to come back from: no task bar entry, no
    // buttons of their own. A manager that minimises one (with its dialog or its
    // opener, as some do) has it shown again at once.
    static void restore(QWidget* window) {
        QPointer<QWidget> w = window;
        QTimer::singleShot(0, [w] {
            if (!w || !w->isMinimized()) return;
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
            w->show();
            QWidget* top = QApplication::activeModalWidget();
            if (top && top->isVisible()) {
                top->raise();
                top->activateWindow();
            }
        });
    }

    QPointer<QWindow> lastWindow_;
    QPointer<QWindow> swallowing_;
    quint64 lastPress_ = 0;
};

}  // namespace

void installWindowHandover() {
    static QPointer<WindowHandover> handover;
    if (handover || !qApp) return;
    handover = new WindowHandover(qApp);
    qApp->installEventFilter(handover);
}

}  // namespace platform::forms
