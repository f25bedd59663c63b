// Black, frameless, above other programs' windows.
#include "guard_covers.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <algorithm>

namespace morlo::guard {

GuardCover::GuardCover(QScreen* screen, bool primary) : screen_(screen), primary_(primary) {
    // The caption a second start raises and the end-to-end suite looks for.
    if (primary) setWindowTitle(QStringLiteral("Morlo Slideshow Screensaver"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::BlankCursor);
    setScreen(screen);
    setGeometry(screen->geometry());
}

GuardCovers::GuardCovers(std::function<void(QKeyEvent*, bool)> onKey, std::function<void(QMouseEvent*, bool)> onMouse)
    : onKey_(std::move(onKey)), onMouse_(std::move(onMouse)) {
    add(QGuiApplication::primaryScreen());
    for (QScreen* s : QGuiApplication::screens())
        if (s != QGuiApplication::primaryScreen()) add(s);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &GuardCovers::add);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &GuardCovers::remove);
}

GuardCovers::~GuardCovers() = default;

GuardCover* GuardCovers::primary() const {
    for (const auto& c : covers_)
        if (c->primary()) return c.get();
    return nullptr;
}

std::vector<QWidget*> GuardCovers::windows() const {
    std::vector<QWidget*> all;
    for (const auto& c : covers_) all.push_back(c.get());
    return all;
}

void GuardCovers::showPointer(bool shown) {
    if (shown == pointer_) return;
    pointer_ = shown;
    for (const auto& c : covers_) c->setCursor(shown ? Qt::ArrowCursor : Qt::BlankCursor);
}

void GuardCovers::add(QScreen* screen) {
    if (!screen) return;
    covers_.push_back(std::make_unique<GuardCover>(screen, covers_.empty()));
    GuardCover* c = covers_.back().get();
    c->onKey = onKey_;
    c->onMouse = onMouse_;
    c->setCursor(pointer_ ? Qt::ArrowCursor : Qt::BlankCursor);
    c->showFullScreen();
}

// The primary screen's cover stays: the show is drawn in it.
void GuardCovers::remove(QScreen* screen) {
    std::erase_if(covers_, [screen](const auto& c) { return !c->primary() && c->covered() == screen; });
}

}  // namespace morlo::guard
