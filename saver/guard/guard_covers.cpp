/*
 * Keeps one black window per screen and passes its input to the two shared callbacks. The set of
 * covers owns the windows and also remembers the pointer shape and the current text, so that a
 * cover added or remade later starts in the same state as the others. Screens coming and going add
 * and remove covers, while a cover whose X window was destroyed is replaced when its id is handed
 * to the remake step.
 */
#include "guard_covers.h"

#include "platform/x11/x_connection.h"
#include "platform/x11/x_windows.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <algorithm>

namespace morlo::guard {

namespace {
constexpr int kTextWidth = 640;
constexpr int kTextHeight = 80;
}  // namespace

GuardCover::GuardCover(QScreen* screen, bool primary) : screen_(screen), primary_(primary) {
    // The caption a second start raises and the end-to-end suite looks for.
    if (primary) setTitle(QStringLiteral("Morlo Slideshow Screensaver"));
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    setScreen(screen);
    setGeometry(screen->geometry());
    setCursor(Qt::BlankCursor);
    // The native window is made only after flags, screen and geometry are set, so it starts out
    // with them. The painting below needs its id.
    create();
    if (xcb_connection_t* c = platform::x11::XConnection()) platform::x11::paintBlack(c, static_cast<xcb_window_t>(winId()));
}

// Defined here, where QLabel is a complete type: the header only declares it, and the unique_ptr
// must be able to delete it.
GuardCover::~GuardCover() = default;

void GuardCover::hold(QWidget* w) {
    w->setAttribute(Qt::WA_NativeWindow);
    // Asking for the id creates the native window; before that windowHandle() may be null and
    // there would be nothing to reparent.
    w->winId();
    w->windowHandle()->setParent(this);
    // Relative to the cover: a 640 by 80 label on a 1920 by 1080 cover lands at 640, 500. The
    // place is worked out once, from the size `w` has now.
    w->move((width() - w->width()) / 2, (height() - w->height()) / 2);
}

void GuardCover::say(const QString& text) {
    if (text.isEmpty()) {
        text_.reset();
        return;
    }
    if (!text_) {
        text_ = std::make_unique<QLabel>();
        text_->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        text_->setAlignment(Qt::AlignCenter);
        text_->setWordWrap(true);
        text_->setStyleSheet(QStringLiteral("background: black; color: white;"));
        // Narrowed on a cover less than 640 wide, and sized before hold() centres it.
        text_->resize(std::min(kTextWidth, width()), kTextHeight);
        hold(text_.get());
    }
    text_->setText(text);
    text_->show();
}

GuardCovers::GuardCovers(std::function<void(QKeyEvent*, bool)> onKey, std::function<void(QMouseEvent*, bool)> onMouse)
    : onKey_(std::move(onKey)), onMouse_(std::move(onMouse)) {
    add(QGuiApplication::primaryScreen(), true);
    for (QScreen* s : QGuiApplication::screens())
        if (s != QGuiApplication::primaryScreen()) add(s, false);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) { add(s, false); });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &GuardCovers::remove);
}

GuardCovers::~GuardCovers() = default;

GuardCover* GuardCovers::primary() const {
    for (const auto& c : covers_)
        if (c->primary()) return c.get();
    return nullptr;
}

std::vector<GuardCover*> GuardCovers::all() const {
    std::vector<GuardCover*> all;
    for (const auto& c : covers_) all.push_back(c.get());
    // The primary cover comes first, the rest keep their order. After a remake it may sit last in
    // the list.
    std::stable_partition(all.begin(), all.end(), [](const GuardCover* c) { return c->primary(); });
    return all;
}

void GuardCovers::showPointer(bool shown) {
    if (shown == pointer_) return;
    pointer_ = shown;
    for (const auto& c : covers_) c->setCursor(shown ? Qt::ArrowCursor : Qt::BlankCursor);
}

void GuardCovers::say(const QString& text) {
    text_ = text;
    for (const auto& c : covers_) c->say(text);
}

void GuardCovers::remake(quint32 window) {
    const auto it = std::find_if(covers_.begin(), covers_.end(),
                                 [window](const auto& c) { return static_cast<quint32>(c->winId()) == window; });
    if (it == covers_.end()) return;
    // Read before the erase, which destroys the cover holding them.
    QScreen* screen = (*it)->covered();
    const bool primary = (*it)->primary();
    covers_.erase(it);
    add(screen, primary);
    // add() appends, so the last cover is the new one.
    if (remade) remade(covers_.back().get());
}

void GuardCovers::add(QScreen* screen, bool primary) {
    if (!screen) return;
    covers_.push_back(std::make_unique<GuardCover>(screen, primary));
    GuardCover* c = covers_.back().get();
    // Set before the window is shown: the event handlers call both without checking, and an empty
    // std::function throws.
    c->onKey = onKey_;
    c->onMouse = onMouse_;
    c->setCursor(pointer_ ? Qt::ArrowCursor : Qt::BlankCursor);
    c->show();
    c->say(text_);
}

// The primary screen's cover stays: the show is drawn in it.
void GuardCovers::remove(QScreen* screen) {
    std::erase_if(covers_, [screen](const auto& c) { return !c->primary() && c->covered() == screen; });
}

}  // namespace morlo::guard
