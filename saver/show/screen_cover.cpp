/*
 * Puts black windows over the screens and hands the keys and mouse events they get to the owner's
 * callbacks. ScreenCovers owns the windows and remembers the pointer state and the text, so that a
 * cover made later starts out like those already up. Covers are made in add() alone, which also
 * decides whether the primary screen is left out. Between showAll() and hideAll() the set follows
 * screens as they come.
 */
#include "screen_cover.h"

#include "platform/x11/x_connection.h"
#include "platform/x11/x_windows.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <algorithm>

namespace morlo::show {

namespace {
constexpr int kTextWidth = 640;
constexpr int kTextHeight = 80;
}  // namespace

// White words on black, centred and wrapped; it takes no focus.
class CoverText : public QRasterWindow {
public:
    explicit CoverText(QSize size) {
        setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        resize(size);
    }
    void setText(const QString& text) {
        text_ = text;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(QPoint(0, 0), size()), Qt::black);
        p.setPen(Qt::white);
        p.drawText(QRect(QPoint(0, 0), size()), Qt::AlignCenter | Qt::TextWordWrap, text_);
    }

private:
    QString text_;
};

ScreenCover::ScreenCover(QScreen* screen, bool primary, CoverInput input)
    : screen_(screen), primary_(primary), input_(std::move(input)) {
    if (primary) setTitle(kPrimaryCoverTitle);
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    setScreen(screen);
    setGeometry(screen->geometry());
    setCursor(Qt::BlankCursor);
    // The X window must exist before it can be painted, and it is created after the flags and
    // geometry so that it starts with them.
    create();
    if (xcb_connection_t* c = platform::x11::xConnection())
        platform::x11::paintBlack(c, static_cast<xcb_window_t>(winId()));
}

// Defined here because the unique_ptr needs the complete CoverText. The text window is also a Qt
// child of the cover, but as a member it goes before the QWindow base and leaves the child list,
// so it is deleted once.
ScreenCover::~ScreenCover() = default;

// Presses and releases share one callback, which can tell them apart by the event's type.
void ScreenCover::keyPressEvent(QKeyEvent* event) { input_.key(event, primary_); }
void ScreenCover::keyReleaseEvent(QKeyEvent* event) { input_.key(event, primary_); }
void ScreenCover::mouseMoveEvent(QMouseEvent* event) { input_.mouse(event, primary_); }
void ScreenCover::mousePressEvent(QMouseEvent* event) { input_.mouse(event, primary_); }
void ScreenCover::mouseReleaseEvent(QMouseEvent* event) { input_.mouse(event, primary_); }

void ScreenCover::hold(QWindow* w) {
    // As a child, `w` is placed relative to the cover's corner: a 640 by 80 window on a 1920 by
    // 1080 cover goes to (640, 500). The cover deletes it if it is still there at the end.
    w->setParent(this);
    w->setPosition((width() - w->width()) / 2, (height() - w->height()) / 2);
}

void ScreenCover::say(const QString& text) {
    if (text.isEmpty()) {
        text_.reset();
        return;
    }
    // The window is made for the first text and reused for later ones, until an empty text removes
    // it.
    if (!text_) {
        text_ = std::make_unique<CoverText>(QSize(std::min(kTextWidth, width()), kTextHeight));
        hold(text_.get());
    }
    text_->setText(text);
    text_->show();
}

ScreenCovers::ScreenCovers(CoverInput input, Primary primary) : input_(std::move(input)), primary_(primary) {
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
        // A screen added while nothing is shown needs no cover yet, since showAll() reads the list
        // of screens afresh.
        if (shown_) add(s);
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenCovers::remove);
}

ScreenCovers::~ScreenCovers() = default;

void ScreenCovers::showAll() {
    // A second call would otherwise put another cover on each screen.
    if (shown_) return;
    shown_ = true;
    add(QGuiApplication::primaryScreen());
    for (QScreen* s : QGuiApplication::screens())
        if (s != QGuiApplication::primaryScreen()) add(s);
}

void ScreenCovers::hideAll() {
    shown_ = false;
    covers_.clear();
}

// Null while nothing is covered, and also when the primary screen is left to the show.
ScreenCover* ScreenCovers::primary() const {
    for (const auto& c : covers_)
        if (c->primary()) return c.get();
    return nullptr;
}

std::vector<ScreenCover*> ScreenCovers::all() const {
    std::vector<ScreenCover*> all;
    for (const auto& c : covers_) all.push_back(c.get());
    // The primary cover may stand anywhere in covers_, because remake() appends the new one at the
    // end. The others keep their order.
    std::stable_partition(all.begin(), all.end(), [](const ScreenCover* c) { return c->primary(); });
    return all;
}

void ScreenCovers::showPointer(bool shown) {
    if (shown == pointer_) return;
    pointer_ = shown;
    for (const auto& c : covers_) c->setCursor(shown ? Qt::ArrowCursor : Qt::BlankCursor);
}

void ScreenCovers::say(const QString& text) {
    text_ = text;
    for (const auto& c : covers_) c->say(text);
}

void ScreenCovers::remake(quint32 window) {
    const auto it = std::find_if(covers_.begin(), covers_.end(),
                                 [window](const auto& c) { return static_cast<quint32>(c->winId()) == window; });
    if (it == covers_.end()) return;
    // Read before the erase, which destroys the cover and the child windows it holds.
    QScreen* screen = (*it)->covered();
    covers_.erase(it);
    add(screen);
}

void ScreenCovers::add(QScreen* screen) {
    if (!screen) return;
    // Decided when the cover is made and kept by it from then on, even if another screen becomes
    // the primary one.
    const bool primary = screen == QGuiApplication::primaryScreen();
    if (primary && primary_ == Primary::LeftToTheShow) return;
    covers_.push_back(std::make_unique<ScreenCover>(screen, primary, input_));
    ScreenCover* c = covers_.back().get();
    c->setCursor(pointer_ ? Qt::ArrowCursor : Qt::BlankCursor);
    c->show();
    c->say(text_);
}

// The guard's primary cover stays: the show is drawn in it.
void ScreenCovers::remove(QScreen* screen) {
    std::erase_if(covers_, [screen](const auto& c) { return !c->primary() && c->covered() == screen; });
}

}  // namespace morlo::show
