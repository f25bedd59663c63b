#include "screen_cover.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QScreen>
#include <algorithm>

namespace morlo::show {

// A window of the show's own, so that the show's modal state does not shut it out;
// a window from the start, never a child of the show's (which could not go to
// another screen).
ScreenCover::ScreenCover(QScreen* screen, QWidget* show)
    : QWidget(show, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), screen_(screen), show_(show) {
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    setMouseTracking(true);
    setScreen(screen);
    setGeometry(screen->geometry());
}

void ScreenCover::keyPressEvent(QKeyEvent* event) { QCoreApplication::sendEvent(show_, event); }

// The show judges movement by where it is, not by which screen it was on.
void ScreenCover::mouseMoveEvent(QMouseEvent* event) {
    QMouseEvent moved(QEvent::MouseMove, event->position(), event->globalPosition(), event->button(),
                      event->buttons(), event->modifiers());
    QCoreApplication::sendEvent(show_, &moved);
}

ScreenCovers::ScreenCovers(QWidget* show) : show_(show) {
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
        if (shown_) add(s);
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenCovers::remove);
}

ScreenCovers::~ScreenCovers() = default;

void ScreenCovers::showAll() {
    if (shown_) return;
    shown_ = true;
    for (QScreen* s : QGuiApplication::screens()) add(s);
}

void ScreenCovers::hideAll() {
    shown_ = false;
    covers_.clear();
}

std::vector<QWidget*> ScreenCovers::windows() const {
    std::vector<QWidget*> all;
    for (const auto& c : covers_) all.push_back(c.get());
    return all;
}

void ScreenCovers::add(QScreen* screen) {
    if (screen == QGuiApplication::primaryScreen()) return;
    covers_.push_back(std::make_unique<ScreenCover>(screen, show_));
    covers_.back()->showFullScreen();
}

void ScreenCovers::remove(QScreen* screen) {
    std::erase_if(covers_, [screen](const auto& c) { return c->covered() == screen; });
}

}  // namespace morlo::show
