// The guard's black windows, one on every screen (also on screens plugged in later).
// The one on the primary screen carries the show's caption and hosts the show; keys
// and mouse reported on any of them go to `onKey` and `onMouse`.
#pragma once

#include <QObject>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QScreen;

namespace morlo::guard {

class GuardCover : public QWidget {
public:
    GuardCover(QScreen* screen, bool primary);
    QScreen* covered() const { return screen_; }
    bool primary() const { return primary_; }

    std::function<void(QKeyEvent*, bool primary)> onKey;
    std::function<void(QMouseEvent*, bool primary)> onMouse;

protected:
    void keyPressEvent(QKeyEvent* event) override { onKey(event, primary_); }
    void keyReleaseEvent(QKeyEvent* event) override { onKey(event, primary_); }
    void mouseMoveEvent(QMouseEvent* event) override { onMouse(event, primary_); }
    void mousePressEvent(QMouseEvent* event) override { onMouse(event, primary_); }
    void mouseReleaseEvent(QMouseEvent* event) override { onMouse(event, primary_); }

private:
    QScreen* screen_;
    bool primary_;
};

class GuardCovers : public QObject {
public:
    GuardCovers(std::function<void(QKeyEvent*, bool)> onKey, std::function<void(QMouseEvent*, bool)> onMouse);
    ~GuardCovers() override;

    GuardCover* primary() const;
    std::vector<QWidget*> windows() const;
    // The pointer over the covers: hidden, or the arrow while the show has a window
    // of its own up (over those the X server shows the grab window's pointer).
    void showPointer(bool shown);

private:
    void add(QScreen* screen);
    void remove(QScreen* screen);

    std::function<void(QKeyEvent*, bool)> onKey_;
    std::function<void(QMouseEvent*, bool)> onMouse_;
    bool pointer_ = false;
    std::vector<std::unique_ptr<GuardCover>> covers_;
};

}  // namespace morlo::guard
