// The guard's prompt, drawn in the prompt's colours: a grey raised panel, the message
// dark red on white, the entry below it.
#include "guard_prompt.h"

#include "platform/x11/x_connection.h"
#include "platform/x11/x_windows.h"
#include "saver/core/password_gate.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace morlo::guard {

namespace {
constexpr int kWidth = 360;
constexpr int kHeight = 150;
constexpr int kBevel = 2;
// Inside the bevel, around the message and the entry.
constexpr int kMargin = 12;
constexpr int kEntryHeight = 24;
constexpr int kGap = 6;
constexpr int kPadding = 4;
const QColor kGrey(192, 192, 192);
const QColor kShadow(128, 128, 128);
const QColor kMessageInk(64, 0, 0);
constexpr QChar kEcho = QLatin1Char('-');

QRect messageBox() {
    const int inset = kBevel + kMargin;
    return {inset, inset, kWidth - 2 * inset, kHeight - 2 * inset - kEntryHeight - kGap};
}

QRect entryBox() {
    const QRect m = messageBox();
    return {m.left(), m.bottom() + 1 + kGap, m.width(), kEntryHeight};
}

// A raised edge: light above and left, shadow below and right.
void bevel(QPainter& p, const QRect& r, int width) {
    for (int i = 0; i < width; ++i) {
        const QRect e = r.adjusted(i, i, -i, -i);
        p.setPen(Qt::white);
        p.drawLine(e.topLeft(), e.topRight());
        p.drawLine(e.topLeft(), e.bottomLeft());
        p.setPen(kShadow);
        p.drawLine(e.bottomLeft(), e.bottomRight());
        p.drawLine(e.topRight(), e.bottomRight());
    }
}
}  // namespace

GuardPrompt::GuardPrompt(const morlo::core::AppState& state) : state_(state) {
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    resize(kWidth, kHeight);
}

// As a one-line entry edits: characters go in at the cursor, Backspace and Delete take
// one out before or after it, the arrows, Home and End move it.
void GuardPrompt::type(const QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress) return;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: check(); return;
    case Qt::Key_Backspace:
        if (cursor_ > 0) typed_.remove(--cursor_, 1);
        break;
    case Qt::Key_Delete:
        if (cursor_ < typed_.size()) typed_.remove(cursor_, 1);
        break;
    case Qt::Key_Left: cursor_ = std::max(0, cursor_ - 1); break;
    case Qt::Key_Right: cursor_ = std::min(static_cast<int>(typed_.size()), cursor_ + 1); break;
    case Qt::Key_Home: cursor_ = 0; break;
    case Qt::Key_End: cursor_ = static_cast<int>(typed_.size()); break;
    default: {
        const QString text = event.text();
        if (text.isEmpty() || std::any_of(text.begin(), text.end(), [](QChar c) { return !c.isPrint(); })) return;
        typed_.insert(cursor_, text);
        cursor_ += static_cast<int>(text.size());
    }
    }
    update();
}

// Another client unmapped, destroyed or reparented the prompt's window while it was
// up: a new one comes up at once in the cover, the entry as it was.
void GuardPrompt::exposeEvent(QExposeEvent* event) {
    QRasterWindow::exposeEvent(event);
    if (!isVisible() || isExposed()) return;
    QTimer::singleShot(0, this, [this] {
        if (!isVisible() || inPlace()) return;
        destroy();
        show();
    });
}

void GuardPrompt::bringUp() {
    if (!isVisible() && !inPlace(false)) destroy();
    show();
}

bool GuardPrompt::inPlace(bool mapped) {
    xcb_connection_t* c = platform::x11::xConnection();
    if (!c || !parent()) return !mapped || isExposed();
    const auto w = static_cast<xcb_window_t>(winId());
    const auto tree = platform::x11::ownReply(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
    const auto attributes =
        platform::x11::ownReply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    return tree && attributes && tree->parent == static_cast<xcb_window_t>(parent()->winId()) &&
           (!mapped || attributes->map_state != XCB_MAP_STATE_UNMAPPED);
}

void GuardPrompt::keyPressEvent(QKeyEvent* event) {
    if (keyed) keyed(event);
}

void GuardPrompt::keyReleaseEvent(QKeyEvent* event) {
    if (keyed) keyed(event);
}

void GuardPrompt::reset() {
    typed_.clear();
    cursor_ = 0;
    say(kShowStoppedMessage);
}

void GuardPrompt::say(const QString& message) {
    message_ = message;
    update();
}

// As the show's prompt: checked off the event loop, Enter pressed meanwhile has the
// entry checked again as it then stands once the answer is wrong.
void GuardPrompt::check() {
    auto& gate = morlo::core::PasswordGate::process();
    const bool started = gate.check(state_, typed_, this, [this](bool right) {
        if (right) {
            if (unlocked) unlocked();
            return;
        }
        say(state_.settings.PwdMessage2);
        if (std::exchange(checkAgain_, false)) check();
    });
    if (!started) {
        checkAgain_ = true;
        return;
    }
    say(morlo::core::kCheckingPassword);
}

void GuardPrompt::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect all(0, 0, kWidth, kHeight);
    p.fillRect(all, kGrey);
    bevel(p, all, kBevel);
    const QRect message = messageBox();
    p.fillRect(message, Qt::white);
    p.setPen(kMessageInk);
    p.drawText(message.adjusted(kPadding, kPadding, -kPadding, -kPadding), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               message_);
    const QRect entry = entryBox();
    p.fillRect(entry, Qt::white);
    p.setPen(kShadow);
    p.drawRect(entry.adjusted(0, 0, -1, -1));
    const QRect text = entry.adjusted(kPadding, 0, -kPadding, 0);
    const QString echo(typed_.size(), kEcho);
    // Scrolled as a line entry scrolls: the caret stays in sight, the dashes before it.
    const int caret = p.fontMetrics().horizontalAdvance(echo.left(cursor_));
    const int scrolled = std::max(0, caret - (text.width() - 1));
    p.setPen(Qt::black);
    p.setClipRect(text);
    p.drawText(text.adjusted(-scrolled, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, echo);
    const int x = text.left() + caret - scrolled;
    p.drawLine(x, entry.top() + kPadding, x, entry.bottom() - kPadding);
}

}  // namespace morlo::guard
