// The guard's black windows, one on every screen (also on screens plugged in later).
// They are windows no window manager handles (it could frame, close or iconify
// them), painted black by the X server itself (the guard keeps no picture of them).
// The one on the primary screen carries the show's caption and hosts the show. Keys
// and mouse reported on any of them go to `onKey` and `onMouse`; a cover holds small
// windows of the guard's own (its prompt, a line of text) in its middle.
#pragma once

#include <QObject>
#include <QWindow>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QScreen;
class QWidget;

namespace morlo::guard {

class GuardCover : public QWindow {
public:
    GuardCover(QScreen* screen, bool primary);
    ~GuardCover() override;
    QScreen* covered() const { return screen_; }
    bool primary() const { return primary_; }

    // `w` drawn in the middle of the cover, inside it, until it is deleted.
    void hold(QWidget* w);
    // A line of white text in the middle; none for an empty one.
    void say(const QString& text);

    std::function<void(QKeyEvent*, bool primary)> onKey;
    std::function<void(QMouseEvent*, bool primary)> onMouse;

protected:
    void keyPressEvent(QKeyEvent* event) override { onKey(event, primary_); }
    void keyReleaseEvent(QKeyEvent* event) override { onKey(event, primary_); }
    void mouseMoveEvent(QMouseEvent* event) override { onMouse(event, primary_); }
    void mousePressEvent(QMouseEvent* event) override { onMouse(event, primary_); }
    void mouseReleaseEvent(QMouseEvent* event) override { onMouse(event, primary_); }
    void exposeEvent(QExposeEvent*) override {}

private:
    QScreen* screen_;
    bool primary_;
    std::unique_ptr<QLabel> text_;
};

class GuardCovers : public QObject {
public:
    GuardCovers(std::function<void(QKeyEvent*, bool)> onKey, std::function<void(QMouseEvent*, bool)> onMouse);
    ~GuardCovers() override;

    GuardCover* primary() const;
    std::vector<GuardCover*> all() const;
    // The pointer over the covers: hidden, or the arrow while a prompt is up.
    void showPointer(bool shown);
    // Every cover says `text` (none for an empty one), also those made later.
    void say(const QString& text);
    // The cover whose X window was destroyed under it, made anew on its screen.
    void remake(quint32 window);
    // Said after a cover was made anew (the primary one: the show had its window in it).
    std::function<void(GuardCover* fresh)> remade;

private:
    void add(QScreen* screen, bool primary);
    void remove(QScreen* screen);

    std::function<void(QKeyEvent*, bool)> onKey_;
    std::function<void(QMouseEvent*, bool)> onMouse_;
    bool pointer_ = false;
    QString text_;
    std::vector<std::unique_ptr<GuardCover>> covers_;
};

}  // namespace morlo::guard
