// Input from the guard made into the show's Qt events.
#include "guard_link.h"

#include "platform/x11/x_connection.h"
#include "platform/x11/x_windows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <csignal>
#include <utility>
#include <sys/prctl.h>
#include <sys/socket.h>

namespace morlo::guard {

namespace {

// Input for a show that is not up yet; more than this is no user's.
constexpr std::size_t kMostWaiting = 256;

// The window the input goes to: the modal one in front, else the show.
QWidget* front(QWidget* show) {
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : show;
}

// One of the program's own windows (a prompt, a box) under a global point, the
// front one first.
QWidget* windowAt(const QPointF& global, QWidget* show) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != show && modal->isVisible() && modal->frameGeometry().contains(global.toPoint()))
        return modal;
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != show && w->isVisible() && w->frameGeometry().contains(global.toPoint())) found = w;
    return found;
}

}  // namespace

bool hasGuard() {
    int type = 0;
    socklen_t size = sizeof type;
    return ::getsockopt(kShowFd, SOL_SOCKET, SO_TYPE, &type, &size) == 0 && type == SOCK_STREAM;
}

GuardLink::GuardLink(int fd) : socket_(fd) {
    // Should the guard go, the show goes with it: it has nothing left to draw into.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    socket_.onLine = [this](const QByteArray& text) { line(text); };
    socket_.onClosed = [] { QCoreApplication::exit(1); };
    windowsChanged_.setSingleShot(true);
    windowsChanged_.setInterval(0);
    connect(&windowsChanged_, &QTimer::timeout, this, &GuardLink::sendWindows);
    qApp->installEventFilter(this);
    socket_.listen();
    // The first line: the guard knows from here on that this process answers.
    sendWindows();
}

GuardLink::~GuardLink() { qApp->removeEventFilter(this); }

void GuardLink::setShow(QWidget* show) { show_ = show; }

void GuardLink::showReady() {
    showReady_ = true;
    sendWindows();
    for (const Input& in : std::exchange(waiting_, {})) input(in);
}

void GuardLink::reportAccepted() { socket_.send(kAccepted, true); }

// Every window shown or hidden, the guard hears the new list at once.
// The guard keeps them above its covers, which no window manager handles; one that
// a window manager framed could not be raised over them (the manager decides where
// its frames go), so none does. The show event comes before the window is mapped.
bool GuardLink::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
        auto* w = static_cast<QWidget*>(watched);
        xcb_connection_t* c = platform::x11::xConnection();
        if (event->type() == QEvent::Show && w != show_ && c)
            platform::x11::bypassWindowManager(c, static_cast<xcb_window_t>(w->winId()));
        windowsChanged_.start();
    }
    return QObject::eventFilter(watched, event);
}

void GuardLink::sendWindows() {
    std::vector<quint32> ids;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != show_ && w->isVisible()) ids.push_back(static_cast<quint32>(w->winId()));
    socket_.send(windowsLine(ids), true);
}

void GuardLink::line(const QByteArray& text) {
    if (text.startsWith("ping ")) {
        socket_.send("pong " + text.mid(5), true);
        return;
    }
    if (const std::optional<Input> in = inputOf(text)) input(*in);
}

// Until the show is ready, only a box of its own in front takes input at once.
void GuardLink::input(const Input& in) {
    QWidget* modal = QApplication::activeModalWidget();
    const bool boxInFront = modal && modal != show_;
    if (!boxInFront && (!showReady_ || !show_)) {
        if (waiting_.size() < kMostWaiting) waiting_.push_back(in);
        return;
    }
    if (in.kind == InputKind::KeyPress || in.kind == InputKind::KeyRelease)
        key(in);
    else
        mouse(in);
}

void GuardLink::key(const Input& in) {
    QWidget* window = front(show_);
    if (!window) return;
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QKeyEvent event(in.kind == InputKind::KeyPress ? QEvent::KeyPress : QEvent::KeyRelease, in.key,
                    Qt::KeyboardModifiers(in.modifiers), in.text, in.repeat);
    QCoreApplication::sendEvent(target, &event);
}

// The show fills the primary screen, so there the point within the guard's window is
// the point within the show; movement on another screen goes to the show window
// itself, as the screen covers of an unguarded show hand it on.
void GuardLink::mouse(const Input& in) {
    QWidget* window = in.onShow ? windowAt(in.global, show_) : nullptr;
    if (!window) window = show_;
    // A modal window in front takes all input, as it would from the window system.
    if (!window || window != front(show_)) return;
    QWidget* target = window;
    QPointF local;
    if (window == show_) {
        if (in.onShow)
            if (QWidget* child = show_->childAt(in.local.toPoint())) target = child;
        local = target == show_ ? in.local : QPointF(target->mapFrom(show_, in.local.toPoint()));
    } else {
        if (QWidget* child = window->childAt(window->mapFromGlobal(in.global.toPoint()))) target = child;
        local = target->mapFromGlobal(in.global);
    }
    // A release goes where its press went, as the window system's implicit grab does.
    if (in.kind == InputKind::MouseRelease && pressed_) {
        target = pressed_;
        local = target->mapFromGlobal(in.global);
    }
    const QEvent::Type type = in.kind == InputKind::MouseMove    ? QEvent::MouseMove
                              : in.kind == InputKind::MousePress ? QEvent::MouseButtonPress
                                                                 : QEvent::MouseButtonRelease;
    if (in.kind == InputKind::MousePress) pressed_ = target;
    if (in.kind == InputKind::MouseRelease) pressed_ = nullptr;
    QMouseEvent event(type, local, in.global, Qt::MouseButton(in.button), Qt::MouseButtons(in.buttons),
                      Qt::KeyboardModifiers(in.modifiers));
    QCoreApplication::sendEvent(target, &event);
}

}  // namespace morlo::guard
